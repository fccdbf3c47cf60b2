#include "platform/x11/X11WindowSystem.h"

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <vector>

namespace zavoro::platform::x11 {

namespace {
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr std::uint32_t kStateAdd = 1;
constexpr std::uint32_t kSourcePager = 2; // window managers obey a pager's requests
} // namespace

std::unique_ptr<X11WindowSystem> X11WindowSystem::connect(const QString& displayName) {
    int screen = 0;
    QString error;
    detail::Connection c = detail::connect(displayName, &screen, &error);
    xcb_screen_t* s = c ? detail::screenOf(c.get(), screen) : nullptr;
    if (!s) return nullptr;
    const xcb_window_t root = s->root;
    return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(std::move(c), root, screen));
}

X11WindowSystem::X11WindowSystem(detail::Connection connection, xcb_window_t root, int screen)
    : c_(std::move(connection)), root_(root), screen_(screen) {}
X11WindowSystem::~X11WindowSystem() = default;

bool X11WindowSystem::windowManagerRuns() {
    const auto check = detail::cardinals(c_.get(), root_, detail::atom(c_.get(), "_NET_SUPPORTING_WM_CHECK"),
                                         XCB_ATOM_WINDOW);
    return !check.empty() && check.front() != 0;
}

void X11WindowSystem::setWindowRole(quintptr window, const QString& role) {
    const QByteArray text = role.toUtf8();
    xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                        detail::atom(c_.get(), "WM_WINDOW_ROLE"), XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(text.size()), text.constData());
    xcb_flush(c_.get());
}

void X11WindowSystem::sendToRoot(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        event.data.data32[i] = data[i];
    xcb_send_event(c_.get(), 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

void X11WindowSystem::activateWindow(quintptr window) {
    if (!windowManagerRuns()) {
        // Nobody would answer the request: stack the window on top and give it the keyboard.
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c_.get(), static_cast<xcb_window_t>(window), XCB_CONFIG_WINDOW_STACK_MODE,
                             &above);
        xcb_set_input_focus(c_.get(), XCB_INPUT_FOCUS_POINTER_ROOT, static_cast<xcb_window_t>(window),
                            XCB_CURRENT_TIME);
        xcb_flush(c_.get());
        return;
    }
    sendToRoot(static_cast<xcb_window_t>(window), detail::atom(c_.get(), "_NET_ACTIVE_WINDOW"),
               {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
    xcb_flush(c_.get());
}

bool X11WindowSystem::hasCompositingManager() const {
    return detail::compositingManagerRuns(c_.get(), screen_);
}

void X11WindowSystem::setFloating(quintptr native) {
    xcb_connection_t* c = c_.get();
    const auto window = static_cast<xcb_window_t>(native);
    const xcb_atom_t netState = detail::atom(c, "_NET_WM_STATE");
    const xcb_atom_t wanted[] = {
        detail::atom(c, "_NET_WM_STATE_ABOVE"), detail::atom(c, "_NET_WM_STATE_STICKY"),
        detail::atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), detail::atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    const xcb_atom_t desktop = detail::atom(c, "_NET_WM_DESKTOP");

    // An unmapped window: the window manager reads the properties when it maps it. The
    // toolkit merges its own states into what is there.
    std::vector<std::uint32_t> states = detail::cardinals(c, window, netState, XCB_ATOM_ATOM);
    for (xcb_atom_t a : wanted)
        if (std::find(states.begin(), states.end(), a) == states.end()) states.push_back(a);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netState, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1, &kAllDesktops);

    // A mapped window: the window manager takes requests only.
    detail::Reply<xcb_get_window_attributes_reply_t> attributes{
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)};
    if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
        sendToRoot(window, netState, {kStateAdd, wanted[0], wanted[1], kSourcePager, 0});
        sendToRoot(window, netState, {kStateAdd, wanted[2], wanted[3], kSourcePager, 0});
        sendToRoot(window, desktop, {kAllDesktops, kSourcePager, 0, 0, 0});
    }
    xcb_flush(c);
}

void X11WindowSystem::setAspectRatio(quintptr native, QSize ratio) {
    xcb_connection_t* c = c_.get();
    const auto window = static_cast<xcb_window_t>(native);
    xcb_size_hints_t hints{};
    // Keep what the toolkit wrote (minimum and maximum size, gravity) and change the aspect only.
    if (!xcb_icccm_get_wm_normal_hints_reply(c, xcb_icccm_get_wm_normal_hints(c, window), &hints, nullptr))
        hints = xcb_size_hints_t{};
    if (ratio.isEmpty()) {
        hints.flags &= ~XCB_ICCCM_SIZE_HINT_P_ASPECT;
    } else {
        xcb_icccm_size_hints_set_aspect(&hints, ratio.width(), ratio.height(), ratio.width(), ratio.height());
    }
    xcb_icccm_set_wm_normal_hints(c, window, &hints);
    xcb_flush(c);
}

void X11WindowSystem::placeWindow(quintptr native, QRect rootPixels) {
    if (rootPixels.isEmpty()) return;
    const std::uint32_t values[] = {std::uint32_t(rootPixels.x()), std::uint32_t(rootPixels.y()),
                                    std::uint32_t(rootPixels.width()), std::uint32_t(rootPixels.height())};
    xcb_configure_window(c_.get(), static_cast<xcb_window_t>(native),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c_.get());
}

bool X11WindowSystem::coversFullScreen(quintptr native, QRect rootPixels) {
    xcb_connection_t* c = c_.get();
    const auto window = static_cast<xcb_window_t>(native);
    detail::Reply<xcb_get_window_attributes_reply_t> attributes{
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)};
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
    detail::Reply<xcb_get_geometry_reply_t> geometry{
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr)};
    detail::Reply<xcb_translate_coordinates_reply_t> origin{
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root_, 0, 0), nullptr)};
    if (!geometry || !origin) return false;
    if (QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height) != rootPixels) return false;
    // A window the window manager does not handle answers to nobody but us.
    if (attributes->override_redirect || !windowManagerRuns()) return true;
    const auto states = detail::cardinals(c, window, detail::atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM);
    return std::find(states.begin(), states.end(), detail::atom(c, "_NET_WM_STATE_FULLSCREEN")) !=
           states.end();
}

} // namespace zavoro::platform::x11
