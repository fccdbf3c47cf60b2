#pragma once
// Where the pickers' windows go: the X desktop gives root-window pixels (origin top left);
// our widgets are placed in Qt's device-independent coordinates, which differ from pixels by
// each screen's pixel ratio. The area of an area recording is in points of the primary
// display, origin at its top-left corner: root pixels = the primary's origin + points × scale.

#include <QPoint>
#include <QRect>
#include <QRectF>

#include <optional>

namespace zavoro::ui::selection {

struct PrimaryDisplay {
    QRect rootPixels;
    double scale = 1.0; // pixels per point
    QSizeF sizeInPoints() const { return QSizeF(rootPixels.size()) / scale; }
};

// The X desktop's primary display; none without an X display.
std::optional<PrimaryDisplay> readPrimaryDisplay();

// Root pixels of an area given in points of the primary display.
QRectF rootPixelsOfArea(const QRectF& area, const PrimaryDisplay& primary);

// Qt's coordinates of a rectangle or point in root pixels, by the screen that holds it (its
// centre); unchanged where no screen does.
QRectF widgetRectFromRootPixels(const QRectF& rootPixels);
// The way back: root pixels of a rectangle in Qt's coordinates, by the screen that holds its
// centre; unchanged where no screen does.
QRectF rootPixelsFromWidgetRect(const QRectF& widgetRect);
QPointF widgetPointFromRootPixels(QPointF rootPixels);

} // namespace zavoro::ui::selection
