#pragma once
// A still of the desktop: what the screen under a rectangle shows at this moment, windows
// of other programs and our own included. Overlays take it before they cover the screen and
// draw it (or a blurred copy) behind their content.

#include <QPixmap>
#include <QRect>

namespace zavoro::ui::kit {

// The screen's pixels under `widgetRect` (Qt's coordinates), at the screen's device pixel
// ratio; null where no screen lies at its centre or the window system gives no picture.
QPixmap desktopStill(const QRect& widgetRect);

} // namespace zavoro::ui::kit
