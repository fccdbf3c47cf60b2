/*
 * Ties a rectangle to a screen, mirrors it there, and measures points against the rectangle and
 * its mirror image. The functions keep no state; an absent mirror means the original bounds apply.
 */
#include "capture/TrackingGeometry.h"

#include <algorithm>
#include <cmath>

namespace zavoro::capture {

namespace {
// Right and top edges are excluded, so a point on the border of two adjoining screens belongs to
// one of them only.
bool contains(const QRectF& r, QPointF p) {
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}
} // namespace

std::optional<QRectF> screenFrameContaining(const QRectF& rect, const std::vector<QRectF>& screens) {
    if (screens.empty()) return std::nullopt;
    for (const QRectF& s : screens)
        if (contains(s, rect.topLeft())) return s;
    QRectF best = screens.front();
    // Below any real area, so even an overlap of 0 is accepted once; later ties do not replace it.
    double bestArea = -1;
    for (const QRectF& s : screens) {
        const QRectF i = s.intersected(rect);
        const double area = i.isValid() ? i.width() * i.height() : 0;
        if (area > bestArea) {
            best = s;
            bestArea = area;
        }
    }
    return best;
}

std::optional<QRectF> mirroredDisplayBounds(const QRectF& rect, const std::vector<QRectF>& screens) {
    const auto s = screenFrameContaining(rect, screens);
    if (!s) return std::nullopt;
    // On a screen with y 0 and height 1080, a rectangle at y 100 and 200 high moves to 1080 - 100
    // - 200 = 780.
    const QRectF m(rect.x(), s->y() + s->height() - (rect.y() - s->y()) - rect.height(), rect.width(),
                   rect.height());
    if (m == rect) return std::nullopt;
    return m;
}

double distanceToRect(QPointF p, const QRectF& r) {
    if (contains(r, p)) return 0;
    const double dx = std::max({r.left() - p.x(), p.x() - r.right(), 0.0});
    const double dy = std::max({r.top() - p.y(), p.y() - r.bottom(), 0.0});
    return std::hypot(dx, dy);
}

QRectF effectiveBounds(QPointF p, const QRectF& bounds, const std::optional<QRectF>& alternate) {
    if (!alternate) return bounds;
    const double d1 = distanceToRect(p, bounds);
    const double d2 = distanceToRect(p, *alternate);
    return d2 < d1 ? *alternate : bounds;
}

QPointF normalizedPosition(QPointF p, const QRectF& b) {
    if (!(b.width() > 0) || !(b.height() > 0)) return {0, 0};
    const double x = (p.x() - b.x()) / b.width();
    // Flips y: halfway up stays 0.5, a quarter up becomes 0.75.
    const double y = 1 - (p.y() - b.y()) / b.height();
    return {std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)};
}

} // namespace zavoro::capture
