/*
 * Opens a connection and finds the root window of the screen that the display name selects. The
 * fields are set only after both steps succeed, so a failed attempt leaves the destructor nothing
 * to close.
 */
#include "platform/x11/X11Connection.h"

#include <cstdlib>
#include <cstring>

namespace zavoro::platform::x11 {

XConnection::XConnection(const QString& displayName) {
    const QByteArray name = displayName.toLocal8Bit();
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        // xcb_connect returns an object even on failure, and that object still has to be released.
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    // rem is 0 here when the server has no screen of the requested number.
    if (!it.rem) {
        xcb_disconnect(c);
        return;
    }
    connection = c;
    root = it.data->root;
}

XConnection::~XConnection() {
    if (connection) xcb_disconnect(connection);
}

xcb_atom_t XConnection::atom(const char* name) const {
    auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return 0;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace zavoro::platform::x11
