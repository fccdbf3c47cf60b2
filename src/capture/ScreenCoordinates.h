#pragma once
// The one adapter between X11's coordinates and the stored conventions. X11 gives pixels
// of the root window, origin top left; recordings store global screen points (pixels ÷ the
// desktop's scale) with the origin at the bottom-left corner of the primary screen and y
// growing upwards (zooms.json), or positions normalised to the recorded rectangle
// (cursor.json, see CursorTracker). Cursor shapes and modifier keys get their stored names
// here too.

#include "platform/x11/Screens.h"

#include <QPointF>
#include <QRectF>

#include <string>
#include <vector>

namespace zavoro::capture {

class ScreenCoordinates {
public:
    ScreenCoordinates() = default;
    explicit ScreenCoordinates(const platform::x11::Desktop& desktop);
    // The desktop of $DISPLAY; a single 1×1 screen when it cannot be read.
    static ScreenCoordinates current();

    QPointF toGlobalPoints(QPoint rootPixels) const;
    QRectF toGlobalPoints(QRect rootPixels) const;
    // An area given in points of the main display, origin top left.
    QRectF areaToGlobalPoints(QRectF mainDisplayArea) const;
    // The frames of every screen in global points, the primary first.
    const std::vector<QRectF>& screenFrames() const { return screens_; }
    double scale() const { return scale_; }

private:
    QRect primary_{0, 0, 1, 1};
    double scale_ = 1.0;
    std::vector<QRectF> screens_{QRectF(0, 0, 1, 1)};
};

// The stored id of a cursor shape from its theme name: "1" pointing hand, "2" I-beam,
// "3" crosshair, "4" open or closed hand, "5" left/right resize, "6" up/down resize, "0"
// the arrow and everything else.
std::string cursorIdForName(const QString& themeName);
// "command" (Super), "option" (Alt), "control", "shift", in this order, for the held keys.
std::vector<std::string> modifierNames(std::uint32_t xModifierMask);

} // namespace zavoro::capture
