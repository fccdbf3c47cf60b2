#include "platform/x11/XcbSupport.h"

#include <QByteArray>
#include <QStringList>

#include <cstring>

namespace zavoro::platform::x11::detail {

Connection connect(const QString& displayName, int* screen, QString* error) {
    const QByteArray name = displayName.toLocal8Bit();
    if (displayName.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")) {
        *error = QStringLiteral("No X display is set (DISPLAY is empty)");
        return nullptr;
    }
    Connection c(xcb_connect(displayName.isEmpty() ? nullptr : name.constData(), screen));
    if (!c || xcb_connection_has_error(c.get())) {
        *error = QStringLiteral("Cannot connect to the X display %1")
                     .arg(displayName.isEmpty() ? qEnvironmentVariable("DISPLAY") : displayName);
        return nullptr;
    }
    return c;
}

xcb_screen_t* screenOf(xcb_connection_t* c, int screenNumber) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem > 0 && i < screenNumber; ++i)
        xcb_screen_next(&it);
    return it.rem > 0 ? it.data : nullptr;
}

Connection connectToRoot(const QString& displayName, xcb_window_t* root) {
    int screen = 0;
    QString error;
    Connection c = connect(displayName, &screen, &error);
    xcb_screen_t* s = c ? screenOf(c.get(), screen) : nullptr;
    if (!s) return nullptr;
    *root = s->root;
    return c;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name, bool onlyIfExists) {
    Reply<xcb_intern_atom_reply_t> r{xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists, std::uint16_t(std::strlen(name)), name), nullptr)};
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<std::vector<std::uint8_t>> property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                                                  xcb_atom_t type) {
    if (name == XCB_ATOM_NONE) return std::nullopt;
    Reply<xcb_get_property_reply_t> r{
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 1 << 20), nullptr)};
    if (!r || r->type == XCB_ATOM_NONE) return std::nullopt;
    const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(r.p));
    const int bytes = xcb_get_property_value_length(r.p);
    return std::vector<std::uint8_t>(data, data + bytes);
}

std::vector<std::uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
    std::vector<std::uint32_t> out;
    if (auto bytes = property(c, w, name, type)) {
        out.resize(bytes->size() / 4);
        std::memcpy(out.data(), bytes->data(), out.size() * 4);
    }
    return out;
}

QString text(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name) {
    auto bytes = property(c, w, name);
    if (!bytes) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()))
        .section(QChar(0), 0, 0);
}

double desktopScale(xcb_connection_t* c, xcb_window_t root) {
    const QString resources = text(c, root, XCB_ATOM_RESOURCE_MANAGER);
    for (const QString& line : resources.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("Xft.dpi:"))) continue;
        bool ok = false;
        const double dpi = line.mid(8).trimmed().toDouble(&ok);
        if (ok && dpi >= 48 && dpi <= 960) return dpi / 96.0;
    }
    return 1.0;
}

bool compositingManagerRuns(xcb_connection_t* c, int screenNumber) {
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    const xcb_atom_t a = atom(c, name.constData());
    Reply<xcb_get_selection_owner_reply_t> r{
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a), nullptr)};
    return r && r->owner != XCB_WINDOW_NONE;
}

} // namespace zavoro::platform::x11::detail
