#include "platform/x11/WindowList.h"

#include "platform/x11/TopLevels.h"
#include "platform/x11/XcbSupport.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zavoro::platform::x11 {

using namespace detail;

namespace {

// Titles longer than this are cut: no window title needs more, and a hostile one cannot make
// the picker read megabytes per window.
constexpr std::uint32_t kTitleLongs = 1024;
constexpr std::uint32_t kClassLongs = 256;

QString textOnly(QString s) {
    s = s.section(QChar(0), 0, 0);
    QString out;
    out.reserve(s.size());
    for (QChar ch : s)
        if (!ch.isNonCharacter() && (ch.category() != QChar::Other_Control)) out.append(ch);
    return out;
}

template <class T> const T* values(const xcb_get_property_reply_t* r, std::size_t* count) {
    if (!r || r->type == XCB_ATOM_NONE || r->format != sizeof(T) * 8) {
        *count = 0;
        return nullptr;
    }
    *count = std::size_t(xcb_get_property_value_length(r)) / sizeof(T);
    return static_cast<const T*>(xcb_get_property_value(r));
}

QString utf8Text(const xcb_get_property_reply_t* r) {
    std::size_t n = 0;
    const char* p = values<char>(r, &n);
    return p ? textOnly(QString::fromUtf8(p, qsizetype(n))) : QString();
}

QString latin1Text(const xcb_get_property_reply_t* r) {
    std::size_t n = 0;
    const char* p = values<char>(r, &n);
    return p ? textOnly(QString::fromLatin1(p, qsizetype(n))) : QString();
}

} // namespace

struct WindowList::State {
    Connection c;
    xcb_window_t root = 0;
    xcb_atom_t stacking = 0, wmState = 0, netName = 0, utf8 = 0, pid = 0, type = 0, typeDock = 0,
               typeDesktop = 0, netIcon = 0;
};

core::Expected<std::unique_ptr<WindowList>, QString> WindowList::open(const QString& displayName) {
    int screenNumber = 0;
    QString error;
    Connection c = connect(displayName, &screenNumber, &error);
    if (!c) return core::unexpected(error);
    xcb_screen_t* screen = screenOf(c.get(), screenNumber);
    if (!screen) return core::unexpected(QStringLiteral("The X display has no screen %1").arg(screenNumber));
    auto s = std::make_unique<State>();
    s->root = screen->root;
    xcb_connection_t* x = c.get();
    s->stacking = atom(x, "_NET_CLIENT_LIST_STACKING");
    s->wmState = atom(x, "WM_STATE");
    s->netName = atom(x, "_NET_WM_NAME");
    s->utf8 = atom(x, "UTF8_STRING");
    s->pid = atom(x, "_NET_WM_PID");
    s->type = atom(x, "_NET_WM_WINDOW_TYPE");
    s->typeDock = atom(x, "_NET_WM_WINDOW_TYPE_DOCK");
    s->typeDesktop = atom(x, "_NET_WM_WINDOW_TYPE_DESKTOP");
    s->netIcon = atom(x, "_NET_WM_ICON");
    const double scale = desktopScale(x, screen->root);
    s->c = std::move(c);
    auto list = std::unique_ptr<WindowList>(new WindowList(std::move(s)));
    list->scale_ = scale;
    return list;
}

WindowList::WindowList(std::unique_ptr<State> state) : s_(std::move(state)) {}
WindowList::~WindowList() = default;

std::vector<ClientWindow> WindowList::read(Detail detail) {
    xcb_connection_t* c = s_->c.get();
    std::vector<xcb_window_t> ids; // back to front
    {
        Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(
            c, xcb_get_property(c, 0, s_->root, s_->stacking, XCB_ATOM_WINDOW, 0, 1 << 16), nullptr)};
        std::size_t n = 0;
        if (const auto* w = values<std::uint32_t>(r.p, &n)) ids.assign(w, w + n);
    }
    if (ids.empty()) // no window manager: the mapped top-level windows
        for (const TopLevel& t : readTopLevels(c, s_->root))
            ids.push_back(clientOf(c, t.frame, s_->wmState));

    const bool full = detail == Detail::full;
    struct Cookies {
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t pid, netName, name, cls, type;
    };
    std::vector<Cookies> cookies(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Cookies& k = cookies[i];
        k.geometry = xcb_get_geometry(c, ids[i]);
        k.origin = xcb_translate_coordinates(c, ids[i], s_->root, 0, 0);
        k.pid = xcb_get_property(c, 0, ids[i], s_->pid, XCB_ATOM_CARDINAL, 0, 1);
        if (full) {
            k.netName = xcb_get_property(c, 0, ids[i], s_->netName, s_->utf8, 0, kTitleLongs);
            k.name = xcb_get_property(c, 0, ids[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, kTitleLongs);
            k.cls = xcb_get_property(c, 0, ids[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, kClassLongs);
            k.type = xcb_get_property(c, 0, ids[i], s_->type, XCB_ATOM_ATOM, 0, 32);
        }
    }
    std::vector<ClientWindow> out;
    out.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Cookies& k = cookies[i];
        Reply<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(c, k.geometry, nullptr)};
        Reply<xcb_translate_coordinates_reply_t> t{xcb_translate_coordinates_reply(c, k.origin, nullptr)};
        Reply<xcb_get_property_reply_t> pid{xcb_get_property_reply(c, k.pid, nullptr)};
        ClientWindow w;
        w.id = ids[i];
        if (g && t) w.geometry = QRect(t->dst_x, t->dst_y, g->width, g->height);
        std::size_t n = 0;
        if (const auto* p = values<std::uint32_t>(pid.p, &n); p && n >= 1) w.processId = p[0];
        if (full) {
            Reply<xcb_get_property_reply_t> netName{xcb_get_property_reply(c, k.netName, nullptr)};
            Reply<xcb_get_property_reply_t> name{xcb_get_property_reply(c, k.name, nullptr)};
            Reply<xcb_get_property_reply_t> cls{xcb_get_property_reply(c, k.cls, nullptr)};
            Reply<xcb_get_property_reply_t> type{xcb_get_property_reply(c, k.type, nullptr)};
            w.title = utf8Text(netName.p);
            if (w.title.isEmpty()) w.title = latin1Text(name.p);
            std::size_t len = 0;
            if (const char* p = values<char>(cls.p, &len)) {
                const QList<QByteArray> parts = QByteArray(p, qsizetype(len)).split('\0');
                w.appName = textOnly(QString::fromUtf8(parts.size() > 1 ? parts[1] : parts.value(0)));
            }
            if (const auto* a = values<std::uint32_t>(type.p, &len))
                for (std::size_t j = 0; j < len; ++j)
                    if (a[j] == s_->typeDock || a[j] == s_->typeDesktop) w.isDockOrDesktop = true;
        }
        if (w.geometry.isEmpty()) continue;
        out.push_back(std::move(w));
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::optional<QImage> iconFromProperty(const std::uint32_t* data, std::size_t count, int side) {
    std::size_t i = 0;
    std::optional<std::pair<std::size_t, QSize>> best;
    while (i + 2 <= count) {
        const std::uint32_t w = data[i], h = data[i + 1];
        if (w == 0 || h == 0 || w > std::uint32_t(kMaximumIconSide) || h > std::uint32_t(kMaximumIconSide))
            break;
        const std::size_t pixels = std::size_t(w) * h;
        if (pixels > count - i - 2) break; // longer than the property: refused
        const auto distance = [&](QSize s) { return std::abs(std::max(s.width(), s.height()) - side); };
        if (!best || distance(QSize(int(w), int(h))) < distance(best->second))
            best = {{i + 2, QSize(int(w), int(h))}};
        i += 2 + pixels;
    }
    if (!best) return std::nullopt;
    const QSize s = best->second;
    QImage image(s, QImage::Format_ARGB32);
    for (int y = 0; y < s.height(); ++y)
        std::memcpy(image.scanLine(y), data + best->first + std::size_t(y) * s.width(),
                    std::size_t(s.width()) * 4);
    return image;
}

std::optional<QImage> WindowList::icon(std::uint32_t window, int side) {
    xcb_connection_t* c = s_->c.get();
    constexpr std::uint32_t kMaxLongs = 2 + kMaximumIconSide * kMaximumIconSide;
    Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, s_->netIcon, XCB_ATOM_CARDINAL, 0, kMaxLongs), nullptr)};
    std::size_t n = 0;
    const auto* data = values<std::uint32_t>(r.p, &n);
    if (!data) return std::nullopt;
    return iconFromProperty(data, n, side);
}

QPoint WindowList::pointer() {
    xcb_connection_t* c = s_->c.get();
    Reply<xcb_query_pointer_reply_t> r{xcb_query_pointer_reply(c, xcb_query_pointer(c, s_->root), nullptr)};
    return r ? QPoint(r->root_x, r->root_y) : QPoint();
}

} // namespace zavoro::platform::x11
