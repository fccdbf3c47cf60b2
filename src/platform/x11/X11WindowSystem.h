#pragma once
// The window system on X11: WM_WINDOW_ROLE for a window's role, and the EWMH
// _NET_ACTIVE_WINDOW request (sent as a pager would, so the window manager's focus-stealing
// prevention lets it through) to raise one; without a window manager the window is stacked
// on top and given the keyboard instead. Floating windows get the EWMH states above,
// sticky, skip-taskbar and skip-pager and the desktop 0xFFFFFFFF (every desktop); the aspect
// goes into WM_NORMAL_HINTS beside what the toolkit writes there; a compositing manager is
// one that owns _NET_WM_CM_S<screen>. A full-screen window is one that is viewable over the
// asked rectangle and, under a window manager, holds _NET_WM_STATE_FULLSCREEN. Keeps one
// connection of its own to the display.

#include "platform/WindowSystem.h"
#include "platform/x11/XcbSupport.h"

#include <array>
#include <cstdint>
#include <memory>

namespace zavoro::platform::x11 {

class X11WindowSystem final : public WindowSystem {
public:
    // Connects to `displayName` ($DISPLAY when empty); nullptr when the display cannot be opened.
    static std::unique_ptr<X11WindowSystem> connect(const QString& displayName = {});
    ~X11WindowSystem() override;

    void setWindowRole(quintptr window, const QString& role) override;
    void activateWindow(quintptr window) override;
    bool hasCompositingManager() const override;
    void setFloating(quintptr window) override;
    void setAspectRatio(quintptr window, QSize ratio) override;
    bool coversFullScreen(quintptr window, QRect rootPixels) override;
    void placeWindow(quintptr window, QRect rootPixels) override;

private:
    X11WindowSystem(detail::Connection connection, xcb_window_t root, int screen);
    void sendToRoot(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data);
    bool windowManagerRuns();
    detail::Connection c_;
    xcb_window_t root_;
    int screen_;
};

} // namespace zavoro::platform::x11
