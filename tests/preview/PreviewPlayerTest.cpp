#include "preview/PreviewPlayer.h"
#include "PreviewFixtures.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

using namespace zavoro;
using namespace zavoro::preview;

namespace {

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds or `ms` pass.
template <class F> bool runUntil(F done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        runFor(10);
    return done();
}

class Player : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        mainPath = test::makeTimedVideo(*dir, "main.mkv", 4.0, 60, true);
    }
    static void TearDownTestSuite() { delete dir; }
    void SetUp() override {
        ASSERT_FALSE(mainPath.isEmpty());
        PreviewBuildInputs in;
        in.mainVideoURL = QUrl::fromLocalFile(mainPath);
        auto r = PreviewCompositionBuilder::buildComposition(in);
        ASSERT_TRUE(r);
        build = *r;
        // the compositor's step, noting which source frame of track 1 each composed time used
        auto compose = compositorFrameStep(build);
        step = [this, compose](double t, const std::map<std::int32_t, platform::av::VideoFrame>& frames) {
            {
                std::lock_guard lock(m);
                auto it = frames.find(1);
                sourceFrames.emplace_back(t, it == frames.end() ? -1 : test::frameIndexOf(it->second));
            }
            return compose(t, frames);
        };
    }
    static inline QTemporaryDir* dir = nullptr;
    static inline QString mainPath;
    PreviewBuildResult build;
    preview::FrameStep step;
    std::mutex m;
    std::vector<std::pair<double, int>> sourceFrames;
};

} // namespace

TEST_F(Player, PlaysSeeksAndPausesOnTheAudioClock) {
    PreviewPlayer player;
    std::vector<std::pair<double, double>> shown; // (frame time, clock when shown)
    std::vector<double> playheads;
    QString silent;
    QObject::connect(&player, &PreviewPlayer::frameChanged,
                     [&](double t) { shown.emplace_back(t, player.currentTime()); });
    QObject::connect(&player, &PreviewPlayer::playheadChanged, [&](double t) { playheads.push_back(t); });
    QObject::connect(&player, &PreviewPlayer::playingSilently, [&](const QString& why) { silent = why; });
    player.setBuild(build, 0, step);
    EXPECT_TRUE(player.hasSound()) << "the test services provide a null sink";
    ASSERT_TRUE(runUntil([&] { return !player.currentFrame().isNull(); }, 5000)); // the first frame, paused
    EXPECT_EQ(player.currentFrame().size(), build.videoComposition.renderSize);
    runFor(2500); // the null sink takes about 2 s to start its first stream

    QElapsedTimer wall;
    shown.clear();
    player.play();
    wall.start();
    runFor(2000);
    const double clock = player.currentTime();
    const double elapsed = wall.elapsed() / 1000.0;
    EXPECT_NEAR(clock, elapsed, 0.25); // the sound clock runs with real time
    ASSERT_GT(shown.size(), 30u);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GT(shown[i].first, shown[i - 1].first);
        EXPECT_NEAR(shown[i].second, shown[i].first, 0.15) << "a frame shown far from its time";
    }
    // the playhead arrives about every 0.03 s and follows the clock
    ASSERT_GT(playheads.size(), 30u);
    EXPECT_NEAR(playheads.back(), clock, 0.1);
    const auto stats = player.statistics();
    EXPECT_GT(stats.delivered, 40);
    EXPECT_LE(stats.late, 6);

    // a frame-exact seek while playing, then a pause
    player.seek(0.5);
    EXPECT_NEAR(player.currentTime(), 0.5, 0.02);
    runFor(600);
    player.pause();
    const double paused = player.currentTime();
    EXPECT_NEAR(paused, 1.1, 0.25);
    EXPECT_EQ(playheads.back(), paused) << "the pause says where it stopped";
    runFor(300);
    EXPECT_DOUBLE_EQ(player.currentTime(), paused);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NEAR(player.currentFrameTime(), std::floor(paused * 30 + 1e-9) / 30, 1e-9)
        << "the picture is the frame of the time the player stopped at";

    // seeking while paused shows the frame of the grid at or before the time
    player.seek(1.234);
    ASSERT_TRUE(runUntil([&] { return std::abs(player.currentFrameTime() - 37.0 / 30) < 1e-9; }, 3000));
    {
        std::lock_guard lock(m);
        for (auto [t, index] : sourceFrames)
            EXPECT_EQ(index, int(std::floor(t * 10 + 1e-6))) << t;
    }
    EXPECT_TRUE(silent.isEmpty()) << silent.toStdString();
}

TEST_F(Player, EndsAtTheEndAndPlaysSilentlyAtAnotherRate) {
    PreviewPlayer player;
    int ended = 0;
    QString silent;
    QObject::connect(&player, &PreviewPlayer::playbackEnded, [&] { ++ended; });
    QObject::connect(&player, &PreviewPlayer::playingSilently, [&](const QString& why) { silent = why; });
    player.setBuild(build, 3.0, step);
    player.setRate(2.0);
    player.play();
    ASSERT_TRUE(runUntil([&] { return ended > 0; }, 3000));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NEAR(player.currentTime(), player.duration(), 1e-9);
    EXPECT_FALSE(silent.isEmpty());
}

TEST_F(Player, WithoutSoundServerPlaysSilentlyOnTheSystemClock) {
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/zavoro-no-server");
    PreviewPlayer player;
    int told = 0;
    QObject::connect(&player, &PreviewPlayer::playingSilently, [&](const QString&) { ++told; });
    player.setBuild(build, 0, step);
    if (saved.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", saved);
    EXPECT_FALSE(player.hasSound());
    QElapsedTimer wall;
    player.play();
    // the clock starts once the first frame is queued, then runs with real time
    ASSERT_TRUE(runUntil([&] { return player.currentTime() > 0; }, 5000));
    const double start = player.currentTime();
    wall.start();
    runFor(1000);
    EXPECT_NEAR(player.currentTime() - start, wall.elapsed() / 1000.0, 0.1);
    EXPECT_GT(player.statistics().delivered, 15);
    player.pause();
    player.play();
    runFor(100);
    EXPECT_EQ(told, 1);
}

// Play after a pause goes on from the frame shown: the shown frame is not composed again, and the
// frames composed ahead before the pause are kept (no frame is composed twice, so nothing is sought
// again), while a move (the play from the end) starts over.
TEST_F(Player, PlayAfterAPauseGoesOnWithoutComposingAgain) {
    PreviewPlayer player;
    player.setBuild(build, 0, step);
    player.seek(1.0);
    ASSERT_TRUE(runUntil([&] { return std::abs(player.currentFrameTime() - 1.0) < 1e-9; }, 5000));
    {
        std::lock_guard lock(m);
        sourceFrames.clear();
    }
    const auto composed = [&] {
        std::lock_guard lock(m);
        return sourceFrames.size();
    };
    for (int round = 0; round < 3; ++round) {
        // Each round plays on until a few frames are composed, however busy the machine is.
        const std::size_t before = composed();
        player.play();
        ASSERT_TRUE(runUntil([&] { return composed() >= before + 4; }, 20000)) << "round " << round;
        player.pause();
        runFor(100);
    }
    std::lock_guard lock(m);
    ASSERT_GT(sourceFrames.size(), 10u);
    EXPECT_NEAR(sourceFrames.front().first, 31.0 / 30, 1e-9) << "the shown frame was composed again";
    for (std::size_t i = 1; i < sourceFrames.size(); ++i)
        EXPECT_GT(sourceFrames[i].first, sourceFrames[i - 1].first) << "composed again after a pause: " << i;
    for (auto [t, index] : sourceFrames)
        EXPECT_EQ(index, int(std::floor(t * 10 + 1e-6))) << t;
}

// While playing, the clock holds at the start until the first frame is queued, on the sound clock
// and on the system clock alike, so a slow first frame makes no later frame late.
TEST_F(Player, ClockStartsOnlyOnceTheFirstFrameIsQueued) {
    for (const bool withSound : {false, true}) {
        SCOPED_TRACE(withSound ? "sound clock" : "system clock");
        const QByteArray saved = qgetenv("PULSE_SERVER");
        if (!withSound) qputenv("PULSE_SERVER", "unix:/nonexistent/zavoro-no-server");
        std::mutex gateMutex;
        std::condition_variable gate;
        bool armed = false, entered = false, open = false;
        preview::FrameStep slowFirst =
            [&, inner = step](double t, const std::map<std::int32_t, platform::av::VideoFrame>& frames) {
                {
                    std::unique_lock lock(gateMutex);
                    if (armed) {
                        armed = false;
                        entered = true;
                        gate.notify_all();
                        gate.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
                    }
                }
                return inner(t, frames);
            };
        PreviewPlayer player;
        player.setBuild(build, 0.5, slowFirst);
        if (saved.isEmpty())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", saved);
        ASSERT_EQ(player.hasSound(), withSound);
        ASSERT_TRUE(runUntil([&] { return !player.currentFrame().isNull(); }, 5000));
        if (withSound) runFor(2500); // the null sink takes about 2 s to start its first stream
        {
            std::lock_guard lock(gateMutex);
            armed = true;
        }
        player.play();
        {
            std::unique_lock lock(gateMutex);
            ASSERT_TRUE(gate.wait_for(lock, std::chrono::seconds(5), [&] { return entered; }));
        }
        runFor(400); // the first frame to queue is still being composed
        EXPECT_DOUBLE_EQ(player.currentTime(), 0.5) << "the clock ran before a frame was queued";
        {
            std::lock_guard lock(gateMutex);
            open = true;
            gate.notify_all();
        }
        EXPECT_TRUE(runUntil([&] { return player.currentTime() > 0.6; }, 5000)) << "the clock never started";
        player.pause();
    }
}
