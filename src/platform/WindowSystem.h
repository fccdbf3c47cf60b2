#pragma once
// What the application asks of the desktop's window system beyond Qt: a window's role (the
// identifier other programs and tests find it by) and raising a window above other
// programs' windows. One backend per window system; NullWindowSystem where there is none
// (the offscreen platform).

#include <QString>

#include <memory>

namespace zavoro::platform {

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // `window` is the native window id (QWidget::winId()).
    virtual void setWindowRole(quintptr window, const QString& role) = 0;
    // Asks the window manager to activate the window, also when another program is active.
    virtual void activateWindow(quintptr window) = 0;
};

class NullWindowSystem final : public WindowSystem {
public:
    void setWindowRole(quintptr, const QString&) override {}
    void activateWindow(quintptr) override {}
};

} // namespace zavoro::platform
