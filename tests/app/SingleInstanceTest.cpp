// One instance per user over a local socket: a later start hands its arguments over.

#include "app/SingleInstance.h"

#include "support/TempDir.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <unistd.h>

namespace zavoro {
namespace {

using test::waitUntil;

// A later start runs in its own thread, as it would in its own process: it blocks on the socket
// while the running instance answers from this thread's event loop.
std::future<Expected<SingleInstance::Role, QString>> laterStart(const QString& socket, QStringList arguments) {
    return std::async(std::launch::async, [socket, arguments] {
        SingleInstance later(socket);
        return later.start(arguments);
    });
}

template <class T> bool finished(std::future<T>& f) {
    return waitUntil([&] { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
}

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir runtime;
    QString socket = runtime.path() + QStringLiteral("/zavoro-instance");
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsCallbackUrlToTheRunningInstance) {
    SingleInstance running(socket);
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);
    auto role = running.start({});
    ASSERT_TRUE(role) << role.error().toStdString();
    EXPECT_EQ(*role, SingleInstance::Role::running);
    EXPECT_EQ(QFileInfo(socket).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup |
                                                 QFile::WriteGroup),
              QFileDevice::Permissions{})
        << "only the owner may open the socket";

    const QString url = QStringLiteral("zavoro://auth/callback#access_token=aaa&refresh_token=bbb");
    auto later = laterStart(socket, {url});
    ASSERT_TRUE(finished(later));
    auto laterRole = later.get();
    ASSERT_TRUE(laterRole) << laterRole.error().toStdString();
    EXPECT_EQ(*laterRole, SingleInstance::Role::handedOff);
    ASSERT_TRUE(waitUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{url});

    auto reopen = laterStart(socket, {});
    ASSERT_TRUE(finished(reopen));
    EXPECT_EQ(*reopen.get(), SingleInstance::Role::handedOff);
    ASSERT_TRUE(waitUntil([&] { return received.count() == 2; }));
    EXPECT_TRUE(received.at(1).at(0).toStringList().isEmpty()) << "a start without arguments: reopen";
}

TEST_F(SingleInstanceTest, AConnectionFromAnotherUserIsRefused) {
    SingleInstance running(socket);
    running.setAllowedUser(getuid() + 1); // this process now counts as another user
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);
    QSignalSpy refused(&running, &SingleInstance::peerRefused);
    ASSERT_TRUE(running.start({}));

    auto later = laterStart(socket, {QStringLiteral("zavoro://auth/callback?token=x")});
    ASSERT_TRUE(finished(later));
    auto role = later.get();
    EXPECT_FALSE(role) << "a refused start neither hands over nor takes the socket";
    ASSERT_TRUE(waitUntil([&] { return refused.count() == 1; }));
    EXPECT_EQ(received.count(), 0);
    EXPECT_TRUE(QFileInfo::exists(socket));
}

TEST_F(SingleInstanceTest, AStaleSocketOfACrashedInstanceIsReplaced) {
    {
        SingleInstance crashed(socket);
        ASSERT_TRUE(crashed.start({}));
    }
    // A socket file nobody listens on, as a killed instance leaves it.
    ASSERT_TRUE(QFile(socket + QStringLiteral(".stale")).open(QIODevice::WriteOnly));
    SingleInstance next(socket);
    auto role = next.start({});
    ASSERT_TRUE(role);
    EXPECT_EQ(*role, SingleInstance::Role::running);
}

TEST_F(SingleInstanceTest, MalformedMessagesAreDropped) {
    SingleInstance running(socket);
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);
    ASSERT_TRUE(running.start({}));
    for (const QByteArray& message : {QByteArray("{\"not\":\"a list\"}\n"), QByteArray("[1, 2]\n"),
                                      QByteArray("not json\n"), QByteArray(70 * 1024, 'x')}) {
        auto sent = std::async(std::launch::async, [this, message] {
            QLocalSocket peer;
            peer.connectToServer(socket);
            if (!peer.waitForConnected(3000)) return false;
            peer.write(message);
            peer.waitForBytesWritten(3000);
            peer.waitForReadyRead(1000);
            return peer.readAll() == "ok\n";
        });
        ASSERT_TRUE(finished(sent));
        EXPECT_FALSE(sent.get()) << message.left(20).toStdString();
    }
    EXPECT_EQ(received.count(), 0);
}

} // namespace
} // namespace zavoro
