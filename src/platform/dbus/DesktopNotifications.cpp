/*
 * Posts notifications over D-Bus and matches later signals from the service to what was posted.
 * The service's reply to a post supplies the id under which the user information and the replier's
 * bus name go into `pending_`; nothing can be matched before that reply. Both signal slots look an
 * entry up through `fromPoster()`, and a click or a close removes it, so one post leads to at most
 * one activation. `revealFile()` stands apart from this state and falls back to opening the folder
 * when its call fails.
 */
#include "platform/dbus/DesktopNotifications.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace zavoro::platform::dbus {

namespace {
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr int kMaxPending = 50; // the oldest unclicked notifications are forgotten beyond this
const QString kDefaultAction = QStringLiteral("default");
} // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    // Qt delivers these only from the current owner of the service name; fromPoster() also
    // holds each signal to the connection that answered that notification's post.
    bus_.connect(QLatin1String(serviceName), QLatin1String(objectPath), QLatin1String(kInterface),
                 QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString, QDBusMessage)));
    bus_.connect(QLatin1String(serviceName), QLatin1String(objectPath), QLatin1String(kInterface),
                 QStringLiteral("NotificationClosed"), this,
                 SLOT(notificationClosed(uint, uint, QDBusMessage)));
}

void DesktopNotifications::post(const QString& title, const QString& body, const QVariantMap& userInfo,
                                bool withSound) {
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(serviceName), QLatin1String(objectPath),
                                                       QLatin1String(kInterface), QStringLiteral("Notify"));
    QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("zavoro")}};
    if (withSound) hints.insert(QStringLiteral("sound-name"), QStringLiteral("complete"));
    // The order and the exact D-Bus types form the method's signature, hence the explicit `uint`
    // and `int`. Zero replaces no earlier notification, and -1 leaves the expiry to the service.
    // Actions are key and label pairs: here the key "default" has the label "Show".
    call << QStringLiteral("Zavoro") << uint(0) << QString() << title << body
         << QStringList{kDefaultAction, QStringLiteral("Show")} << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    // `this` as the context drops the handler if the object dies first; `userInfo` is captured by
    // value because `post()` returns before the reply.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, userInfo](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            emit postFailed(reply.error().message());
            return;
        }
        const uint id = reply.value();
        // An id the service gives out again overwrites its old entry and counts as the newest.
        pending_[id] = Pending{reply.reply().service(), userInfo, ++posts_};
        while (int(pending_.size()) > kMaxPending) {
            auto oldest = pending_.begin();
            // The map is sorted by id, not by age, so the lowest `order` has to be searched for:
            // with orders 1 to 51 stored, the entry with order 1 goes.
            for (auto it = pending_.begin(); it != pending_.end(); ++it)
                if (it->second.order < oldest->second.order) oldest = it;
            pending_.erase(oldest);
        }
        emit posted(id);
    });
}

std::map<uint, DesktopNotifications::Pending>::iterator
DesktopNotifications::fromPoster(uint id, const QDBusMessage& message) {
    auto it = pending_.find(id);
    // An entry without a recorded sender matches nothing, not even a message whose own sender is
    // empty.
    if (it == pending_.end() || it->second.sender.isEmpty() || message.service() != it->second.sender)
        return pending_.end();
    return it;
}

void DesktopNotifications::actionInvoked(uint id, const QString& actionKey, const QDBusMessage& message) {
    auto it = fromPoster(id, message);
    if (it == pending_.end()) return;
    if (actionKey != kDefaultAction && actionKey != QLatin1String("Show")) return;
    // Copied before the erase, which destroys the entry; erasing before the emit means a receiver
    // already sees the notification gone.
    const QVariantMap userInfo = it->second.userInfo;
    pending_.erase(it);
    emit activated(userInfo);
}

void DesktopNotifications::notificationClosed(uint id, uint, const QDBusMessage& message) {
    auto it = fromPoster(id, message);
    if (it != pending_.end()) pending_.erase(it);
}

void revealFile(QDBusConnection bus, const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The method takes URIs, so a space in the path travels as %20.
    call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)} << QString();
    // The watcher has no parent, so the handler must delete it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    const QString folder = QFileInfo(absolute).absolutePath();
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (w->isError()) QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
}

} // namespace zavoro::platform::dbus
