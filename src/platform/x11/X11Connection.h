#pragma once
// A private connection to the X server, shared by the X11 backends of this folder.

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>

namespace zavoro::platform::x11 {

struct XConnection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;

    // Connects to `displayName` ($DISPLAY when empty); `connection` stays null on failure.
    explicit XConnection(const QString& displayName);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool isOpen() const { return connection != nullptr; }
    // The atom of that name, created when missing; 0 when the server does not answer.
    xcb_atom_t atom(const char* name) const;
};

} // namespace zavoro::platform::x11
