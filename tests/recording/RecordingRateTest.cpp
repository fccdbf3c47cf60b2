// A screen recording on a machine whose encoder cannot make the rate asked, through the real
// recorders: the rate is chosen before the first picture from what the encoder was measured to
// make here (measured at the first recording and kept in the preferences), the user is told,
// and the project's measured rate is what the file holds.

#include "DesktopSchemas.h"
#include "RealRecorders.h"

#include "core/Threads.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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

} // namespace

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
