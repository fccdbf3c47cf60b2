/*
 * Reads a stretch of a sound file and boils it down to the levels drawn for an audio clip.
 * readWaveform decodes the range as 44.1 kHz mono, keeps the size of every 1000th sample and fills
 * up with silence where the sound runs out. It then hands the list to reduceLevels, which thins it
 * only when it is longer than the target. Nothing is kept between calls.
 */
#include "editor/AudioWaveform.h"

#include "platform/av/AudioReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zavoro::editor {

std::vector<float> reduceLevels(const std::vector<float>& levels, std::size_t target) {
    if (target == 0 || levels.size() <= target) return levels;
    // The division rounds down, so the result can be longer than `target`: 250 levels for a target
    // of 100 give a step of 2 and 125 peaks.
    const std::size_t step = std::max<std::size_t>(1, levels.size() / target);
    std::vector<float> out;
    for (std::size_t k = 0; k < levels.size(); k += step)
        out.push_back(*std::max_element(levels.begin() + static_cast<std::ptrdiff_t>(k),
                                        levels.begin() +
                                            static_cast<std::ptrdiff_t>(std::min(k + step, levels.size()))));
    return out;
}

std::optional<std::vector<float>> readWaveform(const QString& path, double sourceStart, double sourceLength) {
    if (!std::isfinite(sourceStart) || !std::isfinite(sourceLength) || sourceLength <= 0) return std::nullopt;
    auto reader = platform::av::AudioReader::open(path, {44100, 1, platform::av::SampleFormat::s16});
    if (!reader) return std::nullopt;
    // A negative start moves to 0 and the length stays, so the range read then ends at
    // `sourceLength`.
    const double start = std::max(0.0, sourceStart);
    if (start > 0 && !reader->seek(platform::av::MediaTime::fromSeconds(start, 600))) return std::nullopt;
    const double end = start + sourceLength;
    std::vector<float> levels;
    long long index = 0; // of the sample within the range, every 1000th is kept
    for (;;) {
        auto chunk = reader->next();
        // A read error throws away the levels gathered so far; an empty chunk is the normal end of
        // the sound.
        if (!chunk) return std::nullopt;
        if (!*chunk) break;
        const double t0 = (*chunk)->time.seconds();
        if (t0 >= end) break;
        const auto* samples = reinterpret_cast<const std::int16_t*>((*chunk)->data.constData());
        for (int i = 0; i < (*chunk)->frames; ++i) {
            const double t = t0 + i / 44100.0;
            // A chunk can begin before the range. Its early samples are skipped without being
            // counted, so the first level is the first sample inside the range.
            if (t < start) continue;
            // This leaves only the inner loop; the outer one stops at the next chunk, which starts
            // at or after `end`, or at the end of the sound.
            if (t >= end) break;
            if (index++ % 1000 == 0) levels.push_back(std::fabs(samples[i] / 32767.0f));
        }
    }
    // The levels span the whole range evenly: past the end of the sound it is silent.
    const auto spanned = static_cast<std::size_t>(std::ceil(sourceLength * 44100.0 / 1000.0 - 1e-9));
    // 2 s of sound span 88.2 steps of 1000 samples, so 89 levels; without the padding a short
    // sound would be stretched over the whole clip.
    if (levels.size() < spanned) levels.resize(spanned, 0.0f);
    const auto target = static_cast<std::size_t>(std::max(64.0, std::floor(sourceLength * 120.0)));
    return reduceLevels(levels, target);
}

} // namespace zavoro::editor
