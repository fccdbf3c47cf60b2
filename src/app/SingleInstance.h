#pragma once
// One running Zavoro per user. The first start listens on a local socket in the user's runtime
// folder ($XDG_RUNTIME_DIR); a later start connects, hands over its arguments (a callback URL
// among them) and quits. The socket file is readable by its owner only, and the running
// instance also checks every peer's user id and drops a connection from anyone else.
//
// A start that finds a running instance never becomes a second one: it hands over what fits
// into one message (an argument too long for it is left out, and the start says so) or, when
// the running instance does not take the message, says that and quits all the same.
//
// Wire format, one message per connection: the arguments as a UTF-8 JSON array of strings and
// a newline (at most maxMessageBytes, the newline included); the running instance answers
// "ok\n" once it took them. Arguments are never logged: a callback URL carries sign-in tokens.

#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace zavoro::app {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxMessageBytes = 64 * 1024;

    enum class Role {
        handedOff, // a running instance took the arguments (those that fit): this process quits
        refused,   // an instance runs (or another start is under way) but took nothing: quit too
        running,   // no instance ran: this process is the one
    };
    struct Outcome {
        Role role = Role::running;
        // handedOff: the arguments left out as too long; every other role: 0.
        int leftOut = 0;
        // Why not all went well, for the log (never an argument itself): what was left out,
        // why the running instance took nothing, or why later starts cannot reach this one.
        QString problem;
    };

    // <runtime folder>/zavoro-instance
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Who may hand arguments over; this process's own user unless set.
    void setAllowedUser(uid_t uid) { allowedUid_ = uid; }

    // Hands `arguments` to the running instance when there is one; otherwise starts listening
    // and becomes it (running, also when it could not listen: the problem says why).
    Outcome start(const QStringList& arguments);

    // The arguments as one message, leaving out the longest ones until it fits; `leftOut`
    // counts those.
    static QByteArray message(QStringList arguments, int* leftOut = nullptr);

signals:
    // A later start handed these over; empty when it was started without arguments.
    void argumentsReceived(const QStringList& arguments);
    // A connection from another user was dropped.
    void peerRefused();

private:
    enum class HandOff { noInstance, delivered, refused };
    HandOff handOff(const QByteArray& message);
    void accept();
    void read(QLocalSocket* socket);

    QString socketPath_;
    uid_t allowedUid_;
    QLocalServer* server_ = nullptr;
};

} // namespace zavoro::app
