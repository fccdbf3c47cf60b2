/*
 * Drives the fixture's screen-recording coordinator through whole recordings and checks the state
 * it reports, the files in the project folder, the stored project and the named events it sends.
 * Starts, stops and cancels finish later than the calls that ask for them, so the tests wait for a
 * state before they look at results. A completed recording stays current for about two seconds,
 * then the coordinator turns idle and lets go of its project. Whatever is needed after that is
 * taken beforehand. A second repository is used wherever the question is what reached the disk.
 */
#include "CoordinatorFixture.h"

#include "recording/RecordedMedia.h"

#include "capture/ScreenCoordinates.h"
#include "core/Files.h"
#include "project/ZoomData.h"

#include <QDir>

#include <future>

using namespace zavoro;
using namespace zavoro::test;
using Kind = zavoro::recording::RecordingState::Kind;

namespace {

// A cursor track whose four clicks must yield just two events, one left and one right. Times are
// in milliseconds and positions are fractions of the recorded bounds, so 0.25 on a display 1920
// wide is 480.
timeline::CursorRecording twoClicks() {
    timeline::CursorRecording t;
    t.moves = {{"0", 100, 0.25, 0.5, {}}, {"0", 500, 0.75, 0.25, {}}};
    // The clicks carry positions of their own that differ from the moves. An event placed by the
    // click would land at 0.9 * 1920 = 1728 instead of 480, so the checks can tell which position
    // was used.
    t.clicks = {{"0", 1, 50, true, {}, 0.1, 0.1},  // before any move: no event
                {"0", 1, 200, true, {}, 0.9, 0.9}, // at the first move
                {"0", 1, 250, false, {}, 0.9, 0.9},
                {"0", 2, 600, true, {}, 0.0, 0.0}};
    return t;
}

} // namespace

TEST_F(CoordinatorFixture, ADisplayRecordingPausedAndResumedLeavesACompleteProjectFolder) {
    settings.setRecordingCountdown(1);
    settings.setShowCursor(true);
    settings.setHideDock(true);
    cursor.track = twoClicks();
    bool completedCalled = false;
    coordinator->setOnRecordingCompleted([&](const zavoro::project::ProjectPtr&) { completedCalled = true; });

    recordDisplay(/*camera=*/true, /*mic=*/true);
    ASSERT_TRUE(waitFor(Kind::recording));
    EXPECT_EQ(countdown.asked, std::vector<int>{1});
    EXPECT_EQ(cursor.bounds, display.frame);
    // The dock setting is changed for the length of the recording. It must read "true" again once
    // the recording is completed, or the user's desktop would stay altered.
    EXPECT_EQ(DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("dock-fixed")), "false");
    const zavoro::project::ProjectPtr project = coordinator->currentProject();
    ASSERT_TRUE(project);
    EXPECT_EQ(project->cameraVideoPath(), QStringLiteral("camera.mov"));
    EXPECT_EQ(project->microphoneAudioPath(), QStringLiteral("microphone.m4a"));

    pass(1.0);
    coordinator->pauseRecording();
    EXPECT_EQ(kind(), Kind::paused);
    pass(1.5);
    coordinator->resumeRecording();
    pass(1.0);
    coordinator->stopRecording();
    ASSERT_TRUE(waitFor(Kind::completed));
    EXPECT_TRUE(completedCalled);
    EXPECT_FALSE(coordinator->isRecording());

    // Camera and microphone got the same pause and resume times.
    EXPECT_EQ(camera.pauses, microphone.pauses);
    // Equal pause and resume times keep the camera and microphone files in step with each other
    // after the gap.
    EXPECT_EQ(camera.resumes, microphone.resumes);

    const QDir folder(project->folder());
    for (const char* name : {"project.json", "main.mov", "camera.mov", "microphone.m4a", "cursor.json",
                             "zooms.json", "thumbnail.jpg"})
        EXPECT_TRUE(QFileInfo(folder.filePath(QString::fromLatin1(name))).isFile()) << name;
    // Two stretches of 1.0 s were recorded. With the pause the file would last about 3.5 s, so a
    // limit of 2.9 separates the two outcomes.
    const double seconds = probedDuration(folder.filePath(QStringLiteral("main.mov")));
    EXPECT_GT(seconds, 1.5);
    EXPECT_LT(seconds, 2.9); // the 1.5 s pause is not in the file
    EXPECT_NEAR(project->duration(), seconds, 0.5);
    EXPECT_EQ(DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("dock-fixed")), "true");

    // Clicks derived from the cursor track sit on the display, at the moves before them.
    auto zooms = zavoro::project::readZoomDataFile(folder.filePath(QStringLiteral("zooms.json")));
    // Both layers have to hold a value before the events can be read, hence an assertion that ends
    // the test here.
    ASSERT_TRUE(zooms && zooms->has_value());
    const auto& events = (*zooms)->cursorEvents;
    // The click at 50 comes before the first move at 100 and has no position to take, and the
    // entry at 250 has its flag set to false. That leaves the clicks at 200 and 600.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, zavoro::project::MagicZoomEvent::EventType::leftClick);
    // The click at 200 ms becomes 0.2 s. The last move before it is at (0.25, 0.5), which on this
    // display gives 0.25 * 1920 = 480 and 0.5 * 1080 = 540.
    EXPECT_DOUBLE_EQ(events[0].timestamp, 0.2);
    EXPECT_DOUBLE_EQ(events[0].positionX, 480);
    EXPECT_DOUBLE_EQ(events[0].positionY, 540);
    EXPECT_EQ(events[1].type, zavoro::project::MagicZoomEvent::EventType::rightClick);
    EXPECT_DOUBLE_EQ(events[1].boundsWidth, 1920);

    // The store lists the project; a fresh store loads it complete, offsets included.
    ASSERT_EQ(repository.projects().size(), 1);
    zavoro::project::ProjectRepository reloaded;
    ASSERT_EQ(reloaded.projects().size(), 1);
    const zavoro::project::ProjectPtr stored = reloaded.projects().front();
    EXPECT_TRUE(stored->isComplete());
    EXPECT_EQ(stored->mainVideoPath(), QStringLiteral("main.mov"));
    EXPECT_EQ(stored->cursorDataPath(), QStringLiteral("cursor.json"));
    EXPECT_EQ(stored->zoomsDataPath(), QStringLiteral("zooms.json"));
    EXPECT_EQ(stored->thumbnailPath(), QStringLiteral("thumbnail.jpg"));
    ASSERT_TRUE(stored->cameraStartOffset().has_value());
    ASSERT_TRUE(stored->microphoneStartOffset().has_value());
    EXPECT_GE(*stored->cameraStartOffset(), 0.0);
    EXPECT_LT(*stored->cameraStartOffset(), 5.0);

    ASSERT_TRUE(sink.find(QStringLiteral("recording_started")));
    EXPECT_EQ(std::get<QString>(
                  sink.find(QStringLiteral("recording_started"))->parameters->at(QStringLiteral("type"))),
              "display");
    EXPECT_TRUE(sink.find(QStringLiteral("recording_stopped")));
    EXPECT_TRUE(sink.find(QStringLiteral("project_created")));
    EXPECT_GE(statusItem.hides, 1);

    // Two seconds later the coordinator is idle again.
    ASSERT_TRUE(waitFor(Kind::idle, 5000));
    EXPECT_FALSE(coordinator->currentProject());
    // The measured frame rate reaches project.json.
    EXPECT_TRUE(waitUntil(
        [&] {
            // The measured rate is saved after the recording is completed, and a repository
            // already loaded would not show it. Each try therefore reads the projects from disk
            // again.
            zavoro::project::ProjectRepository again;
            return !again.projects().empty() && again.projects().front()->actualRecordedFPS() > 0;
        },
        10000));
}

// The second round cancels from the paused state, which must clear away as much as a cancel while
// recording. Both rounds use the same coordinator, so the second also shows that a start works
// after a cancel.
TEST_F(CoordinatorFixture, CancelRemovesTheFolderAndTheProjectAlsoWhilePaused) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "recording");
        recordDisplay(true, true);
        ASSERT_TRUE(waitFor(Kind::recording));
        const QString folder = coordinator->currentProject()->folder();
        pass(0.3);
        if (paused) coordinator->pauseRecording();
        coordinator->cancelRecording();
        ASSERT_TRUE(waitFor(Kind::idle));
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_TRUE(repository.projects().isEmpty());
        EXPECT_FALSE(coordinator->isRecording());
        EXPECT_FALSE(camera.isRecording());
        EXPECT_FALSE(microphone.isRecording());
    }
    // A cancel is not reported as a stop, so after two cancelled recordings there must be no such
    // event.
    EXPECT_FALSE(sink.find(QStringLiteral("recording_stopped")));
}

TEST_F(CoordinatorFixture, ACancelRemovesTheFolderOnlyAfterTheThumbnailOnItsWayIsWritten) {
    // The thumbnail work is held up, as on a busy machine: the first picture's thumbnail is
    // still to be written when the cancel comes.
    std::promise<void> release;
    // A shared_future can be copied into the function handed to the generator, which a plain
    // future cannot.
    std::shared_future<void> gate = release.get_future().share();
    // This occupies the generator until the gate opens, so the recording's own thumbnail has to
    // queue behind it. If an assertion ends the test early, destroying the promise also ends the
    // wait, and the generator is not left blocked.
    QFuture<void> held = thumbnailGenerator.run([gate] { gate.wait(); });
    recordDisplay();
    ASSERT_TRUE(waitFor(Kind::recording));
    const QString folder = coordinator->currentProject()->folder();
    pass(0.5);
    coordinator->cancelRecording();
    // Gives a cancel that does not wait enough time to delete the folder, so that the next check
    // would notice it. A thumbnail written after the deletion could bring files back.
    pass(0.5);
    EXPECT_TRUE(QFileInfo::exists(folder)) << "the folder waits for the thumbnail work";
    release.set_value();
    ASSERT_TRUE(waitFor(Kind::idle));
    held.waitForFinished();
    EXPECT_FALSE(QFileInfo::exists(folder))
        << "left: "
        << QDir(folder)
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               .join(u' ')
               .toStdString();
    EXPECT_TRUE(repository.projects().isEmpty());
}

TEST_F(CoordinatorFixture, AFailedStartLeavesNothingBehindAndTheNextStartRecords) {
    settings.setShowCursor(true);
    settings.setHideDock(true);
    zavoro::recording::DisplayInfo unknown = display;
    unknown.id = screen.unknownDisplay;
    coordinator->startDisplayRecording(unknown, true, 30, false, false, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitFor(Kind::failed));
    EXPECT_EQ(coordinator->recordingState().message, "Display not found");
    EXPECT_FALSE(coordinator->isRecording());
    EXPECT_EQ(projectFolders(), 0);
    EXPECT_TRUE(repository.projects().isEmpty());
    EXPECT_FALSE(mouse.tracking);
    EXPECT_FALSE(cursor.tracking);
    const auto* failed = sink.find(QStringLiteral("recording_failed"));
    ASSERT_TRUE(failed);
    // The event carries this short code and not the message shown in the state, which is "Display
    // not found".
    EXPECT_EQ(std::get<QString>(failed->parameters->at(QStringLiteral("error"))), "Recorder:1");
    // The dock setting may be restored a little after the failed state is reported, so it is
    // waited for and not read at once.
    ASSERT_TRUE(waitUntil(
        [&] { return DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("dock-fixed")) == "true"; }));

    // The same failure again is sent again, but observers of the state hear of no change.
    int changes = 0;
    // Connected after the first failure, so the count covers the second start alone.
    QObject::connect(coordinator.get(), &zavoro::recording::RecordingCoordinator::recordingStateChanged,
                     [&] { ++changes; });
    states.clear();
    coordinator->startDisplayRecording(unknown, false, 30, false, false, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return states.size() == 2; }));
    EXPECT_EQ(states[0].kind, Kind::preparing);
    EXPECT_EQ(states[1], zavoro::recording::RecordingState::failed(QStringLiteral("Display not found")));
    EXPECT_EQ(changes, 2); // failed -> preparing -> failed

    recordDisplay();
    ASSERT_TRUE(waitFor(Kind::recording));
    pass(0.5);
    coordinator->stopRecording();
    ASSERT_TRUE(waitFor(Kind::completed));
    const auto main = coordinator->currentProject()->mainVideoURL();
    ASSERT_TRUE(main);
    EXPECT_TRUE(zavoro::recording::recorded_media::isUsable(*main));
}

// Whichever call comes first decides the outcome, and the second must neither undo it nor add
// another. A stop keeps main.mov and one project; a cancel leaves neither.
TEST_F(CoordinatorFixture, StopAndCancelSentTogetherLeaveOneOutcome) {
    struct Case {
        bool stopFirst;
        Kind outcome;
    };
    for (Case c : {Case{true, Kind::completed}, Case{false, Kind::idle}}) {
        SCOPED_TRACE(c.stopFirst ? "stop, then cancel" : "cancel, then stop");
        // Empties the list left by the previous round, so that the count further down concerns
        // this recording alone.
        repository.setProjects({});
        recordDisplay(false, true);
        ASSERT_TRUE(waitFor(Kind::recording));
        const QString folder = coordinator->currentProject()->folder();
        pass(0.3);
        if (c.stopFirst) {
            coordinator->stopRecording();
            coordinator->cancelRecording();
        } else {
            coordinator->cancelRecording();
            coordinator->stopRecording();
        }
        ASSERT_TRUE(waitFor(c.outcome));
        EXPECT_EQ(QFileInfo(folder + QStringLiteral("/main.mov")).isFile(), c.stopFirst);
        EXPECT_EQ(repository.projects().size(), c.stopFirst ? 1 : 0);
        // After a stop the completed state gives way to idle by itself about two seconds later.
        // Waiting for it lets the next round begin from idle.
        waitFor(Kind::idle, 5000);
    }
}

TEST_F(CoordinatorFixture, TheCountdownRefusesASecondStartAndItsCancelAbortsTheStart) {
    settings.setRecordingCountdown(3);
    settings.setShowCursor(true);
    // Keeps the countdown open, so the coordinator stays in the preparing state long enough for a
    // second start and a cancel to reach it.
    countdown.holdUntilFinished = true;
    recordDisplay();
    EXPECT_EQ(kind(), Kind::preparing);
    EXPECT_TRUE(coordinator->isStarting());
    recordDisplay(); // refused: one start at a time
    EXPECT_EQ(countdown.asked.size(), 1u);
    // The project is listed and the cursor is tracked before the countdown has ended. A cancel at
    // this point therefore has things to undo, even though the screen recorder has not been
    // started.
    EXPECT_EQ(repository.projects().size(), 1);
    EXPECT_TRUE(cursor.tracking);

    coordinator->cancelRecording();
    ASSERT_TRUE(waitFor(Kind::idle));
    EXPECT_FALSE(coordinator->isStarting());
    EXPECT_EQ(screen.starts, 0);
    EXPECT_EQ(projectFolders(), 0);
    EXPECT_TRUE(repository.projects().isEmpty());
    EXPECT_FALSE(cursor.tracking);

    // And a start afterwards runs normally.
    countdown.holdUntilFinished = false;
    recordDisplay();
    ASSERT_TRUE(waitFor(Kind::recording));
    coordinator->cancelRecording();
    ASSERT_TRUE(waitFor(Kind::idle));
}

TEST_F(CoordinatorFixture, AnAreaRecordingTiesItsClicksToTheArea) {
    settings.setShowCursor(true);
    cursor.track = twoClicks();
    const QRectF area(200, 100, 640, 360); // points of the main display, origin top left
    // The area is given relative to its display, while the cursor is tracked in the coordinates of
    // the whole desktop. The test converts it separately to know which bounds to expect.
    const QRectF global = zavoro::capture::ScreenCoordinates::current().areaToGlobalPoints(area);
    coordinator->startAreaRecording(area, false, 60, false, false, std::nullopt, std::nullopt, 7u);
    ASSERT_TRUE(waitFor(Kind::recording));
    EXPECT_EQ(cursor.bounds, global);
    // Two empty rectangles would pass the comparison above, so this makes sure that it means
    // something.
    EXPECT_FALSE(global.isEmpty());
    EXPECT_EQ(coordinator->currentProject()->displayName(), "Area");
    EXPECT_EQ(coordinator->currentProject()->fps(), 60);
    pass(0.3);
    coordinator->stopRecording();
    ASSERT_TRUE(waitFor(Kind::completed));
    auto zooms = zavoro::project::readZoomDataFile(coordinator->currentProject()->zoomsDataURL().value());
    ASSERT_TRUE(zooms && zooms->has_value());
    const auto& events = (*zooms)->cursorEvents;
    ASSERT_EQ(events.size(), 2u);
    // Fractions are now taken of the area and not of the display: the first event lies 0.25 * 640
    // = 160 to the right of the area's corner and 0.5 * 360 = 180 below it.
    EXPECT_DOUBLE_EQ(events[0].positionX, global.x() + 0.25 * 640);
    EXPECT_DOUBLE_EQ(events[0].positionY, global.y() + 0.5 * 360);
    EXPECT_EQ(QRectF(events[0].boundsX, events[0].boundsY, events[0].boundsWidth, events[0].boundsHeight),
              global);
}

TEST_F(CoordinatorFixture, AnUnusableMainVideoIsNeverSavedAsComplete) {
    screen.damageOnStop = true;
    recordDisplay(false, true);
    ASSERT_TRUE(waitFor(Kind::recording));
    const zavoro::project::ProjectPtr project = coordinator->currentProject();
    pass(0.3);
    coordinator->stopRecording();
    ASSERT_TRUE(waitFor(Kind::failed));
    EXPECT_EQ(coordinator->recordingState().message,
              zavoro::recording::recording_errors::mainVideoUnusable().message);
    EXPECT_FALSE(coordinator->isRecording());
    EXPECT_FALSE(project->isComplete());
    // The path is cleared, so the project does not point to a video that cannot be played. The
    // project itself stays in the store as incomplete, because its sound file is still of use.
    EXPECT_FALSE(project->mainVideoPath().has_value());
    EXPECT_EQ(project->microphoneAudioPath(), QStringLiteral("microphone.m4a")); // the usable file is kept
    EXPECT_FALSE(sink.find(QStringLiteral("project_created")));
    zavoro::project::ProjectRepository reloaded;
    ASSERT_EQ(reloaded.projects().size(), 1);
    EXPECT_FALSE(reloaded.projects().front()->isComplete());
}

TEST_F(CoordinatorFixture, AWindowRecordingIsAlwaysStandardRangeAndNamedAfterItsApplication) {
    // Both settings are ones that a window recording must not follow: the recorder is expected to
    // receive sdr and hevc in place of hdr and vp9.
    settings.setRecordingColorMode(QStringLiteral("hdr"));
    settings.setRecordingCodec(QStringLiteral("vp9"));
    // The first text is the window's own and the second is its application's. The project is
    // expected to be called "Editor", and its width of 800 comes from the rectangle.
    const zavoro::recording::WindowInfo window{42,
                                               QStringLiteral("Notes"),
                                               QStringLiteral("Editor"),
                                               std::nullopt,
                                               1234,
                                               std::nullopt,
                                               QRectF(100, 200, 800, 600),
                                               0};
    coordinator->startWindowRecording(window, false, 60, false, true, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitFor(Kind::recording));
    const zavoro::project::ProjectPtr project = coordinator->currentProject();
    EXPECT_EQ(project->recordedColorMode(), "sdr");
    EXPECT_EQ(project->displayName(), "Editor");
    EXPECT_EQ(project->resolutionWidth(), 800);
    EXPECT_FALSE(project->microphoneAudioPath().has_value()); // no microphone chosen: none recorded
    ASSERT_TRUE(screen.lastSettings);
    EXPECT_EQ(screen.lastSettings->colorMode, zavoro::core::VideoColorMode::sdr);
    EXPECT_EQ(screen.lastSettings->codec, zavoro::capture::VideoCodecType::hevc());
    EXPECT_EQ(screen.lastSettings->fps, 60);
    EXPECT_EQ(coordinator->windowInfo(), window);
    EXPECT_FALSE(coordinator->displayInfo());
    coordinator->cancelRecording();
    ASSERT_TRUE(waitFor(Kind::idle));
}
