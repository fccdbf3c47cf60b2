#pragma once
// A program's accessibility tree as assistive technology reads it: over the AT-SPI bus whose
// address the session bus's org.a11y.Bus hands out (starting the desktop's bus launcher and
// registry on that session bus), each object's role, name, state and children.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QList>
#include <QRect>
#include <QRegularExpression>
#include <QString>

#include <optional>
#include <vector>

namespace zavoro::test::atspi {

// An accessible object: its owner on the AT-SPI bus and its path.
struct Ref {
    QString service;
    QDBusObjectPath path;
};

inline QDBusArgument& operator<<(QDBusArgument& out, const Ref& ref) {
    out.beginStructure();
    out << ref.service << ref.path;
    out.endStructure();
    return out;
}
inline const QDBusArgument& operator>>(const QDBusArgument& in, Ref& ref) {
    in.beginStructure();
    in >> ref.service >> ref.path;
    in.endStructure();
    return in;
}

} // namespace zavoro::test::atspi

Q_DECLARE_METATYPE(zavoro::test::atspi::Ref)
Q_DECLARE_METATYPE(QList<zavoro::test::atspi::Ref>)

namespace zavoro::test::atspi {

// AT-SPI state bits of the first word.
inline constexpr int kStateChecked = 4, kStateEnabled = 8, kStateFocused = 12, kStateShowing = 25,
                     kStateVisible = 30;

struct Node {
    Ref ref;
    QString role; // "push button", "slider", "frame", ...
    QString name;
    QList<uint> states;
    std::vector<Node> children;

    bool has(int state) const { return !states.isEmpty() && (states[0] >> state) & 1; }
    bool shown() const { return has(kStateVisible) && has(kStateShowing); }
};

class Bus {
public:
    // `sessionBus`: the address of the session bus the program uses.
    explicit Bus(const QString& sessionBus) {
        qDBusRegisterMetaType<Ref>();
        qDBusRegisterMetaType<QList<Ref>>();
        // Connections of this object's own: another Bus (a second program's) keeps its own.
        static int made = 0;
        const QString id = QString::number(++made);
        sessionName_ = QStringLiteral("atspi-session-") + id;
        busName_ = QStringLiteral("atspi-") + id;
        QDBusConnection session = QDBusConnection::connectToBus(sessionBus, sessionName_);
        QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                QStringLiteral("org.a11y.Bus"), session);
        const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
        if (!address.isValid()) {
            error_ = address.error().message();
            return;
        }
        bus_ = QDBusConnection::connectToBus(address.value(), busName_);
        if (!bus_.isConnected()) error_ = bus_.lastError().message();
    }
    ~Bus() {
        QDBusConnection::disconnectFromBus(busName_);
        QDBusConnection::disconnectFromBus(sessionName_);
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    bool connected() const { return error_.isEmpty() && bus_.isConnected(); }
    QString error() const { return error_; }

    // The root of the application whose process is `pid`, once it has registered.
    std::optional<Ref> application(qint64 pid) {
        const QDBusReply<QList<Ref>> apps = call(
            {QStringLiteral("org.a11y.atspi.Registry"), QDBusObjectPath("/org/a11y/atspi/accessible/root")},
            QStringLiteral("GetChildren"));
        if (!apps.isValid()) return std::nullopt;
        QDBusInterface daemon(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                              QStringLiteral("org.freedesktop.DBus"), bus_);
        for (const Ref& app : apps.value()) {
            const QDBusReply<uint> owner =
                daemon.call(QStringLiteral("GetConnectionUnixProcessID"), app.service);
            if (owner.isValid() && qint64(owner.value()) == pid) return app;
        }
        return std::nullopt;
    }

    // The object and everything below it.
    Node tree(const Ref& at, int depth = 0) {
        Node node;
        node.ref = at;
        const QDBusReply<QString> role = call(at, QStringLiteral("GetRoleName"));
        node.role = role.isValid() ? role.value() : QString();
        const QDBusReply<QList<uint>> states = call(at, QStringLiteral("GetState"));
        if (states.isValid()) node.states = states.value();
        QDBusInterface properties(at.service, at.path.path(),
                                  QStringLiteral("org.freedesktop.DBus.Properties"), bus_);
        const QDBusReply<QDBusVariant> name = properties.call(
            QStringLiteral("Get"), QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name"));
        if (name.isValid()) node.name = name.value().variant().toString();
        if (depth > 60) return node;
        const QDBusReply<QList<Ref>> children = call(at, QStringLiteral("GetChildren"));
        if (children.isValid())
            for (const Ref& child : children.value())
                node.children.push_back(tree(child, depth + 1));
        return node;
    }

    // The first shown object below `at` (depth first) whose name is the last of `names` (and
    // whose role is `role`, unless that is empty), inside objects named by the names before it
    // in turn, outermost first. Only the shown branches are read.
    std::optional<Ref> findShown(const Ref& at, const QStringList& names, const QString& role = {},
                                 int depth = 0) {
        if (names.isEmpty() || depth > 60) return std::nullopt;
        const QDBusReply<QList<Ref>> children = call(at, QStringLiteral("GetChildren"));
        if (!children.isValid()) return std::nullopt;
        for (const Ref& child : children.value()) {
            const QList<uint> state = states(child);
            if (state.isEmpty() || !((state[0] >> kStateShowing) & 1) || !((state[0] >> kStateVisible) & 1))
                continue;
            if (nameOf(child) == names.front()) {
                if (names.size() == 1 && (role.isEmpty() || roleOf(child) == role)) return child;
                if (names.size() > 1)
                    if (auto inside = findShown(child, names.mid(1), role, depth + 1)) return inside;
            }
            if (auto below = findShown(child, names, role, depth + 1)) return below;
        }
        return std::nullopt;
    }

    QList<uint> states(const Ref& at) {
        const QDBusReply<QList<uint>> reply = call(at, QStringLiteral("GetState"));
        return reply.isValid() ? reply.value() : QList<uint>{};
    }
    bool has(const Ref& at, int state) {
        const QList<uint> words = states(at);
        return !words.isEmpty() && (words[0] >> state) & 1;
    }
    QString nameOf(const Ref& at) {
        return property(at, QStringLiteral("org.a11y.atspi.Accessible"), "Name").toString();
    }
    QString descriptionOf(const Ref& at) {
        return property(at, QStringLiteral("org.a11y.atspi.Accessible"), "Description").toString();
    }
    QString roleOf(const Ref& at) {
        const QDBusReply<QString> role = call(at, QStringLiteral("GetRoleName"));
        return role.isValid() ? role.value() : QString();
    }
    // A slider's or a spin box's value.
    double value(const Ref& at) {
        return property(at, QStringLiteral("org.a11y.atspi.Value"), "CurrentValue").toDouble();
    }

    // The object's frame on the screen, as the program reports it.
    QRect extents(const Ref& at) {
        QDBusMessage m = QDBusMessage::createMethodCall(at.service, at.path.path(),
                                                        QStringLiteral("org.a11y.atspi.Component"),
                                                        QStringLiteral("GetExtents"));
        m << uint(0); // screen coordinates
        const QDBusMessage reply = bus_.call(m, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        const QDBusArgument box = reply.arguments().first().value<QDBusArgument>();
        int x = 0, y = 0, w = 0, h = 0;
        box.beginStructure();
        box >> x >> y >> w >> h;
        box.endStructure();
        return {x, y, w, h};
    }

    // Runs the object's first action (a button's press), as a screen reader's user would.
    bool press(const Ref& at) {
        QDBusMessage m = QDBusMessage::createMethodCall(
            at.service, at.path.path(), QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"));
        m << 0;
        const QDBusReply<bool> done = bus_.call(m, QDBus::Block, 10000);
        return done.isValid() && done.value();
    }

private:
    QVariant property(const Ref& at, const QString& interface, const char* name) {
        QDBusMessage m = QDBusMessage::createMethodCall(at.service, at.path.path(),
                                                        QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Get"));
        m << interface << QString::fromLatin1(name);
        const QDBusReply<QDBusVariant> reply = bus_.call(m, QDBus::Block, 10000);
        return reply.isValid() ? reply.value().variant() : QVariant();
    }
    QDBusMessage call(const Ref& at, const QString& method) {
        QDBusMessage m = QDBusMessage::createMethodCall(at.service, at.path.path(),
                                                        QStringLiteral("org.a11y.atspi.Accessible"), method);
        return bus_.call(m, QDBus::Block, 10000);
    }

    QString sessionName_, busName_;
    QDBusConnection bus_{QStringLiteral("none")};
    QString error_;
};

// The roles of the objects a person operates.
inline bool isControl(const QString& role) {
    static const QStringList controls{
        "push button",     "button menu", "toggle button", "check box",     "radio button",
        "combo box",       "slider",      "spin button",   "text",          "entry",
        "page tab",        "link",        "menu",          "menu item",     "check menu item",
        "radio menu item", "scroll bar",  "dial",          "password text", "table cell",
    };
    return controls.contains(role);
}

// A name that is a symbol's, not a person's: lower-case words joined by dots
// ("person.fill.viewfinder").
inline bool isSymbolName(const QString& name) {
    static const QRegularExpression symbol(QStringLiteral("^[a-z][a-z0-9]*(\\.[a-z0-9]+)+$"));
    return symbol.match(name).hasMatch();
}

// The faults of the shown part of a tree: controls without a name, with a symbol's name, and
// names that two shown sibling controls share. Each as "path: what".
inline QStringList nameFaults(const Node& node, const QString& path = {}) {
    QStringList faults;
    QStringList seen;
    for (const Node& child : node.children) {
        if (!child.shown()) continue;
        const QString where = path + QStringLiteral(" / ") + child.role +
                              (child.name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(child.name));
        if (isControl(child.role)) {
            if (child.name.trimmed().isEmpty())
                faults << where + QStringLiteral(": no name");
            else if (isSymbolName(child.name))
                faults << where + QStringLiteral(": a symbol's name");
            else if (seen.contains(child.name))
                faults << where + QStringLiteral(": the same name as a sibling");
            seen << child.name;
        }
        faults << nameFaults(child, where);
    }
    return faults;
}

// The first shown object below `node` (depth first) with this role and name.
inline const Node* find(const Node& node, const QString& role, const QString& name) {
    for (const Node& child : node.children) {
        if (!child.shown()) continue;
        if (child.role == role && child.name == name) return &child;
        if (const Node* found = find(child, role, name)) return found;
    }
    return nullptr;
}

// The tree as indented lines, for a person to read.
inline QString dump(const Node& node, int indent = 0) {
    QString out = QString(indent * 2, QLatin1Char(' ')) + node.role + QStringLiteral(" \"") + node.name +
                  QStringLiteral("\"") + (node.shown() ? QString() : QStringLiteral(" (hidden)")) +
                  QLatin1Char('\n');
    for (const Node& child : node.children)
        out += dump(child, indent + 1);
    return out;
}

} // namespace zavoro::test::atspi
