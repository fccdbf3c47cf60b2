/*
 * Builds one closed flame outline: up the left side, along curves sampled from a sine, and down
 * the right.
 */
#include "ui/recording/FlameShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zavoro::ui::recording {

QPainterPath flameShapePath(const QRectF& rect, double waveOffset, double level) {
    const double w = rect.width(), h = rect.height();
    const double x0 = rect.left(), bottom = rect.top() + h;
    const double flame = std::min(1.0, 1.2 * level) * h;
    const double base = bottom - flame;
    const double segment = 0.125 * w;
    const double amplitude = 0.3 * flame, control = 0.4 * flame;
    const double phase = waveOffset * 2 * std::numbers::pi;
    const double quarter = std::numbers::pi / 2;

    QPainterPath path;
    path.moveTo(x0, bottom);
    path.lineTo(x0, base + amplitude * std::sin(phase));
    for (int i = 1; i <= 8; ++i) {
        const QPointF end(x0 + i * segment, base + amplitude * std::sin(i * quarter + phase));
        // The control point swings further than the ends (0.4 against 0.3), since a quadratic
        // curve only bends towards it without reaching it.
        const QPointF c(x0 + i * segment - segment / 2,
                        base + control * std::sin((i - 0.5) * quarter + phase));
        path.quadTo(c, end);
    }
    path.lineTo(x0 + w, bottom);
    path.closeSubpath();
    return path;
}

} // namespace zavoro::ui::recording
