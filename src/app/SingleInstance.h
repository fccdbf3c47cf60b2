#pragma once
// One running Zavoro per user. The first start listens on a local socket in the user's runtime
// folder ($XDG_RUNTIME_DIR); a later start connects, hands over its arguments (a callback URL
// among them) and quits. The socket file is readable by its owner only, and the running
// instance also checks every peer's user id and drops a connection from anyone else.
//
// Wire format, one message per connection: the arguments as a UTF-8 JSON array of strings and
// a newline (at most 64 KiB); the running instance answers "ok\n" once it took them.
// Arguments are never logged: a callback URL carries sign-in tokens.

#include "core/Expected.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace zavoro {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { handedOff, running };

    // <runtime folder>/zavoro-instance
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Who may hand arguments over; this process's own user unless set.
    void setAllowedUser(uid_t uid) { allowedUid_ = uid; }

    // Hands `arguments` to the running instance when there is one (handedOff: this process
    // should quit); otherwise starts listening and becomes it (running). An error says why
    // neither worked, also when a running instance did not take the arguments.
    Expected<Role, QString> start(const QStringList& arguments);

signals:
    // A later start handed these over; empty when it was started without arguments.
    void argumentsReceived(const QStringList& arguments);
    // A connection from another user was dropped.
    void peerRefused();

private:
    enum class HandOff { noInstance, delivered, refused };
    HandOff handOff(const QStringList& arguments);
    void accept();
    void read(QLocalSocket* socket);

    QString socketPath_;
    uid_t allowedUid_;
    QLocalServer* server_ = nullptr;
};

} // namespace zavoro
