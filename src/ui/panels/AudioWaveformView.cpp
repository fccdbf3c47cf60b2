/*
 * Draws a waveform from levels, a span and a colour handed over together by setWaveform(). The
 * bars are worked out afresh at each paint from the widget's current size, so a resize needs no
 * extra step. Bar heights here follow the level linearly.
 */
#include "ui/panels/AudioWaveformView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zavoro::panels {

std::vector<QRectF> waveformBars(std::span<const float> levels, const WaveformSpan& span, double width,
                                 double height) {
    std::vector<QRectF> bars;
    const auto n = static_cast<long long>(levels.size());
    double startFraction = 0, spanFraction = 1;
    if (span.totalDuration > 0) {
        startFraction = span.sourceStartTime / span.totalDuration;
        spanFraction = span.clipDuration / span.totalDuration;
    }
    if (!std::isfinite(startFraction) || !std::isfinite(spanFraction)) return bars;
    // Both ends are cut to the levels, which keeps the indices below in range; the bars then
    // spread over the levels that remain.
    const long long first = std::max(0LL, static_cast<long long>(startFraction * double(n)));
    const long long last = std::min(n, static_cast<long long>((startFraction + spanFraction) * double(n)));
    if (last <= first || !std::isfinite(width) || width < 3) return bars;
    const long long m = last - first;
    const long long count = static_cast<long long>(width / 3);
    bars.reserve(std::size_t(count));
    for (long long v = 0; v < count; ++v) {
        // Ten samples in four bars split into 0–1, 2–4, 5–6 and 7–9. With more bars than samples,
        // neighbouring bars repeat a sample.
        const long long from = v * m / count;
        const long long to = std::max(from + 1, (v + 1) * m / count);
        float peak = levels[std::size_t(first + from)];
        for (long long i = from + 1; i < to && i < m; ++i)
            peak = std::max(peak, levels[std::size_t(first + i)]);
        // At height 44 a level of 0.5 makes a bar 20 high; silence still leaves a dot of 2.
        const double h = std::max(double(peak) * (height - 4), 2.0);
        bars.emplace_back(3.0 * double(v), (height - h) * 0.5, 2.0, h);
    }
    return bars;
}

AudioWaveformView::AudioWaveformView(QWidget* parent) : QWidget(parent) {
    // Clicks go to the widget beneath, and with no background of its own that widget shows between
    // the bars.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void AudioWaveformView::setWaveform(std::vector<float> levels, WaveformSpan span, QColor color) {
    levels_ = std::move(levels);
    span_ = span;
    color_ = color;
    update();
}

void AudioWaveformView::paintEvent(QPaintEvent*) {
    const std::vector<QRectF> bars = waveformBars(levels_, span_, width(), height());
    if (bars.empty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A radius of 1 on a bar 2 wide rounds its ends fully.
    for (const QRectF& bar : bars)
        path.addRoundedRect(bar, 1, 1);
    QColor fill = color_;
    // Scales the colour's own opacity instead of replacing it: 0.5 becomes 0.4.
    fill.setAlphaF(fill.alphaF() * 0.8f);
    p.fillPath(path, fill);
}

} // namespace zavoro::panels
