/*
 * Turns a clip's peak levels into bar rectangles. clipWaveformSpan() says which stretch of the
 * source the clip covers, waveformBars() maps that stretch onto level indices and takes each bar's
 * peak, and waveformBarShare() turns the peak into a share of the height.
 */
#include "ui/panels/AudioWaveform.h"

#include "editing/ClipPictures.h"

#include <algorithm>
#include <cmath>

namespace zavoro::ui::panels {

double waveformBarShare(float level) {
    if (!(level > 0)) return 0.0; // silence, and NaN
    if (!std::isfinite(level)) return 1.0;
    // A level of 0.1 is −20 dB, which gives 1 − 20/48, about 0.58.
    const double decibels = 20.0 * std::log10(double(level));
    return std::clamp(decibels / waveformRangeDecibels + 1.0, 0.0, 1.0);
}

std::vector<QRectF> waveformBars(std::span<const float> levels, const WaveformSpan& span, double width,
                                 double height) {
    std::vector<QRectF> bars;
    const auto n = static_cast<long long>(levels.size());
    // These defaults cover all the levels when the total duration is 0.
    double startFraction = 0, spanFraction = 1;
    if (span.totalDuration > 0) {
        startFraction = span.sourceStartTime / span.totalDuration;
        spanFraction = span.clipDuration / span.totalDuration;
    }
    if (!std::isfinite(startFraction) || !std::isfinite(spanFraction)) return bars;
    const double low = startFraction * double(n);
    const double high = (startFraction + spanFraction) * double(n);
    // Nothing of the levels in the clip (this also keeps the indices below in range).
    if (!(high > 0) || !(low < double(n)) || spanFraction > 1e6) return bars;
    // The clip's samples, counted as if the levels went on past both of their ends.
    const long long first = static_cast<long long>(std::floor(low));
    // Floor rather than a plain cast, because the start may be negative: −0.5 must become −1,
    // where a cast gives 0.
    const long long last = static_cast<long long>(std::floor(high));
    if (last <= first || !std::isfinite(width) || width < 3) return bars;
    const long long m = last - first;
    const long long count = static_cast<long long>(width / 3);
    bars.reserve(std::size_t(count));
    for (long long v = 0; v < count; ++v) {
        // Take 100 levels and a clip over −10 to 40, so m is 50, in 10 bars: bars 0 and 1 lie
        // before the levels and are skipped, bar 2 shows levels 0 to 4.
        const long long from = std::max(v * m / count, -first);
        const long long to = std::min({std::max(v * m / count + 1, (v + 1) * m / count), m, n - first});
        if (from >= to) continue; // past the levels
        float peak = levels[std::size_t(first + from)];
        for (long long i = from + 1; i < to; ++i)
            peak = std::max(peak, levels[std::size_t(first + i)]);
        const double h = std::max(waveformBarShare(peak) * (height - 4), 2.0);
        bars.emplace_back(3.0 * double(v), (height - h) * 0.5, 2.0, h);
    }
    return bars;
}

WaveformSpan clipWaveformSpan(const zavoro::timeline::EditorClip& clip) {
    const editing::SourceRange range = editing::clipSourceRange(clip);
    const auto* audio = clip.clipData.get<zavoro::timeline::AudioClipData>();
    if (!audio || !audio->waveformSource) return {range.length, 0, 0};
    // The start is counted from where the levels begin: a clip playing from 12 with levels read
    // from 10 starts at 2. It is negative when the clip begins earlier.
    return {range.length, range.start - audio->waveformSource->start, audio->waveformSource->length};
}

} // namespace zavoro::ui::panels
