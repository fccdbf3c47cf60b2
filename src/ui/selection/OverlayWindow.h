#pragma once
// The full-screen overlay windows of the pickers: frameless, above everything, covering one
// monitor, taking the keyboard so Escape and Return reach the application. Without a
// compositing manager their see-through parts would be black, so the caller draws the picture
// of the monitor taken before the overlay opened (screenPicture) behind its content.

#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace zavoro::platform {
class WindowSystem;
} // namespace zavoro::platform

namespace zavoro::ui::selection {

// The picture of the monitor at `widgetRect` (Qt's coordinates) when no compositing manager
// runs, our own windows left out of it (what lies beneath them shows there, as in a recording);
// a null picture while one does (the overlay is translucent then).
QPixmap screenPicture(platform::WindowSystem& windowSystem, const QRect& widgetRect);

// Makes `window` a top-level overlay over `widgetRect` and shows it full screen, active. A
// window manager that has not made it full screen over exactly that rectangle within
// kFullScreenPatience is bypassed: the window is shown again outside its care, placed and
// stacked on top directly, and given the keyboard; while a mouse button is held (a drag in the
// overlay) that waits for the release.
constexpr int kFullScreenPatience = 500; // ms
void showOverlay(QWidget* window, platform::WindowSystem& windowSystem, const QRect& widgetRect);

} // namespace zavoro::ui::selection
