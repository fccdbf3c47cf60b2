#pragma once
// The area picker's observable state: the rectangle (points of the primary display, origin
// top left, always normalised) and the aspect preset. The overlay view writes every move and
// resize here; the control panel's preset menu refits the rectangle.

#include "ui/selection/AreaGeometry.h"

#include <QObject>
#include <QRectF>

namespace zavoro::ui::selection {

class AreaSelectionState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QRectF selectedArea() const { return area_; }
    // Stored normalised; changed() only when it differs.
    void setSelectedArea(const QRectF& area);
    AspectRatio selectedAspectRatio() const { return ratio_; }
    // Selects the preset and refits the rectangle about its centre (also for the current one).
    void setAspectRatio(AspectRatio ratio);
    // A fresh selection on a display of `display` points: the default area, preset free.
    void reset(QSizeF display);
    // The rectangle back to zero; the preset stays.
    void clearArea();

signals:
    void changed();

private:
    QRectF area_;
    AspectRatio ratio_ = AspectRatio::free;
};

} // namespace zavoro::ui::selection
