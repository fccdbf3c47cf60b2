// A display recording under Xvfb through the coordinator with the real screen recorder and
// the real countdown window; the camera and microphone are stand-ins.

#include "recording/CoordinatorFixture.h"

#include "recording/CaptureAdapters.h"
#include "recording/RecordedMedia.h"
#include "ui/recording/RecordingCountdownController.h"

#include "capture/ScreenRecorderService.h"
#include "platform/x11/Screens.h"

using namespace zavoro;
using namespace zavoro::test;
using Kind = RecordingState::Kind;

namespace {

struct EndToEnd : CoordinatorFixture {
    std::unique_ptr<ScreenRecorderService> service;
    std::unique_ptr<ScreenRecorderAdapter> realScreen;
    RecordingCountdownController realCountdown;

    void SetUp() override {
        CoordinatorFixture::SetUp();
        auto desktop = platform::x11::readDesktop();
        if (!desktop || desktop->displays.empty()) GTEST_SKIP() << "no X display";
        const auto& primary = desktop->displays.front();
        display = {primary.id, primary.name, QSizeF(primary.geometry.size()), QRectF(primary.geometry), true};
        settings.setRecordSystemAudio(true);
        service = std::make_unique<ScreenRecorderService>(settings);
        realScreen = std::make_unique<ScreenRecorderAdapter>(*service);
        DependencyContainer c;
        c.screenRecorder = realScreen.get();
        c.cameraRecorder = &camera;
        c.microphoneRecorder = &microphone;
        c.mouseTracker = &mouse;
        c.cursorTracker = &cursor;
        c.devices = &devices;
        c.settings = &settings;
        c.analytics = &analytics;
        c.thumbnails = &thumbnails;
        c.systemElements = &systemElements;
        c.countdown = &realCountdown;
        c.statusItem = &statusItem;
        coordinator = std::make_unique<RecordingCoordinator>(c);
        coordinator->setRepository(&repository);
    }
};

} // namespace

TEST_F(EndToEnd, ADisplayRecordingWithACountdownAndAPauseLeavesAPlayableProject) {
    settings.setRecordingCountdown(1);
    recordDisplay(false, true);
    EXPECT_TRUE(waitUntil([&] { return realCountdown.panel() != nullptr; }, 2000));
    ASSERT_TRUE(waitFor(Kind::recording));
    EXPECT_FALSE(realCountdown.panel());
    const ProjectPtr project = coordinator->currentProject();
    pass(1.2);
    coordinator->pauseRecording();
    pass(1.5);
    coordinator->resumeRecording();
    pass(1.2);
    coordinator->stopRecording();
    ASSERT_TRUE(waitFor(Kind::completed, 60000)) << coordinator->recordingState().message.toStdString();

    const QDir folder(project->folder());
    for (const char* name : {"project.json", "main.mov", "microphone.m4a", "zooms.json", "thumbnail.jpg"})
        EXPECT_TRUE(QFileInfo(folder.filePath(QString::fromLatin1(name))).isFile()) << name;
    const double seconds = probedDuration(folder.filePath(QStringLiteral("main.mov")));
    EXPECT_GT(seconds, 1.8);
    EXPECT_LT(seconds, 3.4); // without the 1.5 s pause
    EXPECT_TRUE(recorded_media::isUsable(folder.filePath(QStringLiteral("main.mov"))));
    ASSERT_TRUE(project->microphoneStartOffset().has_value()); // lined up with the screen
    ProjectRepository reloaded;
    ASSERT_EQ(reloaded.projects().size(), 1);
    EXPECT_TRUE(reloaded.projects().front()->isComplete());
    EXPECT_EQ(reloaded.projects().front()->mainVideoPath(), QStringLiteral("main.mov"));
}

TEST_F(EndToEnd, AnUnknownDisplayFailsCleanlyAndAValidStartThenRecords) {
    settings.setShowCursor(true);
    DisplayInfo unknown = display;
    unknown.id = 0x7fffff;
    coordinator->startDisplayRecording(unknown, true, 30, false, false, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitFor(Kind::failed));
    EXPECT_EQ(coordinator->recordingState().message, "Display not found");
    EXPECT_EQ(projectFolders(), 0);
    EXPECT_TRUE(repository.projects().isEmpty());
    EXPECT_FALSE(mouse.tracking);
    EXPECT_FALSE(cursor.tracking);
    EXPECT_FALSE(service->isRecording());

    recordDisplay();
    ASSERT_TRUE(waitFor(Kind::recording));
    pass(1.0);
    coordinator->stopRecording();
    ASSERT_TRUE(waitFor(Kind::completed, 60000));
    EXPECT_TRUE(recorded_media::isUsable(coordinator->currentProject()->mainVideoURL().value()));
}
