// The camera recorder through the coordinators, fed by libavdevice's lavfi test source in
// place of a camera (there is no camera on these machines): a camera-only recording, and a
// screen recording's camera file beside the main video.

#include "CoordinatorFixture.h"

#include "recording/CaptureAdapters.h"
#include "recording/RecordedMedia.h"
#include "recording/SelfieRecordingCoordinator.h"

#include "capture/CameraHub.h"
#include "capture/CameraRecorderService.h"

using namespace zavoro;
using namespace zavoro::test;

namespace {

// Stands in for the chosen camera: a moving test picture, in real time.
std::optional<zavoro::capture::CameraSource> lavfiCamera(const std::optional<QString>&) {
    return capture::CameraSource{QStringLiteral("lavfi"), QStringLiteral("testsrc2=s=640x360:r=30,realtime")};
}

struct LavfiCamera : CoordinatorFixture {
    zavoro::capture::CameraHub hub;
    zavoro::capture::CameraRecorderService cameraService{hub};
    zavoro::recording::CameraRecorderAdapter lavfi{cameraService, lavfiCamera};
    zavoro::recording::SelfieRecordingManager manager;
    std::unique_ptr<zavoro::recording::SelfieRecordingCoordinator> selfie;

    void SetUp() override {
        CoordinatorFixture::SetUp();
        zavoro::recording::DependencyContainer c = container();
        c.cameraRecorder = &lavfi;
        makeCoordinator(c);
        selfie = std::make_unique<zavoro::recording::SelfieRecordingCoordinator>(c, manager);
        selfie->setRepository(&repository);
        devices.camera = QStringLiteral("/dev/video0");
        devices.cameraRate = 30;
    }
};

} // namespace

TEST_F(LavfiCamera, ACameraOnlyRecordingWithTheLavfiCameraSourceIsAPlayableProject) {
    settings.setMicEnabled(false);
    selfie->startRecording();
    ASSERT_TRUE(selfie->isRecording()) << selfie->recordingState().message.toStdString();
    const zavoro::project::ProjectPtr project = selfie->currentProject();
    pass(0.8);
    selfie->pauseRecording();
    pass(1.5);
    selfie->resumeRecording();
    pass(0.8);
    selfie->stopRecording();
    ASSERT_TRUE(waitUntil([&] { return !selfie->isRecording(); }, 30000));
    EXPECT_EQ(selfie->recordingState().kind, zavoro::recording::SimpleRecordingState::Kind::idle);
    EXPECT_TRUE(project->isComplete());
    EXPECT_FALSE(project->microphoneAudioPath().has_value());
    const QString main = project->mainVideoURL().value();
    EXPECT_TRUE(zavoro::recording::recorded_media::isUsable(main));
    const double seconds = probedDuration(main);
    EXPECT_GT(seconds, 0.8);
    EXPECT_LT(seconds, 2.9); // the 1.5 s pause is not in it
    EXPECT_NEAR(project->duration(), 1.6, 0.6);
    EXPECT_TRUE(QFileInfo::exists(QDir(project->folder()).filePath(QStringLiteral("thumbnail.jpg"))));
}

TEST_F(LavfiCamera, AScreenRecordingKeepsItsCameraFileLinedUp) {
    recordDisplay(/*camera=*/true, /*mic=*/false);
    ASSERT_TRUE(waitFor(zavoro::recording::RecordingState::Kind::recording));
    const zavoro::project::ProjectPtr project = coordinator->currentProject();
    EXPECT_EQ(project->cameraVideoPath(), QStringLiteral("camera.mov"));
    EXPECT_EQ(project->cameraRecordedFPS(), 30);
    pass(1.5);
    coordinator->stopRecording();
    ASSERT_TRUE(waitFor(zavoro::recording::RecordingState::Kind::completed));
    const QString camera = project->cameraVideoURL().value();
    EXPECT_TRUE(zavoro::recording::recorded_media::isUsable(camera));
    ASSERT_TRUE(project->cameraStartOffset().has_value());
    EXPECT_NEAR(*project->cameraStartOffset(), 0.0, 0.05); // one start instant for both files
}
