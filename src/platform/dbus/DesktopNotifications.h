#pragma once
// User notifications through the desktop's notification service (org.freedesktop.Notifications
// on the session bus), with a click handled by the application.
//
// What a notification carries for its click (its user information) stays in this process: it is
// kept by the id the service gave the notification, and a click hands back exactly what was
// posted, never anything read from the bus. Only signals sent by the connection that answered
// the post count; another program sending ActionInvoked for the same id is ignored. Calls never
// wait for the service: the post's answer arrives later on the GUI thread.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <map>

namespace zavoro::platform::dbus {

class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    static constexpr const char* serviceName = "org.freedesktop.Notifications";
    static constexpr const char* objectPath = "/org/freedesktop/Notifications";

    explicit DesktopNotifications(QDBusConnection bus, QObject* parent = nullptr);

    // Shows a notification (with the desktop's sound unless `withSound` is false); a click on
    // it (or on its "Show" action) emits activated() with `userInfo`.
    void post(const QString& title, const QString& body, const QVariantMap& userInfo, bool withSound = true);

    // Notifications still waiting for a click.
    int pendingCount() const { return int(pending_.size()); }

signals:
    void posted(uint id);
    void postFailed(const QString& error);
    void activated(const QVariantMap& userInfo);

private slots:
    void actionInvoked(uint id, const QString& actionKey, const QDBusMessage& message);
    void notificationClosed(uint id, uint reason, const QDBusMessage& message);

private:
    struct Pending {
        QString sender; // the unique bus name that answered the post
        QVariantMap userInfo;
        quint64 order = 0;
    };
    // The pending notification `id` when `message` comes from the connection that posted it.
    std::map<uint, Pending>::iterator fromPoster(uint id, const QDBusMessage& message);

    QDBusConnection bus_;
    std::map<uint, Pending> pending_;
    quint64 posts_ = 0;
};

// Shows the file selected in the desktop's file manager (org.freedesktop.FileManager1), or, when
// no file manager answers, opens its folder. Does not wait.
void revealFile(QDBusConnection bus, const QString& path);

} // namespace zavoro::platform::dbus
