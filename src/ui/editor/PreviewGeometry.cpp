/*
 * Fits a rectangle of the chosen aspect ratio into the offered space, centred.
 */
#include "ui/editor/PreviewGeometry.h"

namespace zavoro::ui::editor {

double aspectValue(zavoro::editor::AspectRatio ratio) {
    switch (ratio) {
    case zavoro::editor::AspectRatio::landscape16x9:
        return 16.0 / 9.0;
    case zavoro::editor::AspectRatio::portrait9x16:
        return 9.0 / 16.0;
    case zavoro::editor::AspectRatio::square1x1:
        return 1.0;
    case zavoro::editor::AspectRatio::classic4x3:
        return 4.0 / 3.0;
    }
    // Reached only by a value outside the four cases.
    return 16.0 / 9.0;
}

QRectF fittedPreviewArea(const QRectF& space, zavoro::editor::AspectRatio ratio) {
    if (space.width() <= 0 || space.height() <= 0) return {};
    const double a = aspectValue(ratio);
    double w = space.width();
    double h = w / a;
    // Full width is tried first: 1000 by 500 at 16:9 would need a height of 562.5, so the height
    // becomes 500 and the width about 889.
    if (h > space.height()) {
        h = space.height();
        w = h * a;
    }
    return QRectF(space.center().x() - w / 2, space.center().y() - h / 2, w, h);
}

} // namespace zavoro::ui::editor
