#pragma once
// The window system on X11: WM_WINDOW_ROLE for a window's role, and the EWMH
// _NET_ACTIVE_WINDOW request (sent as a pager would, so the window manager's focus-stealing
// prevention lets it through) to raise one; without a window manager the window is stacked
// on top and given the keyboard instead. Keeps one connection of its own to the display.

#include "platform/WindowSystem.h"
#include "platform/x11/XcbSupport.h"

#include <memory>

namespace zavoro::platform::x11 {

class X11WindowSystem final : public WindowSystem {
public:
    // Connects to `displayName` ($DISPLAY when empty); nullptr when the display cannot be opened.
    static std::unique_ptr<X11WindowSystem> connect(const QString& displayName = {});
    ~X11WindowSystem() override;

    void setWindowRole(quintptr window, const QString& role) override;
    void activateWindow(quintptr window) override;

private:
    X11WindowSystem(detail::Connection connection, xcb_window_t root);
    bool windowManagerRuns();
    detail::Connection c_;
    xcb_window_t root_;
};

} // namespace zavoro::platform::x11
