// The camera-only and the device recording coordinators, over stand-in recorders.

#include "recording/OtherCoordinatorsFixture.h"
#include "recording/SyntheticDeviceSource.h"

#include "recording/RecordedMedia.h"

#include "platform/av/MediaSource.h"

#include <functional>
#include <thread>

using namespace zavoro;
using namespace zavoro::test;
using SKind = zavoro::recording::SimpleRecordingState::Kind;

namespace {

using OtherCoordinators = OtherCoordinatorsFixture;

} // namespace

// The fixture's camera-only coordinator writes the camera picture as the main video, so the
// project has no separate camera file. The settings pull in different directions on purpose, so
// that each value checked below can be traced to one source.
TEST_F(OtherCoordinators, ACameraOnlyRecordingBecomesAProjectWithItsPausesLeftOut) {
    devices.camera = QStringLiteral("cam");
    devices.microphone = QStringLiteral("mic");
    devices.cameraRate = 30;
    // The screen setting asks for 60 while the chosen camera runs at 30. The project is expected
    // to report 30, so the camera's own rate wins for this kind of recording.
    settings.setFrameRate(60);
    settings.setMicEnabled(true);
    settings.setRecordingFormat(QStringLiteral("mp4"));
    // The sound codec decides the microphone file's type, apart from the mp4 chosen for the video:
    // lpcm leads to microphone.caf, where aac would lead to microphone.m4a.
    settings.setAudioCodec(QStringLiteral("lpcm"));
    manager.setSelectedAspectRatio(zavoro::core::CameraAspectRatio::mobile);

    selfie->startRecording();
    ASSERT_TRUE(selfie->isRecording());
    EXPECT_EQ(statusItem.shows, 1);
    // Held from here on, so that the project can still be examined after the coordinator has gone
    // back to idle.
    const zavoro::project::ProjectPtr project = selfie->currentProject();
    EXPECT_EQ(project->recordingType(), "me");
    EXPECT_EQ(project->fps(), 30);
    EXPECT_EQ(project->cameraShape(), "mobile");
    EXPECT_EQ(project->videoAspectRatio(), "9:16");
    EXPECT_EQ(project->mainVideoPath(), QStringLiteral("main.mp4"));
    EXPECT_EQ(project->microphoneAudioPath(), QStringLiteral("microphone.caf"));
    EXPECT_FALSE(project->cameraVideoPath().has_value());

    pass(0.6);
    selfie->resumeRecording(); // not paused: nothing happens
    EXPECT_TRUE(camera.resumes.empty());
    selfie->pauseRecording();
    pass(1.5);
    selfie->resumeRecording();
    pass(0.6);
    selfie->stopRecording();
    // stopRecording() returns before the files are finished. The project's duration and
    // completeness are settled once isRecording() turns false, so nothing about them is checked
    // before that.
    ASSERT_TRUE(waitUntil([&] { return !selfie->isRecording(); }, 30000));
    EXPECT_EQ(selfie->recordingState().kind, SKind::idle);
    EXPECT_EQ(statusItem.hides, 1);
    // Both recorders must be given the very same pause instants, or the picture and the sound
    // would drift apart by the difference at each pause.
    EXPECT_EQ(camera.pauses, microphone.pauses);
    // Two stretches of 0.6 s give about 1.2 s. With the 1.5 s pause counted it would be about 2.7
    // s, which the upper limit of 2.4 rejects while leaving room for a slow machine.
    EXPECT_GT(project->duration(), 1.0);
    EXPECT_LT(project->duration(), 2.4); // the 1.5 s spent paused is not counted
    EXPECT_TRUE(project->isComplete());
    EXPECT_TRUE(zavoro::recording::recorded_media::isUsable(project->mainVideoURL().value()));
    EXPECT_NEAR(probedDuration(project->mainVideoURL().value()), project->duration(), 0.5);
    // A second repository reads the projects from disk, so this shows that completion was saved
    // and not just set on the object in memory.
    zavoro::project::ProjectRepository reloaded;
    ASSERT_EQ(reloaded.projects().size(), 1);
    EXPECT_TRUE(reloaded.projects().front()->isComplete());
}

// Three starts fail for three reasons: no camera chosen, a chosen camera that the recorder
// refuses, and no repository. None may leave a folder, a listed project or a visible status item.
TEST_F(OtherCoordinators, CameraOnlyStartsThatCannotRunLeaveNothing) {
    selfie->startRecording();
    EXPECT_EQ(selfie->recordingState(),
              zavoro::recording::SimpleRecordingState::failed(QStringLiteral("No camera selected")));
    devices.camera = QStringLiteral("gone");
    // With a camera chosen, the start gets past the first check and fails in the recorder instead.
    // The message therefore changes from "No camera selected" to "Camera not found".
    camera.refuse = true;
    selfie->startRecording();
    EXPECT_EQ(selfie->recordingState(),
              zavoro::recording::SimpleRecordingState::failed(QStringLiteral("Camera not found")));
    EXPECT_FALSE(selfie->isRecording());
    EXPECT_EQ(projectFolders(), 0);
    EXPECT_TRUE(repository.projects().isEmpty());
    EXPECT_EQ(statusItem.shows, 0);

    // This coordinator has an empty container and is never given a repository. The expected
    // message means that the missing repository is reported ahead of anything the container lacks.
    zavoro::recording::SelfieRecordingCoordinator unconfigured(zavoro::recording::DependencyContainer{},
                                                               manager);
    unconfigured.startRecording();
    EXPECT_EQ(unconfigured.recordingState().message, "Repository not configured");
}

TEST_F(OtherCoordinators, CancelDiscardsCameraOnlyAndDeviceRecordingsAlike) {
    devices.camera = QStringLiteral("cam");
    selfie->startRecording();
    ASSERT_TRUE(selfie->isRecording());
    // The path is read while the recording runs, because it is needed after the cancel to show
    // that the folder is gone.
    const QString folder = selfie->currentProject()->folder();
    pass(0.3);
    selfie->cancelRecording();
    ASSERT_TRUE(waitUntil([&] { return !selfie->isRecording(); }, 30000));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(repository.projects().isEmpty());
    EXPECT_FALSE(camera.isRecording());
}

TEST_F(OtherCoordinators, ADeviceRecordingIsNotAvailableHereAndLeavesNothing) {
    devices.camera = QStringLiteral("cam");
    device->startRecording(QStringLiteral("usb-device"), QStringLiteral("My iPhone"));
    EXPECT_EQ(device->recordingState(), zavoro::recording::SimpleRecordingState::failed(
                                            zavoro::recording::recording_errors::notAvailable().message));
    EXPECT_TRUE(device->recordingState().message.contains(QStringLiteral("not available on this system")));
    EXPECT_FALSE(device->isRecording());
    EXPECT_FALSE(camera.isRecording());
    EXPECT_FALSE(microphone.isRecording());
    EXPECT_EQ(projectFolders(), 0);
    EXPECT_TRUE(repository.projects().isEmpty());
}

// Runs once for each sound codec, since the codec changes the type of the file that receives the
// device's sound. The coordinator is built anew in each round, over a recorder service that is
// given a synthetic source.
TEST_F(OtherCoordinators, ADeviceRecordingFromASyntheticSourceCopiesTheDeviceSoundIntoTheMicrophoneFile) {
    for (bool lpcm : {false, true}) {
        SCOPED_TRACE(lpcm ? "lpcm" : "aac");
        settings.setAudioCodec(lpcm ? QStringLiteral("lpcm") : QStringLiteral("aac"));
        settings.setMicEnabled(true);
        settings.setIsCameraDisabled(true);
        devices.microphone = QStringLiteral("mic");
        // The service is given a function that makes the source. It is declared before the
        // coordinator that uses it, so it is destroyed after it; keep that order.
        zavoro::recording::IOSDeviceRecorderService withSource(
            [] { return std::make_unique<SyntheticDeviceSource>(true); });
        zavoro::recording::DependencyContainer c = container();
        zavoro::recording::IOSDeviceRecordingCoordinator coordinatorWithSource(c, withSource);
        coordinatorWithSource.setRepository(&repository);
        coordinatorWithSource.startRecording(QStringLiteral("usb-device"), QStringLiteral("My iPhone"));
        ASSERT_TRUE(coordinatorWithSource.isRecording())
            << coordinatorWithSource.recordingState().message.toStdString();
        EXPECT_TRUE(coordinatorWithSource.usingIOSDeviceAudio());
        EXPECT_FALSE(microphone.isRecording()); // the device brings its own sound
        const zavoro::project::ProjectPtr project = coordinatorWithSource.currentProject();
        EXPECT_EQ(project->recordingType(), "ios_device");
        EXPECT_EQ(project->displayName(), "My iPhone");
        pass(1.0);
        coordinatorWithSource.stopRecording();
        ASSERT_TRUE(waitUntil([&] { return !coordinatorWithSource.isRecording(); }, 30000));
        EXPECT_EQ(coordinatorWithSource.recordingState().kind, SKind::idle);
        EXPECT_TRUE(project->isComplete());
        auto info = platform::av::probeMedia(project->mainVideoURL().value());
        ASSERT_TRUE(info && info->firstVideo());
        EXPECT_EQ(info->firstVideo()->video->width, 592); // portrait
        EXPECT_EQ(info->firstVideo()->video->height, 1280);
        // The device's sound ends up under the name a microphone recording would have:
        // microphone.caf for lpcm, microphone.m4a for aac. Code that reads the project needs no
        // special case for devices.
        const QString mic = lpcm ? QStringLiteral("microphone.caf") : QStringLiteral("microphone.m4a");
        EXPECT_EQ(project->microphoneAudioPath(), mic);
        EXPECT_TRUE(zavoro::recording::recorded_media::isUsable(QDir(project->folder()).filePath(mic)));
    }
}

TEST_F(OtherCoordinators, CancelDiscardsADeviceRecordingToo) {
    zavoro::recording::IOSDeviceRecorderService withSource(
        [] { return std::make_unique<SyntheticDeviceSource>(false); });
    zavoro::recording::IOSDeviceRecordingCoordinator coordinatorWithSource(container(), withSource);
    coordinatorWithSource.setRepository(&repository);
    coordinatorWithSource.startRecording(QStringLiteral("usb-device"), QStringLiteral("My iPad"));
    ASSERT_TRUE(coordinatorWithSource.isRecording());
    // The folder is noted before the cancel; afterwards both it and the repository's entry must be
    // gone, as with a camera-only recording.
    const QString folder = coordinatorWithSource.currentProject()->folder();
    pass(0.4);
    coordinatorWithSource.cancelRecording();
    ASSERT_TRUE(waitUntil([&] { return !coordinatorWithSource.isRecording(); }, 30000));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(repository.projects().isEmpty());
}

// A chosen mirror is applied once by every kind of recording: in the camera's file only where
// that file is the recording itself, else by the project's flip when it is drawn.
TEST_F(OtherCoordinators, AMirroredCameraIsMirroredOnceInEveryKindOfRecording) {
    settings.setCameraMirror(true);
    settings.setMicEnabled(false);
    settings.setIsCameraDisabled(false);
    devices.camera = QStringLiteral("cam");
    devices.cameraRate = 30;
    zavoro::recording::IOSDeviceRecorderService withSource(
        [] { return std::make_unique<SyntheticDeviceSource>(false); });
    zavoro::recording::IOSDeviceRecordingCoordinator deviceWithSource(container(), withSource);
    deviceWithSource.setRepository(&repository);
    // The three coordinators start and report in different ways, so each row wraps its calls in
    // functions and one loop can run the same steps and checks on all of them.
    struct Case {
        const char* kind;
        std::function<void()> start;
        std::function<zavoro::project::ProjectPtr()> project;
        std::function<bool()> recording;
        std::function<void()> stop;
        // Exactly one of the two is true in each row. With both true the picture would be flipped
        // back to unmirrored, and with both false the chosen mirror would be lost.
        bool fileMirrored, flippedWhenDrawn;
    };
    const Case cases[] = {
        {"display", [&] { recordDisplay(true, false); }, [&] { return coordinator->currentProject(); },
         [&] { return coordinator->isRecording(); }, [&] { coordinator->stopRecording(); }, false, true},
        {"camera only", [&] { selfie->startRecording(); }, [&] { return selfie->currentProject(); },
         [&] { return selfie->isRecording(); }, [&] { selfie->stopRecording(); }, true, false},
        {"device",
         [&] { deviceWithSource.startRecording(QStringLiteral("usb-device"), QStringLiteral("My iPhone")); },
         [&] { return deviceWithSource.currentProject(); }, [&] { return deviceWithSource.isRecording(); },
         [&] { deviceWithSource.stopRecording(); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        camera.lastStart.reset();
        c.start();
        ASSERT_TRUE(waitUntil([&] { return c.recording() && camera.lastStart.has_value(); }, 30000));
        EXPECT_EQ(camera.lastStart->mirror, c.fileMirrored);
        ASSERT_TRUE(c.project());
        EXPECT_EQ(c.project()->cameraFlipHorizontal(), c.flippedWhenDrawn);
        pass(0.3);
        c.stop();
        // The next row uses the same camera, so this recording has to be over before the loop goes
        // on.
        ASSERT_TRUE(waitUntil([&] { return !c.recording(); }, 30000));
    }
}
