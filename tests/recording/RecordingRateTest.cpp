// A screen recording on a machine whose encoder cannot make the rate asked, through the real
// recorders: the rate is chosen before the first picture from what the encoder was measured to
// make here (measured at the first recording and kept in the preferences), the user is told,
// and the project's measured rate is what the file holds.

#include "DesktopSchemas.h"
#include "RealRecorders.h"

#include "core/Threads.h"

#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// The name the recorders keep the encoder's pace under, for the coordinator's recording.
QString paceName(int fps) {
    capture::ScreenRecorderService::Output o;
    o.fps = fps;
    o.codec = capture::VideoCodecType::hevc();
    return capture::ScreenRecorderService::encoderPaceName(o);
}

void prepare(std::optional<double> pace) {
    core::UserDefaults defaults(core::UserDefaults::defaultFilePath());
    services::AppSettingsStore settings(defaults);
    settings.setRecordingCountdown(0);
    settings.setShowCursor(false);
    if (pace) settings.setRecordingEncoderPace(paceName(30), core::threads::allowedCpuCount(), *pace);
}

project::ProjectPtr recordFor(RealRecorders& r, int ms) {
    r.recordDisplay(false, false);
    if (!waitUntil([&] { return r.coordinator->isRecording(); }, 30000)) return nullptr;
    const project::ProjectPtr project = r.coordinator->currentProject();
    letEventsRunFor(ms);
    r.coordinator->stopRecording();
    if (!waitUntil(
            [&] {
                return r.coordinator->recordingState().kind == recording::RecordingState::Kind::completed;
            },
            60000))
        return nullptr;
    return project;
}

// The encoder's measurement as the program runs it, held back until the test lets it go, so
// the test sees where a start stands meanwhile. A watchdog lets it go after half a minute: a
// start that waited for it on the GUI thread then returns, late, instead of hanging the test.
class HeldMeasurement {
public:
    HeldMeasurement()
        : watchdog_([this] {
              std::unique_lock lock(mutex_);
              if (!wake_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; }))
                  released_ = true;
              wake_.notify_all();
          }) {}
    ~HeldMeasurement() {
        release();
        watchdog_.join();
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        wake_.notify_all();
    }
    bool released() {
        std::lock_guard lock(mutex_);
        return released_;
    }
    bool begun() const { return begun_; }
    recording::ScreenRecorderAdapter::MeasurePace measure() {
        return [this](const capture::ScreenRecorderService::Output& o) {
            begun_ = true;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return released_; });
            }
            return capture::ScreenRecorderService::measureEncoderPace(o);
        };
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    std::atomic<bool> begun_{false};
    std::thread watchdog_;
};

} // namespace

TEST(RecordingRate, AFirstRecordingWithoutACountdownWaitsForTheMeasurementOffTheGuiThread) {
    ScopedXdgHome home;
    DesktopSchemas schemas(home.path());
    prepare(std::nullopt); // no countdown, nothing measured yet
    HeldMeasurement held;
    RealRecorders r(project::ProjectRepository::Loading::now, held.measure());
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
    ticking.start(5);
    r.recordDisplay(false, false);
    EXPECT_FALSE(held.released()) << "the start returned only once the measurement had finished";
    ASSERT_TRUE(waitUntil([&] { return held.begun(); }, 30000));
    // While the encoder is measured, the interface goes on, and nothing is recorded yet: the
    // recording's rate is chosen before its first picture.
    const int before = ticks;
    EXPECT_TRUE(waitUntil([&] { return ticks >= before + 3; }, 30000)) << "the GUI thread is held";
    EXPECT_TRUE(r.coordinator->isStarting());
    EXPECT_FALSE(r.coordinator->isRecording());
    held.release();
    ASSERT_TRUE(waitUntil([&] { return r.coordinator->isRecording(); }, 30000));
    EXPECT_TRUE(r.settings.recordingEncoderPace(paceName(30), core::threads::allowedCpuCount()))
        << "the measurement is kept";
    letEventsRunFor(500);
    r.coordinator->stopRecording();
    EXPECT_TRUE(waitUntil(
        [&] { return r.coordinator->recordingState().kind == recording::RecordingState::Kind::completed; },
        60000));
}

TEST(RecordingRate, AStartCancelledWhileTheEncoderIsMeasuredRecordsNothingAndKeepsTheMeasurement) {
    ScopedXdgHome home;
    DesktopSchemas schemas(home.path());
    prepare(std::nullopt);
    HeldMeasurement held;
    RealRecorders r(project::ProjectRepository::Loading::now, held.measure());
    r.recordDisplay(false, false);
    ASSERT_TRUE(waitUntil([&] { return held.begun(); }, 30000));
    r.coordinator->cancelRecording();
    held.release();
    ASSERT_TRUE(waitUntil([&] { return !r.coordinator->isStarting(); }, 30000));
    EXPECT_FALSE(r.coordinator->isRecording());
    EXPECT_EQ(r.coordinator->recordingState().kind, recording::RecordingState::Kind::idle);
    EXPECT_TRUE(r.repository.projects().isEmpty()) << "the start's project is removed";
    EXPECT_TRUE(r.settings.recordingEncoderPace(paceName(30), core::threads::allowedCpuCount()));
}

TEST(RecordingRate, AMachineTooSlowForTheRateAskedRecordsFewerEvenlyAndSaysSo) {
    ScopedXdgHome home;
    DesktopSchemas schemas(home.path());
    // Measured here before: the encoder makes 6.5 pictures a second, so 30 asked become 5.
    prepare(6.5);
    RealRecorders r;
    QStringList told;
    QObject::connect(r.coordinator.get(), &recording::RecordingCoordinator::recordingWarned,
                     [&](const QString& message) { told << message; });
    const project::ProjectPtr project = recordFor(r, 3000);
    ASSERT_TRUE(project);
    ASSERT_FALSE(told.isEmpty()) << "the user is told";
    EXPECT_EQ(told.front(), QStringLiteral("This computer cannot record 30 frames a second: recording at 5"));
    ASSERT_TRUE(waitUntil([&] { return project->actualRecordedFPS() > 0; }, 20000)) << "no rate measured";
    EXPECT_LE(project->actualRecordedFPS(), 5.5) << "the file holds 5 pictures a second";
}

// A measurement taken at a busy moment does not hold every later recording low: one that
// lowers the rate asked is taken again at a start an hour or more after it (or when it has no
// time, as kept by an older version), before the first picture. One that keeps the rate, or one
// taken lately, serves as it is.
TEST(RecordingRate, AMeasurementThatLowersTheRateIsTakenAgainOnceItIsAnHourOld) {
    struct Case {
        const char* name;
        double pace;
        std::optional<qint64> secondsAgo; // none: kept without its time
        bool measuredAgain;
    };
    const Case cases[] = {
        {"lowering, two hours old", 6.5, 7200, true},
        {"lowering, kept without its time", 6.5, std::nullopt, true},
        {"lowering, a minute old", 6.5, 60, false},
        {"keeping the rate, two hours old", 1000.0, 7200, false},
    };
    const int cores = core::threads::allowedCpuCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedXdgHome home;
        DesktopSchemas schemas(home.path());
        prepare(std::nullopt);
        const QDateTime measuredAt = QDateTime::currentDateTimeUtc().addSecs(-c.secondsAgo.value_or(7200));
        {
            core::UserDefaults defaults(core::UserDefaults::defaultFilePath());
            services::AppSettingsStore settings(defaults);
            settings.setRecordingEncoderPace(paceName(30), cores, c.pace, measuredAt);
            if (!c.secondsAgo) {
                nlohmann::json kept = *defaults.value(services::preference_keys::recordingEncoderPace);
                kept.erase("measuredAt");
                defaults.set(services::preference_keys::recordingEncoderPace, kept);
            }
        }
        std::atomic<int> measured{0};
        RealRecorders r(project::ProjectRepository::Loading::now,
                        [&](const capture::ScreenRecorderService::Output& o) {
                            ++measured;
                            return capture::ScreenRecorderService::measureEncoderPace(o);
                        });
        ASSERT_TRUE(recordFor(r, 300));
        EXPECT_EQ(measured, c.measuredAgain ? 1 : 0);
        const std::optional<QDateTime> at = r.settings.recordingEncoderPaceMeasuredAt(paceName(30), cores);
        ASSERT_TRUE(at) << "the measurement's time is kept";
        if (c.measuredAgain)
            EXPECT_GT(*at, QDateTime::currentDateTimeUtc().addSecs(-600)) << "the new measurement is kept";
        else
            EXPECT_EQ(at->toSecsSinceEpoch(), measuredAt.toSecsSinceEpoch());
    }
}

TEST(RecordingRate, TheFirstRecordingMeasuresTheEncoderAndKeepsWhatItMakes) {
    ScopedXdgHome home;
    DesktopSchemas schemas(home.path());
    prepare(std::nullopt);
    {
        // A measurement on another number of CPUs is not this machine's.
        core::UserDefaults defaults(core::UserDefaults::defaultFilePath());
        services::AppSettingsStore settings(defaults);
        settings.setRecordingEncoderPace(paceName(30), core::threads::allowedCpuCount() + 1, 1.0);
    }
    RealRecorders r;
    ASSERT_TRUE(recordFor(r, 500));
    const std::optional<double> kept =
        r.settings.recordingEncoderPace(paceName(30), core::threads::allowedCpuCount());
    ASSERT_TRUE(kept) << "the measurement is kept with the preferences";
    EXPECT_GT(*kept, 1.0);
    EXPECT_FALSE(r.settings.recordingEncoderPace(paceName(30), core::threads::allowedCpuCount() + 1));
    // Kept in the preferences file itself, for the next start of the program.
    core::UserDefaults reread(core::UserDefaults::defaultFilePath());
    services::AppSettingsStore again(reread);
    EXPECT_EQ(again.recordingEncoderPace(paceName(30), core::threads::allowedCpuCount()), kept);
}
