#include "platform/x11/Screens.h"

#include "platform/x11/TopLevels.h"
#include "platform/x11/XcbSupport.h"

#include <xcb/randr.h>

#include <QList>

#include <algorithm>
#include <optional>

namespace zavoro::platform::x11 {

using namespace detail;

QRect rootGeometry(xcb_connection_t* c, xcb_screen_t* screen) {
    // The screen's size as the connection began is stale once RandR has changed it.
    Reply<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(c, xcb_get_geometry(c, screen->root), nullptr)};
    if (!g) return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    return QRect(0, 0, g->width, g->height);
}

namespace {

std::vector<DisplayDescription> readDisplays(xcb_connection_t* c, xcb_screen_t* screen) {
    std::vector<DisplayDescription> out;
    const double scale = desktopScale(c, screen->root);
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
    if (ext && ext->present) {
        Reply<xcb_randr_get_monitors_reply_t> r{
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, screen->root, 1), nullptr)};
        if (r) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(r.p); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* m = it.data;
                DisplayDescription d;
                const int outputs = xcb_randr_monitor_info_outputs_length(m);
                d.id = outputs > 0 ? xcb_randr_monitor_info_outputs(m)[0] : m->name;
                Reply<xcb_get_atom_name_reply_t> n{
                    xcb_get_atom_name_reply(c, xcb_get_atom_name(c, m->name), nullptr)};
                if (n)
                    d.name =
                        QString::fromUtf8(xcb_get_atom_name_name(n.p), xcb_get_atom_name_name_length(n.p));
                d.geometry = QRect(m->x, m->y, m->width, m->height);
                d.primary = m->primary;
                d.scale = scale;
                out.push_back(d);
            }
        }
    }
    if (out.empty()) out.push_back({0, QStringLiteral("Screen"), rootGeometry(c, screen), true, scale});
    if (std::none_of(out.begin(), out.end(), [](const auto& d) { return d.primary; }))
        out.front().primary = true;
    std::stable_partition(out.begin(), out.end(), [](const auto& d) { return d.primary; });
    return out;
}

} // namespace

std::optional<QRect> displayGeometry(xcb_connection_t* c, xcb_screen_t* screen, std::uint32_t id) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
    if (ext && ext->present) {
        Reply<xcb_randr_get_monitors_reply_t> r{
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, screen->root, 1), nullptr)};
        if (r && xcb_randr_get_monitors_monitors_length(r.p) > 0) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(r.p); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* m = it.data;
                const int outputs = xcb_randr_monitor_info_outputs_length(m);
                if ((outputs > 0 ? xcb_randr_monitor_info_outputs(m)[0] : m->name) == id)
                    return QRect(m->x, m->y, m->width, m->height);
            }
            return std::nullopt;
        }
    }
    // Without monitors the one display is the whole screen.
    if (id == 0) return rootGeometry(c, screen);
    return std::nullopt;
}

std::vector<TopLevel> readTopLevels(xcb_connection_t* c, xcb_window_t root) {
    std::vector<TopLevel> out;
    Reply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)};
    if (!tree) return out;
    const xcb_window_t* kids = xcb_query_tree_children(tree.p);
    const int n = xcb_query_tree_children_length(tree.p);
    std::vector<xcb_get_window_attributes_cookie_t> attrs(n);
    std::vector<xcb_get_geometry_cookie_t> geoms(n);
    for (int i = 0; i < n; ++i) {
        attrs[i] = xcb_get_window_attributes(c, kids[i]);
        geoms[i] = xcb_get_geometry(c, kids[i]);
    }
    for (int i = 0; i < n; ++i) {
        Reply<xcb_get_window_attributes_reply_t> a{xcb_get_window_attributes_reply(c, attrs[i], nullptr)};
        Reply<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(c, geoms[i], nullptr)};
        if (!a || !g || a->map_state != XCB_MAP_STATE_VIEWABLE || a->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        TopLevel t;
        t.frame = kids[i];
        t.outer = QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        t.depth = g->depth;
        t.foundAt = attrs[i].sequence;
        out.push_back(t);
    }
    return out; // bottom to top
}

xcb_window_t clientOf(xcb_connection_t* c, xcb_window_t frame, xcb_atom_t wmState) {
    if (property(c, frame, wmState)) return frame;
    Reply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr)};
    if (!tree) return frame;
    const xcb_window_t* kids = xcb_query_tree_children(tree.p);
    for (int i = xcb_query_tree_children_length(tree.p) - 1; i >= 0; --i)
        if (property(c, kids[i], wmState)) return kids[i];
    return frame;
}

core::Expected<Desktop, QString> readDesktop(const QString& displayName) {
    int screenNumber = 0;
    QString error;
    Connection c = connect(displayName, &screenNumber, &error);
    if (!c) return core::unexpected(error);
    xcb_screen_t* screen = screenOf(c.get(), screenNumber);
    if (!screen) return core::unexpected(QStringLiteral("The X display has no screen %1").arg(screenNumber));
    Desktop desktop;
    desktop.bounds = rootGeometry(c.get(), screen);
    desktop.displays = readDisplays(c.get(), screen);
    const xcb_atom_t wmState = atom(c.get(), "WM_STATE");
    const xcb_atom_t pidAtom = atom(c.get(), "_NET_WM_PID");
    const xcb_atom_t nameAtom = atom(c.get(), "_NET_WM_NAME");
    const std::vector<TopLevel> tops = readTopLevels(c.get(), screen->root);
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        WindowDescription w;
        w.id = clientOf(c.get(), it->frame, wmState);
        w.title = text(c.get(), w.id, nameAtom);
        if (w.title.isEmpty()) w.title = text(c.get(), w.id, XCB_ATOM_WM_NAME);
        if (auto cls = property(c.get(), w.id, XCB_ATOM_WM_CLASS)) {
            const QList<QByteArray> parts =
                QByteArray(reinterpret_cast<const char*>(cls->data()), qsizetype(cls->size())).split('\0');
            w.appName = QString::fromUtf8(parts.size() > 1 ? parts[1] : parts.value(0));
        }
        const auto pid = cardinals(c.get(), w.id, pidAtom, XCB_ATOM_CARDINAL);
        w.processId = pid.empty() ? 0 : pid.front();
        w.geometry = clientGeometry(c.get(), screen->root, w.id);
        if (w.geometry.isEmpty()) continue;
        desktop.windows.push_back(w);
    }
    return desktop;
}

QRect clientGeometry(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
    Reply<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr)};
    if (!g) return {};
    Reply<xcb_translate_coordinates_reply_t> t{
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr)};
    if (!t) return {};
    return QRect(t->dst_x, t->dst_y, g->width, g->height);
}

} // namespace zavoro::platform::x11
