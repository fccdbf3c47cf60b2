#pragma once
// The island's two outlines: the body hanging from the top of the screen, with inward top
// corners, and the bar behind its controls. Rectangles from their top-left corner, y down.

#include <QPainterPath>
#include <QRectF>

namespace zavoro::ui::teleprompter {

struct NotchShapeParameters {
    double topCornerRadius = 0;
    double bottomCornerRadius = 0;
    double topInsetDepth = 0;
    double topInsetWidth = 0;
};

// The island's own values.
inline constexpr NotchShapeParameters kIslandBody{20, 16, 0, 20};
inline constexpr NotchShapeParameters kIslandBottomBar{12, 14, 6, 14};

QPainterPath notchIslandPanelPath(const QRectF& rect, const NotchShapeParameters& p);
QPainterPath notchBottomBarPath(const QRectF& rect, const NotchShapeParameters& p);

} // namespace zavoro::ui::teleprompter
