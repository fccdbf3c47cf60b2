#include "ui/selection/OverlayWindow.h"

#include "platform/WindowSystem.h"
#include "ui/kit/FloatingWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace zavoro::selection {

QPixmap screenPicture(platform::WindowSystem& windowSystem, const QRect& widgetRect) {
    if (windowSystem.hasCompositingManager()) return {};
    QScreen* screen = QGuiApplication::screenAt(widgetRect.center());
    if (!screen) return {};
    const QRect g = screen->geometry();
    return screen->grabWindow(0, widgetRect.x() - g.x(), widgetRect.y() - g.y(), widgetRect.width(),
                              widgetRect.height());
}

void showOverlay(QWidget* window, platform::WindowSystem& windowSystem, const QRect& widgetRect) {
    kit::FloatingWindow::Options options;
    options.tool = true;
    options.movable = false;
    options.acceptsFocus = true;
    new kit::FloatingWindow(window, windowSystem, options);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setGeometry(widgetRect);
    if (QScreen* screen = QGuiApplication::screenAt(widgetRect.center())) {
        window->winId();
        if (window->windowHandle()) window->windowHandle()->setScreen(screen);
        window->setGeometry(widgetRect);
    }
    window->showFullScreen();
    window->raise();
    window->activateWindow();
}

} // namespace zavoro::selection
