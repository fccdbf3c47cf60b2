#include "platform/x11/X11WindowSystem.h"

namespace zavoro::platform::x11 {

std::unique_ptr<X11WindowSystem> X11WindowSystem::connect(const QString& displayName) {
    xcb_window_t root = 0;
    detail::Connection c = detail::connectToRoot(displayName, &root);
    if (!c) return nullptr;
    return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(std::move(c), root));
}

X11WindowSystem::X11WindowSystem(detail::Connection connection, xcb_window_t root)
    : c_(std::move(connection)), root_(root) {}
X11WindowSystem::~X11WindowSystem() = default;

bool X11WindowSystem::windowManagerRuns() {
    const auto check = detail::cardinals(c_.get(), root_, detail::atom(c_.get(), "_NET_SUPPORTING_WM_CHECK"),
                                         XCB_ATOM_WINDOW);
    return !check.empty() && check.front() != 0;
}

void X11WindowSystem::setWindowRole(quintptr window, const QString& role) {
    const QByteArray text = role.toUtf8();
    xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                        detail::atom(c_.get(), "WM_WINDOW_ROLE"), XCB_ATOM_STRING, 8, static_cast<uint32_t>(text.size()),
                        text.constData());
    xcb_flush(c_.get());
}

void X11WindowSystem::activateWindow(quintptr window) {
    if (!windowManagerRuns()) {
        // Nobody would answer the request: stack the window on top and give it the keyboard.
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c_.get(), static_cast<xcb_window_t>(window), XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(c_.get(), XCB_INPUT_FOCUS_POINTER_ROOT, static_cast<xcb_window_t>(window),
                            XCB_CURRENT_TIME);
        xcb_flush(c_.get());
        return;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = detail::atom(c_.get(), "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2; // source: a pager, which window managers obey
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c_.get(), 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c_.get());
}

} // namespace zavoro::platform::x11
