/*
 * Makes one process the receiver of the arguments of later starts. start() builds the message,
 * takes a lock file and tries to hand the message over; only when nothing answers the connection
 * does it listen itself. On the receiving side accept() checks each peer's user id and read()
 * parses one line, answers it and emits the arguments. The sender blocks on its socket without an
 * event loop, while the receiver is driven by signals.
 */
#include "app/SingleInstance.h"

#include "core/Log.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

namespace zavoro::app {

namespace {
constexpr qint64 kMaxMessage = SingleInstance::maxMessageBytes;
// Applies to each wait separately (lock, connect, write, answer), so a start can block for longer
// than 3 seconds in total.
constexpr int kHandOffTimeoutMs = 3000;
constexpr int kPeerTimeoutMs = 5000;

// Asks the kernel who is at the other end, so the answer does not depend on anything the peer
// sends. No value means the query failed, which accept() treats like a foreign user.
std::optional<uid_t> peerUid(const QLocalSocket* socket) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}
} // namespace

QString SingleInstance::defaultSocketPath() {
    // Qt makes the fallback folder (when $XDG_RUNTIME_DIR is unset) private to the user.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/zavoro-instance");
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)), allowedUid_(getuid()) {}

SingleInstance::~SingleInstance() = default;

// The lock is a local object, held until this returns. A second start therefore waits until the
// first one listens or gives up, and its own handOff then meets the finished result.
SingleInstance::Outcome SingleInstance::start(const QStringList& arguments) {
    int leftOut = 0;
    const QByteArray handed = message(arguments, &leftOut);
    // Two starts at once: the lock makes one of them listen and the other hand over. A lock held
    // past the wait belongs to a start still under way, which becomes the instance or hands
    // over itself; a lock that cannot be made at all (an unwritable folder) holds nobody back.
    QLockFile lock(socketPath_ + QStringLiteral(".lock"));
    if (!lock.tryLock(kHandOffTimeoutMs) && lock.error() == QLockFile::LockFailedError)
        return {Role::refused, 0, QStringLiteral("Another start of Zavoro did not finish")};
    switch (handOff(handed)) {
    case HandOff::delivered: {
        if (leftOut == 0) return {Role::handedOff, 0, {}};
        const QString what =
            leftOut == 1 ? QStringLiteral("An address too long to hand to the running Zavoro")
                         : QStringLiteral("%1 addresses too long to hand to the running Zavoro").arg(leftOut);
        // With two arguments left out this reads "2 addresses too long to hand to the running
        // Zavoro (at most 64 KiB) were left out"; 64 is 65536 / 1024.
        const QString problem =
            what + QStringLiteral(" (at most %1 KiB) %2 left out")
                       .arg(kMaxMessage / 1024)
                       .arg(leftOut == 1 ? QStringLiteral("was") : QStringLiteral("were"));
        return {Role::handedOff, leftOut, problem};
    }
    case HandOff::refused:
        // Someone listens but did not take the arguments: never take its socket away, and never
        // run beside it.
        return {Role::refused, 0, QStringLiteral("A running Zavoro did not accept this start")};
    case HandOff::noInstance:
        break;
    }

    QLocalServer::removeServer(socketPath_); // a socket left by a crashed instance
    server_ = new QLocalServer(this);
    // Has to come before listen(), which creates the socket file with these access rights.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        const QString error = server_->errorString();
        delete server_;
        server_ = nullptr;
        // Still running: the process carries on without a server, and the problem text is the only
        // sign of it.
        return {Role::running, 0, QStringLiteral("Zavoro could not listen for later starts: ") + error};
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return {Role::running, 0, {}};
}

// Each round serialises the whole list again, because quotes, escapes and UTF-8 make the size
// differ from the string lengths. With one argument of 70000 letters and one of 10, the first
// round is over 65536 bytes and drops the long one; the second gives 15 bytes, newline included,
// and leftOut is 1. An empty list ends the loop as "[]" and a newline.
QByteArray SingleInstance::message(QStringList arguments, int* leftOut) {
    int dropped = 0;
    for (;;) {
        QByteArray line = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
        line += '\n';
        if (line.size() <= kMaxMessage || arguments.isEmpty()) {
            if (leftOut) *leftOut = dropped;
            return line;
        }
        const auto longest =
            std::max_element(arguments.begin(), arguments.end(),
                             [](const QString& a, const QString& b) { return a.size() < b.size(); });
        arguments.erase(longest);
        ++dropped;
    }
}

// Failing to connect means noInstance, and start() may then listen. Once connected, every other
// failure is refused: a timeout, a peer that closes without answering, or an answer other than
// "ok".
SingleInstance::HandOff SingleInstance::handOff(const QByteArray& message) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kHandOffTimeoutMs)) return HandOff::noInstance;
    socket.write(message);
    if (!socket.waitForBytesWritten(kHandOffTimeoutMs)) return HandOff::refused;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(kHandOffTimeoutMs)) return HandOff::refused;
    return socket.readLine() == "ok\n" ? HandOff::delivered : HandOff::refused;
}

void SingleInstance::accept() {
    // One newConnection signal can stand for several waiting connections, so the queue is emptied
    // each time.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto uid = peerUid(socket);
        if (!uid || *uid != allowedUid_) {
            core::logLine(QStringLiteral("[SingleInstance] Refused a connection from another user"));
            socket->abort();
            socket->deleteLater();
            emit peerRefused();
            continue;
        }
        // A peer that never finishes its message is dropped.
        QTimer::singleShot(kPeerTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // The message may have arrived before readyRead was connected, and no further signal would
        // then announce it.
        read(socket);
    }
}

// Runs again whenever data arrives. An unfinished line stays in the socket's buffer until its
// newline comes, unless more than kMaxMessage bytes pile up without one.
void SingleInstance::read(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxMessage) socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxMessage + 1);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        socket->abort();
        return;
    }
    QStringList arguments;
    for (const QJsonValue& value : document.array()) {
        // One element that is not a string rejects the whole message; nothing has been emitted by
        // then, and the sender gets no "ok".
        if (!value.isString()) {
            socket->abort();
            return;
        }
        arguments.append(value.toString());
    }
    // The answer is sent before the signal, so slow work in a connected slot does not use up the
    // sender's wait.
    socket->write("ok\n");
    socket->flush();
    socket->disconnectFromServer();
    emit argumentsReceived(arguments);
}

} // namespace zavoro::app
