/*
 * Keeps the rectangle and preset of the area picker and emits changed() after each write, so
 * listeners can follow.
 */
#include "ui/selection/AreaSelectionState.h"

namespace zavoro::ui::selection {

void AreaSelectionState::setSelectedArea(const QRectF& area) {
    // A width of -50 at x 100 becomes 50 at x 50, so the comparison sees one form.
    const QRectF a = area.normalized();
    if (a == area_) return;
    area_ = a;
    emit changed();
}

void AreaSelectionState::setAspectRatio(AspectRatio ratio) {
    ratio_ = ratio;
    area_ = fitAspectRatio(area_, ratio);
    emit changed();
}

void AreaSelectionState::reset(QSizeF display) {
    area_ = defaultArea(display);
    ratio_ = AspectRatio::free;
    emit changed();
}

void AreaSelectionState::clearArea() {
    area_ = QRectF();
    emit changed();
}

} // namespace zavoro::ui::selection
