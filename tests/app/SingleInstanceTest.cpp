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
std::future<app::SingleInstance::Outcome> laterStart(const QString& socket, QStringList arguments) {
    // Socket and arguments are captured by value because the thread outlives this call. The
    // instance is made inside the thread, since a QObject belongs to the thread that creates it
    // and its blocking socket calls must run there.
    return std::async(std::launch::async, [socket, arguments] {
        app::SingleInstance later(socket);
        return later.start(arguments);
    });
}

template <class T> bool finished(std::future<T>& f) {
    // Asks the future with a zero timeout while this thread's event loop keeps turning. Calling
    // get() straight away would block the very thread in which the running instance has to answer,
    // and the later start would wait for a reply that cannot come.
    return waitUntil([&] { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
}

class SingleInstanceTest : public ::testing::Test {
protected:
    // Must stay above socket, which is initialised from its path. A fresh folder for each test
    // also keeps the socket apart from that of an instance the user may have running.
    QTemporaryDir runtime;
    QString socket = runtime.path() + QStringLiteral("/zavoro-instance");
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsCallbackUrlToTheRunningInstance) {
    app::SingleInstance running(socket);
    QSignalSpy received(&running, &app::SingleInstance::argumentsReceived);
    const auto role = running.start({});
    ASSERT_EQ(role.role, app::SingleInstance::Role::running) << role.problem.toStdString();
    // The mask keeps just the group's and the others' read and write bits, and none may be left:
    // mode 0600 passes, while 0660 would leave ReadGroup and WriteGroup.
    EXPECT_EQ(QFileInfo(socket).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFileDevice::Permissions{})
        << "only the owner may open the socket";

    const QString url = QStringLiteral("zavoro://auth/callback#access_token=aaa&refresh_token=bbb");
    auto later = laterStart(socket, {url});
    ASSERT_TRUE(finished(later));
    const auto laterRole = later.get();
    EXPECT_EQ(laterRole.role, app::SingleInstance::Role::handedOff) << laterRole.problem.toStdString();
    EXPECT_EQ(laterRole.leftOut, 0);
    // The later start can finish before this side has emitted its signal, so the count is waited
    // for and not read at once.
    ASSERT_TRUE(waitUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{url});

    auto reopen = laterStart(socket, {});
    ASSERT_TRUE(finished(reopen));
    EXPECT_EQ(reopen.get().role, app::SingleInstance::Role::handedOff);
    ASSERT_TRUE(waitUntil([&] { return received.count() == 2; }));
    EXPECT_TRUE(received.at(1).at(0).toStringList().isEmpty()) << "a start without arguments: reopen";
}

TEST_F(SingleInstanceTest, AConnectionFromAnotherUserIsRefused) {
    app::SingleInstance running(socket);
    // The peer connects from this same process and so carries getuid(); allowing only the next
    // user id makes it a stranger without a second account. It is set before start(), so no
    // connection is judged by the default.
    running.setAllowedUser(getuid() + 1); // this process now counts as another user
    QSignalSpy received(&running, &app::SingleInstance::argumentsReceived);
    QSignalSpy refused(&running, &app::SingleInstance::peerRefused);
    ASSERT_EQ(running.start({}).role, app::SingleInstance::Role::running);

    auto later = laterStart(socket, {QStringLiteral("zavoro://auth/callback?token=x")});
    ASSERT_TRUE(finished(later));
    const auto role = later.get();
    EXPECT_EQ(role.role, app::SingleInstance::Role::refused)
        << "a refused start neither hands over nor takes the socket, and never runs beside the instance";
    EXPECT_FALSE(role.problem.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return refused.count() == 1; }));
    // Read after the refusal has been seen, when the connection has been dealt with; before that,
    // a count of 0 would prove nothing.
    EXPECT_EQ(received.count(), 0);
    // The refused start must leave the file in place, or further starts could no longer reach the
    // running instance.
    EXPECT_TRUE(QFileInfo::exists(socket));
}

TEST_F(SingleInstanceTest, AStaleSocketOfACrashedInstanceIsReplaced) {
    {
        app::SingleInstance crashed(socket);
        ASSERT_EQ(crashed.start({}).role, app::SingleInstance::Role::running);
    }
    // A socket file nobody listens on, as a killed instance leaves it.
    ASSERT_TRUE(QFile(socket + QStringLiteral(".stale")).open(QIODevice::WriteOnly));
    // Uses the same path as the instance whose scope has just ended, and must become the running
    // one with no problem to report.
    app::SingleInstance next(socket);
    const auto role = next.start({});
    EXPECT_EQ(role.role, app::SingleInstance::Role::running);
    EXPECT_TRUE(role.problem.isEmpty()) << role.problem.toStdString();
}

TEST_F(SingleInstanceTest, MalformedMessagesAreDropped) {
    app::SingleInstance running(socket);
    QSignalSpy received(&running, &app::SingleInstance::argumentsReceived);
    ASSERT_EQ(running.start({}).role, app::SingleInstance::Role::running);
    // Three messages end in a newline but are not a list of strings: an object, a list of numbers
    // and plain text. The fourth is 70 * 1024 = 71680 bytes with no newline at all.
    for (const QByteArray& message : {QByteArray("{\"not\":\"a list\"}\n"), QByteArray("[1, 2]\n"),
                                      QByteArray("not json\n"), QByteArray(70 * 1024, 'x')}) {
        auto sent = std::async(std::launch::async, [this, message] {
            // A bare socket instead of a SingleInstance, which would only send well-formed
            // messages. It lives in the sending thread, as its blocking waits need.
            QLocalSocket peer;
            peer.connectToServer(socket);
            if (!peer.waitForConnected(3000)) return false;
            peer.write(message);
            peer.waitForBytesWritten(3000);
            peer.waitForReadyRead(1000);
            // "ok" with a newline is the reply to an accepted message. With no reply within the
            // second, readAll() is empty and the comparison gives false as well.
            return peer.readAll() == "ok\n";
        });
        ASSERT_TRUE(finished(sent));
        EXPECT_FALSE(sent.get()) << message.left(20).toStdString();
    }
    EXPECT_EQ(received.count(), 0);
}

TEST_F(SingleInstanceTest, AnAddressOverTheMessageLimitIsLeftOutAndTheRestHandedOver) {
    app::SingleInstance running(socket);
    QSignalSpy received(&running, &app::SingleInstance::argumentsReceived);
    ASSERT_EQ(running.start({}).role, app::SingleInstance::Role::running);

    // The filler alone is as long as the whole limit, one byte for each letter, so with the 36
    // characters before it the address is too long whatever value the limit has.
    const QString tooLong = QStringLiteral("zavoro://auth/callback#access_token=") +
                            QString(int(app::SingleInstance::maxMessageBytes), u'a');
    const QString callback = QStringLiteral("zavoro://auth/callback#access_token=aaa");
    struct Case {
        const char* name;
        QStringList arguments;
        QStringList handed;
    };
    const Case cases[] = {
        {"the address alone: the start is a reopen", {tooLong}, {}},
        {"beside another address", {callback, tooLong}, {callback}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spy counts over the whole test; without this the second case would start at 1 and
        // its wait would end before its own message came.
        received.clear();
        auto later = laterStart(socket, c.arguments);
        ASSERT_TRUE(finished(later));
        const auto outcome = later.get();
        EXPECT_EQ(outcome.role, app::SingleInstance::Role::handedOff) << outcome.problem.toStdString();
        EXPECT_EQ(outcome.leftOut, 1);
        EXPECT_TRUE(outcome.problem.contains(QStringLiteral("too long"))) << outcome.problem.toStdString();
        // The problem text may be shown or logged, and the address carries a token, so it may say
        // that something was too long but not quote it.
        EXPECT_FALSE(outcome.problem.contains(QStringLiteral("access_token"))) << "arguments are never told";
        ASSERT_TRUE(waitUntil([&] { return received.count() == 1; }));
        EXPECT_EQ(received.at(0).at(0).toStringList(), c.handed);
    }
    // Checks the limit on the message itself: message() has to drop the long address before
    // sending, not leave that to the receiver.
    EXPECT_LE(app::SingleInstance::message({tooLong}).size(), app::SingleInstance::maxMessageBytes);
}

} // namespace
} // namespace zavoro
