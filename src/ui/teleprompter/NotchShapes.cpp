/*
 * Builds the island's two outlines as closed paths from a rectangle and a set of corner and inset
 * sizes. Both paths are laid out around the origin, with sizes capped by the rectangle, then moved
 * to its top-left corner, so the same outline can serve painting and window shaping.
 */
#include "ui/teleprompter/NotchShapes.h"

#include <algorithm>

namespace zavoro::ui::teleprompter {

// The top inset is at least 20 wide whatever the parameter says, and the sides start at least 14
// below the top edge. With kIslandBody at 520 × 320, x and y0 both come to 20.
QPainterPath notchIslandPanelPath(const QRectF& rect, const NotchShapeParameters& p) {
    const double w = rect.width(), h = rect.height();
    const double rT = std::min(p.topCornerRadius, w / 4);
    const double rB = std::min(p.bottomCornerRadius, w / 4);
    const double d = std::max(std::min(0.2 * h, p.topInsetDepth), 0.0);
    const double x = std::max(std::max(std::min(0.2 * w, p.topInsetWidth), 0.0), 20.0);
    const double y0 = std::max(rT, 14 + d);
    QPainterPath path;
    path.moveTo(0, y0);
    path.quadTo(0, 0, x, d);
    path.lineTo(w - x, d);
    path.quadTo(w, 0, w, y0);
    path.lineTo(w, h - rB);
    path.quadTo(w, h, w - rB, h);
    path.lineTo(rB, h);
    path.quadTo(0, h, 0, h - rB);
    path.closeSubpath();
    return path.translated(rect.topLeft());
}

QPainterPath notchBottomBarPath(const QRectF& rect, const NotchShapeParameters& p) {
    const double w = rect.width(), h = rect.height();
    const double rT = std::min(p.topCornerRadius, w / 4);
    const double rB = std::min(p.bottomCornerRadius, w / 4);
    const double d = std::max(std::min(0.35 * h, p.topInsetDepth), 0.0);
    const double x = std::max(std::min(0.2 * w, p.topInsetWidth), 0.0);
    QPainterPath path;
    path.moveTo(0, rT + d);
    path.quadTo(0, d, rT + x, d);
    path.lineTo(w - x - rT, d);
    path.quadTo(w, d, w, rT + d);
    path.lineTo(w, h - rB);
    path.quadTo(w, h, w - rB, h);
    path.lineTo(rB, h);
    path.quadTo(0, h, 0, h - rB);
    path.closeSubpath();
    return path.translated(rect.topLeft());
}

} // namespace zavoro::ui::teleprompter
