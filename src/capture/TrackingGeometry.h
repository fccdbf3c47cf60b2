#pragma once
// The geometry both pointer trackers share, in global screen points (origin bottom left,
// y up): which screen a rectangle belongs to, its mirror image inside that screen, and
// which of the two an event is tied to.

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace zavoro::capture {

// The first screen whose frame contains the rectangle's origin, else the one it overlaps
// most (the first on a tie, the first when it meets none); none without screens.
std::optional<QRectF> screenFrameContaining(const QRectF& rect, const std::vector<QRectF>& screens);
// The rectangle reflected top to bottom inside its screen; none when that is itself.
std::optional<QRectF> mirroredDisplayBounds(const QRectF& rect, const std::vector<QRectF>& screens);
// 0 inside (min ≤ x < max), else the distance to the nearest edge.
double distanceToRect(QPointF p, const QRectF& rect);
// The alternate rectangle only when strictly nearer.
QRectF effectiveBounds(QPointF p, const QRectF& bounds, const std::optional<QRectF>& alternate);
// x from the left edge, y from the top edge, 0 to 1; (0, 0) for an empty rectangle.
QPointF normalizedPosition(QPointF p, const QRectF& bounds);

} // namespace zavoro::capture
