#include "ui/editor/PreviewGeometry.h"

namespace zavoro::ui {

double aspectValue(editor::AspectRatio ratio) {
    switch (ratio) {
    case editor::AspectRatio::landscape16x9:
        return 16.0 / 9.0;
    case editor::AspectRatio::portrait9x16:
        return 9.0 / 16.0;
    case editor::AspectRatio::square1x1:
        return 1.0;
    case editor::AspectRatio::classic4x3:
        return 4.0 / 3.0;
    }
    return 16.0 / 9.0;
}

QRectF fittedPreviewArea(const QRectF& space, editor::AspectRatio ratio) {
    if (space.width() <= 0 || space.height() <= 0) return {};
    const double a = aspectValue(ratio);
    double w = space.width();
    double h = w / a;
    if (h > space.height()) {
        h = space.height();
        w = h * a;
    }
    return QRectF(space.center().x() - w / 2, space.center().y() - h / 2, w, h);
}

} // namespace zavoro::ui
