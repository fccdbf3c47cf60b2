#pragma once
// The window system on X11: WM_WINDOW_ROLE for a window's role, and the EWMH
// _NET_ACTIVE_WINDOW request (sent as a pager would, so the window manager's focus-stealing
// prevention lets it through) to raise one. Keeps one connection of its own to the display.

#include "platform/WindowSystem.h"

#include <memory>

namespace zavoro::platform::x11 {

struct XConnection;

class X11WindowSystem final : public WindowSystem {
public:
    // Connects to `displayName` ($DISPLAY when empty); nullptr when the display cannot be opened.
    static std::unique_ptr<X11WindowSystem> connect(const QString& displayName = {});
    ~X11WindowSystem() override;

    void setWindowRole(quintptr window, const QString& role) override;
    void activateWindow(quintptr window) override;

private:
    explicit X11WindowSystem(std::unique_ptr<XConnection> connection);
    std::unique_ptr<XConnection> c_;
};

} // namespace zavoro::platform::x11
