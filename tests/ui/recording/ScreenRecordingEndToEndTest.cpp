// A display recording under Xvfb through the coordinator with the real screen recorder, the
// countdown window, the microphone recorder (the null sink's monitor under the test
// services) and the pointer trackers driven by xdotool; the camera is a stand-in, as there
// is no camera here.

#include "recording/CoordinatorFixture.h"

#include "capture/CaptureFixtures.h"
#include "export/VideoExportService.h"

#include "recording/CaptureAdapters.h"
#include "recording/RecordedMedia.h"
#include "ui/recording/RecordingCountdownController.h"

#include "capture/CursorTracker.h"
#include "capture/MicrophoneRecorderService.h"
#include "capture/MouseTracker.h"
#include "capture/ScreenRecorderService.h"
#include "platform/x11/Screens.h"

using namespace zavoro;
using namespace zavoro::test;
using Kind = zavoro::recording::RecordingState::Kind;

namespace {

// Real services stand behind adapters that refer to them, so each service is declared before its
// adapter: it is built first and destroyed last. The screen recorder and its adapter are pointers
// because SetUp makes them only once a display is found.
struct EndToEnd : CoordinatorFixture {
    std::unique_ptr<zavoro::capture::ScreenRecorderService> service;
    std::unique_ptr<zavoro::recording::ScreenRecorderAdapter> realScreen;
    zavoro::ui::recording::RecordingCountdownController realCountdown;
    zavoro::capture::MicrophoneRecorderService micService;
    zavoro::recording::MicrophoneRecorderAdapter realMicrophone{micService};
    const QString nullSinkMonitor = QStringLiteral("zavoro_null.monitor");
    zavoro::capture::MouseTracker mouseService;
    zavoro::recording::MouseTrackerAdapter realMouse{mouseService};
    zavoro::capture::CursorTracker cursorService;
    zavoro::recording::CursorTrackerAdapter realCursor{cursorService};

    void SetUp() override {
        CoordinatorFixture::SetUp();
        auto desktop = platform::x11::readDesktop();
        // A skip in SetUp also keeps the test's body from running, so the tests below can count on
        // a display and a coordinator.
        if (!desktop || desktop->displays.empty()) GTEST_SKIP() << "no X display";
        const auto& primary = desktop->displays.front();
        // The first display listed is the one recorded; its geometry becomes the frame that the
        // click's bounds are compared with later.
        display = {primary.id, primary.name, QSizeF(primary.geometry.size()), QRectF(primary.geometry), true};
        // The export test needs this, since its tone reaches the recording through the system
        // audio.
        settings.setRecordSystemAudio(true);
        service = std::make_unique<zavoro::capture::ScreenRecorderService>();
        realScreen = std::make_unique<zavoro::recording::ScreenRecorderAdapter>(*service, settings);
        // The base's set of dependencies is the starting point, and what is not replaced below
        // stays as the base made it. The coordinator is made last, from the finished set.
        zavoro::recording::DependencyContainer c = container();
        c.screenRecorder = realScreen.get();
        c.countdown = &realCountdown;
        c.microphoneRecorder = &realMicrophone;
        c.mouseTracker = &realMouse;
        c.cursorTracker = &realCursor;
        makeCoordinator(c);
    }
};

} // namespace

TEST_F(EndToEnd, ADisplayRecordingWithACountdownAndAPauseLeavesAPlayableProject) {
    // A countdown of one second is long enough for its panel to be seen before the recording
    // begins.
    settings.setRecordingCountdown(1);
    settings.setShowCursor(true);
    coordinator->startDisplayRecording(display, true, 30, false, true, std::nullopt, nullSinkMonitor);
    EXPECT_TRUE(waitUntil([&] { return realCountdown.panel() != nullptr; }, 2000));
    ASSERT_TRUE(waitFor(Kind::recording));
    EXPECT_FALSE(realCountdown.panel());
    // The project is kept from here on, as its folder is looked into after the recording has
    // completed.
    const zavoro::project::ProjectPtr project = coordinator->currentProject();
    EXPECT_TRUE(mouseService.isTracking());
    EXPECT_TRUE(cursorService.isTracking());
    // execute() returns only when xdotool has finished, so the click falls into the first recorded
    // stretch and not into the pause.
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300"),
                       QStringLiteral("click"), QStringLiteral("1")});
    // Two stretches of 1.2 s around a pause of 1.5 s: about 2.4 s should be in the file, against
    // 3.9 s if the pause were recorded. The bounds of 1.8 and 3.4 tell the two apart.
    pass(1.2);
    coordinator->pauseRecording();
    pass(1.5);
    coordinator->resumeRecording();
    pass(1.2);
    coordinator->stopRecording();
    // Completion comes after the files are written, hence the long wait; the coordinator's message
    // explains a failure.
    ASSERT_TRUE(waitFor(Kind::completed, 60000)) << coordinator->recordingState().message.toStdString();

    const QDir folder(project->folder());
    for (const char* name :
         {"project.json", "main.mov", "microphone.m4a", "cursor.json", "zooms.json", "thumbnail.jpg"})
        EXPECT_TRUE(QFileInfo(folder.filePath(QString::fromLatin1(name))).isFile()) << name;
    const double seconds = probedDuration(folder.filePath(QStringLiteral("main.mov")));
    EXPECT_GT(seconds, 1.8);
    EXPECT_LT(seconds, 3.4); // without the 1.5 s pause
    EXPECT_TRUE(zavoro::recording::recorded_media::isUsable(folder.filePath(QStringLiteral("main.mov"))));
    // The click reached zooms.json, tied to the recorded display.
    auto zooms = zavoro::project::readZoomDataFile(folder.filePath(QStringLiteral("zooms.json")));
    // Both layers of the result must hold a value before the double dereference below.
    ASSERT_TRUE(zooms && zooms->has_value());
    // Without this flag the loop would pass with no click in the file at all.
    bool clicked = false;
    for (const zavoro::project::MagicZoomEvent& e : (*zooms)->cursorEvents)
        if (e.type == zavoro::project::MagicZoomEvent::EventType::leftClick) {
            clicked = true;
            EXPECT_EQ(QRectF(e.boundsX, e.boundsY, e.boundsWidth, e.boundsHeight), display.frame);
        }
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(mouseService.isTracking());
    EXPECT_FALSE(cursorService.isTracking());
    // The microphone lines up with the screen: same start instant, same pause left out.
    ASSERT_TRUE(project->microphoneStartOffset().has_value());
    EXPECT_NEAR(*project->microphoneStartOffset(), 0.0, 1e-6);
    // The tolerance of 0.6 s is well under the pause of 1.5 s, so a microphone that ran on through
    // the pause would fail here.
    EXPECT_NEAR(probedDuration(folder.filePath(QStringLiteral("microphone.m4a"))), seconds, 0.6);
    // A second repository, made after the recording, has to find the project from what was stored.
    zavoro::project::ProjectRepository reloaded;
    ASSERT_EQ(reloaded.projects().size(), 1);
    EXPECT_TRUE(reloaded.projects().front()->isComplete());
    EXPECT_EQ(reloaded.projects().front()->mainVideoPath(), QStringLiteral("main.mov"));
}

TEST_F(EndToEnd, AnUnknownDisplayFailsCleanlyAndAValidStartThenRecords) {
    // The cursor is shown as in the test above, where both trackers ran, so finding them idle
    // after the failure means something.
    settings.setShowCursor(true);
    zavoro::recording::DisplayInfo unknown = display;
    // The copy differs from the real display in its id alone, so the refusal rests on that id.
    unknown.id = 0x7fffff;
    coordinator->startDisplayRecording(unknown, true, 30, false, false, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitFor(Kind::failed));
    EXPECT_EQ(coordinator->recordingState().message, "Display not found");
    // A failed start leaves nothing behind: no folder, no project in the list, no tracker or
    // recorder running.
    EXPECT_EQ(projectFolders(), 0);
    EXPECT_TRUE(repository.projects().isEmpty());
    EXPECT_FALSE(mouseService.isTracking());
    EXPECT_FALSE(cursorService.isTracking());
    EXPECT_FALSE(service->isRecording());

    // The same coordinator is used again, which shows that the failed state does not block the
    // next start.
    recordDisplay();
    ASSERT_TRUE(waitFor(Kind::recording));
    pass(1.0);
    coordinator->stopRecording();
    ASSERT_TRUE(waitFor(Kind::completed, 60000));
    EXPECT_TRUE(
        zavoro::recording::recorded_media::isUsable(coordinator->currentProject()->mainVideoURL().value()));
}

// What the recorder made is what the export reads: a recording with a tone in the system
// audio exports to an MP4 that holds the picture and that tone.
TEST_F(EndToEnd, ARecordedProjectExportsWithPictureAndSound) {
    settings.setRecordingCountdown(0);
    // The tone starts before the recording and lasts as long as this object at most; 1700 is the
    // pitch looked for in the export.
    TonePlayer tone(8, 1700);
    // No microphone is passed, so the tone can only have come in through the system audio.
    coordinator->startDisplayRecording(display, true, 30, false, false, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitFor(Kind::recording));
    const zavoro::project::ProjectPtr project = coordinator->currentProject();
    pass(2.5);
    coordinator->stopRecording();
    ASSERT_TRUE(waitFor(Kind::completed, 60000)) << coordinator->recordingState().message.toStdString();

    const QDir folder(project->folder());
    exporting::ExportContextInputs in;
    in.mainVideoURL = folder.filePath(QStringLiteral("main.mov"));
    // The length is probed from the file, as the real recording need not last exactly the 2.5 s
    // waited.
    in.duration = probedDuration(in.mainVideoURL);
    exporting::ExportConfiguration config;
    config.outputURL = home.path() + QStringLiteral("/exported.mp4");
    config.quality = exporting::ExportQuality::sd720p;
    config.frameRate = 30;
    exporting::VideoExportService exporter;
    // Without graphics acceleration the test does not depend on the machine's GPU.
    exporter.setUseGraphicsAcceleration(false);
    const exporting::ExportResult exported = exporter.run(exporting::ExportContext::make(in), config);
    // The checks below dereference the result, so a failed export has to end the test here.
    ASSERT_TRUE(exported) << exported.error().description().toStdString();
    EXPECT_FALSE(exported->withoutAudio);
    EXPECT_NEAR(probedDuration(exported->url), in.duration, 0.5);
    EXPECT_FALSE(frameAt(exported->url, in.duration / 2).isNull()) << "the picture decodes";
    // Half a second is left out at each end, where sound may be cut or missing; a 2.5 s recording
    // is measured from 0.5 to 2.0 s.
    EXPECT_GT(toneAmplitude(exported->url, 1700, 0.5, in.duration - 0.5), 0.02)
        << "the recorded tone is heard";
}
