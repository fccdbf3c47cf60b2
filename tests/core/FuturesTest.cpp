// Continuing a future on an object's thread: the continuation gets the result on that thread and
// gives its own; a cancelled or failed future passes that on; and an object destroyed while its
// worker finishes takes the continuation with it, however the two meet.

#include "core/Futures.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <stdexcept>

using zavoro::core::thenOn;

namespace {

template <typename T> void waitFinished(const QFuture<T>& future) {
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <typename T> T waitedResult(QFuture<T> future) {
    waitFinished(future);
    return future.result();
}

// Keeps the thread busy for a while, in a way the compiler cannot leave out.
volatile int sink = 0;
void busyFor(int steps) {
    for (int k = 0; k < steps; ++k)
        sink = k;
}

} // namespace

TEST(Futures, TheContinuationGetsTheResultOnItsObjectsThreadAndGivesItsOwn) {
    QObject context;
    QThread* ranOn = nullptr;
    QFuture<int> worked = QtConcurrent::run([] { return 20; });
    QFuture<QString> continued = thenOn(worked, &context, [&](int n) {
        ranOn = QThread::currentThread();
        return QString::number(n + 1);
    });
    EXPECT_EQ(waitedResult(continued), QStringLiteral("21"));
    EXPECT_EQ(ranOn, context.thread());

    // A finished future continues too, and a void one on either side.
    bool ran = false;
    QFuture<void> plain = thenOn(QtFuture::makeReadyFuture(), &context, [&] { ran = true; });
    EXPECT_FALSE(ran) << "the continuation waits for the event loop, as Qt's does";
    waitFinished(plain);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(plain.isCanceled());
}

TEST(Futures, ACancelledOrFailedFuturePassesThatOn) {
    QObject context;
    bool ran = false;

    QPromise<int> never;
    never.start();
    QFuture<int> cancelled = never.future();
    QFuture<void> afterCancel = thenOn(cancelled, &context, [&](int) { ran = true; });
    cancelled.cancel();
    never.finish();
    waitFinished(afterCancel);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(afterCancel.isCanceled());

    QPromise<int> failed;
    failed.start();
    failed.setException(std::make_exception_ptr(std::runtime_error("disk gone")));
    failed.finish();
    QFuture<int> failing = failed.future();
    QFuture<int> afterFailure = thenOn(failing, &context, [&](int n) {
        ran = true;
        return n;
    });
    waitFinished(afterFailure);
    EXPECT_FALSE(ran);
    EXPECT_THROW(afterFailure.waitForFinished(), std::runtime_error);

    QFuture<void> throwing =
        thenOn(QtFuture::makeReadyFuture(7), &context, [](int) { throw std::runtime_error("cannot write"); });
    waitFinished(throwing);
    EXPECT_THROW(throwing.waitForFinished(), std::runtime_error);
}

// Objects destroyed just before, while and just after their workers finish, thousands of times:
// nothing crashes, no continuation runs for an object that is gone, and every continued future
// ends (cancelled when its object went first). Every other object lives until the event loop has
// run, so continuations run too.
TEST(Futures, AnObjectDestroyedWhileItsWorkerFinishesTakesTheContinuationWithIt) {
    constexpr int count = 20000;
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    std::vector<char> alive(count, 0);
    std::vector<std::pair<int, QObject*>> later;
    int ranForAGoneObject = 0, ran = 0;
    std::vector<QFuture<void>> continued;
    for (int i = 0; i < count; ++i) {
        auto* context = new QObject;
        alive[i] = 1;
        const int spin = (i * 37) % 3000;
        QFuture<int> worked = QtConcurrent::run(&pool, [spin] {
            busyFor(spin);
            return spin;
        });
        continued.push_back(thenOn(worked, context, [&, i](int) {
            if (!alive[i]) ++ranForAGoneObject;
            ++ran;
        }));
        busyFor(1500);
        if (i % 2) {
            alive[i] = 0;
            delete context;
        } else {
            later.emplace_back(i, context);
        }
        if (i % 50 == 49) {
            pool.waitForDone();
            QCoreApplication::processEvents();
            for (const auto& [index, object] : later) {
                alive[index] = 0;
                delete object;
            }
            later.clear();
        }
    }
    QCoreApplication::processEvents();
    int cancelled = 0;
    for (const QFuture<void>& f : continued) {
        EXPECT_TRUE(f.isFinished());
        cancelled += f.isCanceled() ? 1 : 0;
    }
    EXPECT_EQ(ranForAGoneObject, 0);
    EXPECT_GE(ran, count / 2 - 100) << "the objects that lived got their results";
    EXPECT_EQ(cancelled + ran, count) << "each continuation either ran or was cancelled";
}
