// The "Export Completed" notification and its click, against a notification service and a file
// manager that the test registers on the private session bus.

#include "ShellFixture.h"
#include "platform/dbus/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

using platform::dbus::DesktopNotifications;
using test::letEventsRunFor;
using test::waitUntil;

// The desktop's notification service and file manager, as seen over the bus.
class DesktopServices : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call as it arrived. The slot fills it by position as summary, body, actions,
    // hints, so the order of the fields matters.
    struct Shown {
        QString summary, body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Shown> shown;
    // Ids count up from 7 and so are never 0 here, which leaves 0 free as postExport's sign of
    // failure.
    uint nextId = 7;

public slots:
    // Qt derives the D-Bus signature from these parameter types, here susssasa{sv}i, the one the
    // notification specification gives for Notify. Changing a type, even of an unnamed parameter,
    // would stop the caller's message from matching this slot.
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int) {
        shown.append({summary, body, actions, hints});
        return nextId++;
    }
    // The two capabilities go with what the export test looks for in the call: a default action
    // and a sound-name hint.
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("sound")}; }
};

// Stands at the other end of a reveal: it opens no window but keeps the URIs of each call, so a
// test can wait for the list to fill and compare it.
class FileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shownItems;
public slots:
    void ShowItems(const QStringList& uris, const QString&) { shownItems += uris; }
};

// A session bus of this test's own, so that tests running side by side never share the
// desktop's service names.
class PrivateBus {
public:
    // The nofork option keeps the daemon a direct child, so the destructor's kill reaches it, and
    // print-address=1 writes the bus address to standard output, where it is read as one line. If
    // the daemon does not start or prints nothing in time, address_ stays empty. The constructor
    // reports nothing; SetUp checks the connections instead.
    PrivateBus() {
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        if (daemon_.waitForStarted(5000) && waitUntil([this] { return daemon_.canReadLine(); }))
            address_ = QString::fromUtf8(daemon_.readLine().trimmed());
    }
    // Qt keeps named connections in a registry for the whole process, and connecting under a known
    // name returns the old connection. Each test uses the same names again, so they must be
    // dropped here, or the next test would get a connection to a daemon that is gone.
    ~PrivateBus() {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished(3000);
    }
    QDBusConnection connect(const QString& name) {
        names_.append(name);
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

// The signal carries the identity of whichever connection is passed in, so a test can send the
// same message as the notification service or as a different program. Sending only queues the
// message, so callers poll for its effect.
void sendSignal(QDBusConnection& bus, const char* member, const QVariantList& arguments) {
    QDBusMessage signal =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                   QStringLiteral("org.freedesktop.Notifications"), QLatin1String(member));
    signal.setArguments(arguments);
    bus.send(signal);
}

// Puts both ends of the conversation in one process: the program talks over appBus, while the
// desktop's two services answer on a second connection to the same private bus. Calls and signals
// really cross the bus and are handled on the test's thread, so nothing arrives until the event
// loop runs. That is why the tests poll with waitUntil after each step.
class Notifications : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // half-built bus.
        ASSERT_TRUE(service.isConnected() && appBus.isConnected()) << "needs dbus-daemon";
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        // Each object's slots are exported under the interface named in its class's Q_CLASSINFO.
        // Callers find them by service name, path and interface together, so all three must agree.
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &desktop,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &files,
                                           QDBusConnection::ExportAllSlots));
        // The space in the name is useful: the notification must show it as it is, while the file
        // manager must receive it as %20. The file is left empty, since only its existence counts
        // here.
        exported = f.home.path() + QStringLiteral("/Exported video.mp4");
        QFile out(exported);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    // Everything comes from the shell fixture except the bus, which is swapped so that the shell
    // calls the services registered in SetUp.
    app::ShellServices services() {
        app::ShellServices s = f.services();
        s.bus = appBus;
        return s;
    }

    // Posts the export notification and waits for the service's id.
    uint postExport(DesktopNotifications& notifications) {
        // The spy has to be listening before the post, or a quick answer could be missed. On a
        // timeout the result is 0, which callers must check before they use the id.
        QSignalSpy posted(&notifications, &DesktopNotifications::posted);
        app::postExportCompletedNotification(notifications, exported);
        if (!waitUntil([&] { return posted.count() == 1; })) return 0;
        return posted.at(0).at(0).toUInt();
    }

    test::ShellFixture f;
    // Declared ahead of the two connections because their initialisers call it, and so destroyed
    // after them.
    PrivateBus bus;
    QDBusConnection appBus = bus.connect(QStringLiteral("zavoro"));
    QDBusConnection service = bus.connect(QStringLiteral("desktop-services"));
    DesktopServices desktop;
    FileManager files;
    QString exported;
};

TEST_F(Notifications, ExportCompletedShowsTheFileNameAndItsClickRevealsTheFile) {
    // Declared before the app, which is given a pointer to it, so that the app is destroyed first.
    DesktopNotifications notifications(appBus);
    app::ShellServices services = this->services();
    services.notifications = &notifications;
    app::ZavoroApp app(std::move(services));
    app.launch();

    const uint id = postExport(notifications);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(desktop.shown.size(), 1);
    EXPECT_EQ(desktop.shown[0].summary, QStringLiteral("Export Completed"));
    EXPECT_EQ(desktop.shown[0].body, QStringLiteral("Exported video.mp4"));
    EXPECT_TRUE(desktop.shown[0].actions.contains(QStringLiteral("default")));
    EXPECT_TRUE(desktop.shown[0].hints.contains(QStringLiteral("sound-name")));

    // The click goes the way back: the signal reaches notifications, the app turns it into a
    // reveal, and the file manager receives ShowItems.
    sendSignal(service, "ActionInvoked", {id, QStringLiteral("default")});
    ASSERT_TRUE(waitUntil([&] { return !files.shownItems.isEmpty(); }));
    EXPECT_EQ(files.shownItems, QStringList{QUrl::fromLocalFile(exported).toString(QUrl::FullyEncoded)});
    // A click uses up the notification, so no entry is left waiting for it.
    EXPECT_EQ(notifications.pendingCount(), 0);
}

TEST_F(Notifications, OnlyTheServiceThatShowedTheNotificationCanClickIt) {
    DesktopNotifications notifications(appBus);
    QSignalSpy activated(&notifications, &DesktopNotifications::activated);
    const uint id = postExport(notifications);
    ASSERT_NE(id, 0u);

    // This connection does not own the notification service's name, so its signal must be ignored
    // although the id is right.
    QDBusConnection other = bus.connect(QStringLiteral("another-program"));
    sendSignal(other, "ActionInvoked", {id, QStringLiteral("default")});
    // The right sender with an unknown id: if the post got 7, this click names 107.
    sendSignal(service, "ActionInvoked", {id + 100, QStringLiteral("default")}); // never posted
    // The real click comes last; nothing before it may count.
    sendSignal(service, "ActionInvoked", {id, QStringLiteral("default")});
    ASSERT_TRUE(waitUntil([&] { return activated.count() >= 1; }));
    // Signals from two connections may arrive in either order, so one more spell of events lets a
    // wrongly accepted click show up before the count is checked.
    letEventsRunFor(50);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toMap().value(QStringLiteral("exportedFilePath")).toString(), exported);
}

TEST_F(Notifications, AClosedNotificationIsForgotten) {
    DesktopNotifications notifications(appBus);
    QSignalSpy activated(&notifications, &DesktopNotifications::activated);
    const uint id = postExport(notifications);
    ASSERT_EQ(notifications.pendingCount(), 1);
    sendSignal(service, "NotificationClosed", {id, 2u});
    // The entry must be gone before the click is sent; the click then carries an id that was valid
    // a moment ago and has to find nothing.
    ASSERT_TRUE(waitUntil([&] { return notifications.pendingCount() == 0; }));
    sendSignal(service, "ActionInvoked", {id, QStringLiteral("default")});
    letEventsRunFor(50);
    EXPECT_EQ(activated.count(), 0);
}

TEST_F(Notifications, AClickRevealsNothingWithoutAnExistingExportedFile) {
    app::ZavoroApp app(services());
    app.launch();
    QSignalSpy revealed(&app, &app::ZavoroApp::revealingFile);
    const QVariantMap nothing[] = {
        {},                                                                     // no user information
        {{QStringLiteral("exportedFilePath"), 42}},                             // not a string
        {{QStringLiteral("exportedFilePath"), exported + QStringLiteral("x")}}, // moved or deleted
        {{QStringLiteral("path"), exported}},                                   // another key
    };
    // None of these calls is checked by itself. The valid click after them is the marker: once its
    // file has been shown, a count of exactly 1 proves that the four before it revealed nothing.
    for (const QVariantMap& userInfo : nothing)
        app.notificationClicked(userInfo);
    app.notificationClicked({{QStringLiteral("exportedFilePath"), exported}});
    EXPECT_EQ(revealed.count(), 0) << "revealed on a later turn";
    ASSERT_TRUE(waitUntil([&] { return !files.shownItems.isEmpty(); }));
    ASSERT_EQ(revealed.count(), 1);
    EXPECT_EQ(revealed.at(0).at(0).toString(), exported);
}

} // namespace
} // namespace zavoro

#include "NotificationsTest.moc"
