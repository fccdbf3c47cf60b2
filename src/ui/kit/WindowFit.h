#pragma once
// Our windows on the screen they open on. A window larger than the screen's available area (a
// large scale factor on a small screen, say) is shrunk to the area, never below its minimum
// size, unless the area itself is smaller than that: then the minimum gives way to the area.
// It is placed inside the area: where it was put, moved in as far as it reached out, or centred
// when nothing placed it yet.

#include <QRect>
#include <QSize>

class QWidget;

namespace zavoro::ui::kit {

struct WindowFit {
    QRect geometry;
    QSize minimum;
    bool operator==(const WindowFit&) const = default;
};

// `wanted`: the window's frame as made (its position counts only when `placed`); `minimum`:
// the smallest size its content takes; `available`: the screen's area for windows.
WindowFit fitWindow(const QRect& wanted, QSize minimum, const QRect& available, bool placed);

// Fits the top-level `window` (with the frame the window manager gives it, once known) to the
// available area of its screen. A window of fixed size is only moved inside the area; one that
// nothing has placed yet and that keeps its size is left where the window manager puts it.
void fitToScreen(QWidget* window);

} // namespace zavoro::ui::kit
