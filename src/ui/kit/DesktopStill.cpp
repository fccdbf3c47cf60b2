/*
 * Finds the screen under the rectangle's centre and grabs the rectangle from it.
 */
#include "ui/kit/DesktopStill.h"

#include <QGuiApplication>
#include <QScreen>

namespace zavoro::ui::kit {

QPixmap desktopStill(const QRect& widgetRect) {
    QScreen* screen = QGuiApplication::screenAt(widgetRect.center());
    if (!screen) return {};
    const QRect g = screen->geometry();
    // The grab counts from the screen's own corner: x 2000 on a screen starting at 1920 becomes
    // 80.
    return screen->grabWindow(0, widgetRect.x() - g.x(), widgetRect.y() - g.y(), widgetRect.width(),
                              widgetRect.height());
}

} // namespace zavoro::ui::kit
