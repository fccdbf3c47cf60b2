#pragma once
// Internal to platform/x11: the mapped children of the root window in stacking order, and where
// the screen and a display are, as a connection of our own reads them.

#include <QRect>

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace zavoro::platform::x11 {

struct TopLevel {
    xcb_window_t frame = 0; // the child of the root (a window manager's frame, or the client)
    QRect outer;            // with its border, pixels of the root window
    int depth = 24;
    std::uint32_t foundAt = 0; // the request (its sequence number) that found it mapped
};

// Bottom to top.
std::vector<TopLevel> readTopLevels(xcb_connection_t* c, xcb_window_t root);
// The client window inside a frame (the one with WM_STATE), the frame itself when none.
xcb_window_t clientOf(xcb_connection_t* c, xcb_window_t frame, xcb_atom_t wmState);
// Where the display `id` (see DisplayDescription) is now, with one request; none when it is gone.
std::optional<QRect> displayGeometry(xcb_connection_t* c, xcb_screen_t* screen, std::uint32_t id);
// The root window now (RandR may have changed its size since the connection began).
QRect rootGeometry(xcb_connection_t* c, xcb_screen_t* screen);
// A window's area in root coordinates.
QRect clientGeometry(xcb_connection_t* c, xcb_window_t root, xcb_window_t window);

} // namespace zavoro::platform::x11
