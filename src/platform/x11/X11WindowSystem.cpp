#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/X11Connection.h"

namespace zavoro::platform::x11 {

std::unique_ptr<X11WindowSystem> X11WindowSystem::connect(const QString& displayName) {
    auto connection = std::make_unique<XConnection>(displayName);
    if (!connection->isOpen()) return nullptr;
    return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(std::move(connection)));
}

X11WindowSystem::X11WindowSystem(std::unique_ptr<XConnection> connection) : c_(std::move(connection)) {}
X11WindowSystem::~X11WindowSystem() = default;

void X11WindowSystem::setWindowRole(quintptr window, const QString& role) {
    const QByteArray text = role.toUtf8();
    xcb_change_property(c_->connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                        c_->atom("WM_WINDOW_ROLE"), XCB_ATOM_STRING, 8, static_cast<uint32_t>(text.size()),
                        text.constData());
    xcb_flush(c_->connection);
}

void X11WindowSystem::activateWindow(quintptr window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = c_->atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2; // source: a pager, which window managers obey
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c_->connection, 0, c_->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c_->connection);
}

} // namespace zavoro::platform::x11
