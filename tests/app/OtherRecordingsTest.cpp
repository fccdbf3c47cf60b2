// The camera-only and device recordings as the shell sees them, recorded for real through their
// coordinators and recorders: Clear All Data waits while one runs, a quit finishes one before
// the windows close, and a full disk stops a camera-only recording by itself. No camera and no iPhone exist
// here: a lavfi test picture stands in for the camera device, and a thread of synthetic pictures for the
// iPhone's screen; the rest (recorders, writers, project store, thumbnails) is the program's own.

#include "ShellFixture.h"

#include "capture/CameraHub.h"
#include "capture/CameraRecorderService.h"
#include "capture/MicrophoneRecorderService.h"
#include "media/ThumbnailGeneratorActor.h"
#include "media/ThumbnailService.h"
#include "recording/CaptureAdapters.h"
#include "recording/IOSDeviceRecorderService.h"
#include "recording/IOSDeviceRecordingCoordinator.h"
#include "recording/RecordedMedia.h"
#include "recording/SelfieRecordingCoordinator.h"
#include "recording/SyntheticDeviceSource.h"
#include "support/SmallDisk.h"
#include "ui/kit/AppButton.h"
#include "ui/settings/GeneralSection.h"
#include "ui/settings/SettingsContentView.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zavoro {
namespace {

using test::waitUntil;

// Test double for the camera device: the chosen camera opens libavdevice's lavfi test source.
std::optional<capture::CameraSource> standInCameraDevice(const std::optional<QString>&) {
    // Every camera id gets the same source. The realtime filter paces the 30 pictures a second by
    // the clock; without it they would come as fast as they can be made, and a short recording
    // would not behave like one from a camera.
    return capture::CameraSource{QStringLiteral("lavfi"), QStringLiteral("testsrc2=s=640x360:r=30,realtime")};
}

// Test double for the device list: it names the stand-in camera as the chosen one, no microphone.
class StandInCameraDeviceList final : public recording::CaptureDeviceCatalog {
public:
    // The path need not exist, since standInCameraDevice ignores the id it is given.
    std::optional<QString> selectedCameraId() const override { return QStringLiteral("/dev/video0"); }
    std::optional<QString> selectedMicrophoneId() const override { return std::nullopt; }
    std::vector<QString> availableMicrophoneIds() const override { return {}; }
    std::optional<int> maxSupportedFrameRate(const QString&) const override { return 30; }
    std::optional<int> screenMaxFrameRate(std::optional<std::uint32_t>) const override { return 60; }
};

// Whether the main video being written into the folder (still under its hidden partial name)
// holds a picture that decodes.
bool mainVideoDecodes(const QString& folder) {
    // The partial file's name starts with a dot, so QDir::Hidden is needed for it to be listed at
    // all. The name is tested first, so that only candidates are opened and decoded. A missing or
    // empty folder gives false, which lets callers poll from the moment a recording starts.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        if (file.fileName().startsWith(QLatin1String(".main.")) &&
            recording::recorded_media::isUsable(file.filePath()))
            return true;
    return false;
}

// Builds a camera-only and a device coordinator on shared recorders, settings and one project
// store, and hands both to a shell as its other recorders. Tests start and stop recordings on the
// coordinators directly, then watch how the shell's Clear All Data and quit respond. Most steps
// finish asynchronously, so tests first wait until the main video holds a picture and then wait
// again for the recording to end.
class OtherRecordings : public ::testing::Test {
protected:
    void SetUp() override {
        f.settings.setMicEnabled(false);
        f.settings.setIsCameraDisabled(true); // the device recording keeps to the iPhone's screen
        f.store = std::make_unique<project::ProjectRepository>();
        // The container only carries pointers to members of this fixture, so those members must
        // outlive the coordinators built from it.
        recording::DependencyContainer c;
        c.cameraRecorder = &camera;
        c.microphoneRecorder = &microphone;
        c.devices = &devices;
        c.settings = &f.settings;
        c.thumbnails = &thumbnails;
        selfie = std::make_unique<recording::SelfieRecordingCoordinator>(c, manager);
        device = std::make_unique<recording::IOSDeviceRecordingCoordinator>(c, deviceRecorder);
        // Both coordinators write to the one repository that the tests read through f.store, so a
        // clear in the shell and a new recording act on the same list.
        selfie->setRepository(f.store.get());
        device->setRepository(f.store.get());
        app::ShellServices s = f.services();
        // This is how the shell learns of the two recorders that Clear All Data and a quit have to
        // wait for.
        s.otherRecorders = {selfie.get(), device.get()};
        app = std::make_unique<app::ZavoroApp>(std::move(s));
        app->launch();
    }
    // A failed assertion can leave a recording running. Both are cancelled and waited for here,
    // while the shell and the recorders they use still exist.
    void TearDown() override {
        for (recording::SimpleRecordingCoordinator* r :
             {static_cast<recording::SimpleRecordingCoordinator*>(selfie.get()),
              static_cast<recording::SimpleRecordingCoordinator*>(device.get())}) {
            r->cancelRecording();
            waitUntil([r] { return !r->isRecording(); }, 30000);
        }
        app.reset();
    }

    // Lets one test body run for both recordings. The coordinator is handed out as the common
    // base, which has the state, stop and project calls but not the start, whose arguments differ.
    struct Kind {
        const char* name;
        std::function<void(OtherRecordings&)> start;
        recording::SimpleRecordingCoordinator* (*coordinator)(OtherRecordings&);
    };
    // The functions take the fixture as an argument and capture nothing, which is what lets the
    // second one be a plain function pointer. Their return type is spelled out because a lambda
    // returning the derived pointer would not convert to that pointer type.
    static std::vector<Kind> kinds() {
        return {
            {"camera-only", [](OtherRecordings& t) { t.selfie->startRecording(); },
             [](OtherRecordings& t) -> recording::SimpleRecordingCoordinator* { return t.selfie.get(); }},
            {"device",
             [](OtherRecordings& t) {
                 t.device->startRecording(QStringLiteral("usb"), QStringLiteral("My iPhone"));
             },
             [](OtherRecordings& t) -> recording::SimpleRecordingCoordinator* { return t.device.get(); }},
        };
    }

    // The order of these members is their lifetime: each is declared after what it refers to, such
    // as hub, cameraService, camera. Destruction runs backwards, so the shell goes first, then the
    // coordinators, then the recorders and the thumbnail service.
    test::ShellFixture f;
    media::ThumbnailGeneratorActor thumbnailGenerator;
    media::ThumbnailService thumbnails{thumbnailGenerator};
    capture::CameraHub hub;
    capture::CameraRecorderService cameraService{hub};
    recording::CameraRecorderAdapter camera{cameraService, standInCameraDevice};
    capture::MicrophoneRecorderService microphoneService;
    recording::MicrophoneRecorderAdapter microphone{microphoneService};
    StandInCameraDeviceList devices;
    recording::SelfieRecordingManager manager;
    recording::IOSDeviceRecorderService deviceRecorder{
        [] { return std::make_unique<test::SyntheticDeviceSource>(true); }};
    std::unique_ptr<recording::SelfieRecordingCoordinator> selfie;
    std::unique_ptr<recording::IOSDeviceRecordingCoordinator> device;
    std::unique_ptr<app::ZavoroApp> app;
};

TEST_F(OtherRecordings, ClearAllDataWaitsForACameraOnlyOrADeviceRecording) {
    // The page is made without a parent, so the test owns it, and this pointer deletes it before
    // TearDown resets the app.
    std::unique_ptr<QWidget> tab(app->makeSettingsPage(nullptr));
    auto* general = qobject_cast<ui::settings::GeneralSection*>(
        static_cast<ui::settings::SettingsContentView*>(tab.get())->page());
    ASSERT_NE(general, nullptr);
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        recording::SimpleRecordingCoordinator* recorder = kind.coordinator(*this);
        // On the second pass this also shows that the first pass's clear has let go of the button.
        ASSERT_TRUE(general->clearButton()->isEnabled());
        kind.start(*this);
        ASSERT_TRUE(recorder->isRecording()) << recorder->recordingState().message.toStdString();
        // The project and its folder are taken while the recording runs, so that they can still be
        // checked after it ends and the store is emptied.
        const project::ProjectPtr project = recorder->currentProject();
        const QString folder = project->folder();
        EXPECT_FALSE(general->clearButton()->isEnabled()) << "held while the recording runs";
        // Called directly, past the disabled button, so the method itself has to refuse while a
        // recording runs.
        general->clearAllData();
        EXPECT_TRUE(QFileInfo::exists(folder)) << "the running recording's folder stays";
        EXPECT_EQ(f.store->projects().size(), 1);

        // The stop must have something to finish, so the test waits for a picture that decodes.
        ASSERT_TRUE(waitUntil([&] { return mainVideoDecodes(folder); }, 30000));
        recorder->stopRecording();
        ASSERT_TRUE(waitUntil([&] { return !recorder->isRecording(); }, 30000));
        EXPECT_TRUE(general->clearButton()->isEnabled()) << "free again once it is finished";
        general->clearAllData();
        EXPECT_TRUE(f.store->projects().isEmpty());
        // The list of projects empties at once but the folders are deleted afterwards, so the
        // folder is only checked when the clearing is over.
        ASSERT_TRUE(waitUntil([&] { return !general->isClearing(); }));
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
}

TEST_F(OtherRecordings, AQuitFinishesACameraOnlyOrADeviceRecordingBeforeTheWindowsClose) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        // The counter belongs to the fixture and runs on across the loop, so each pass waits for
        // one more than it found: from 0 to 1, then from 1 to 2.
        const int quitsBefore = f.terminateCalls;
        recording::SimpleRecordingCoordinator* recorder = kind.coordinator(*this);
        kind.start(*this);
        ASSERT_TRUE(recorder->isRecording()) << recorder->recordingState().message.toStdString();
        const project::ProjectPtr project = recorder->currentProject();
        ASSERT_TRUE(waitUntil([&] { return mainVideoDecodes(project->folder()); }, 30000));

        app->quit();
        // quit() returns before the recording is finished. The terminate call comes last, so once
        // it is counted the recorder, the windows and the project file can be checked without more
        // waiting.
        ASSERT_TRUE(waitUntil([&] { return f.terminateCalls == quitsBefore + 1; }, 60000));
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_TRUE(app->windows().windows().isEmpty());
        EXPECT_TRUE(project->isComplete()) << "finished as a stop finishes it";
        EXPECT_TRUE(recording::recorded_media::isUsable(project->mainVideoURL().value()));
        EXPECT_TRUE(QFileInfo::exists(QDir(project->folder()).filePath(QStringLiteral("project.json"))));

        // A quit ends a shell's life: the next kind gets a fresh one.
        app::ShellServices s = f.services();
        s.otherRecorders = {selfie.get(), device.get()};
        // The new shell is built before the assignment destroys the old one, so both exist for a
        // moment. The coordinators and the store stay the same, and the first kind's project
        // remains in them.
        app = std::make_unique<app::ZavoroApp>(std::move(s));
        app->launch();
    }
}

TEST_F(OtherRecordings, AFullDiskStopsACameraOnlyRecordingByItselfAndKeepsWhatWasWritten) {
    // The small disk has to be in place before the recording starts, so that the project's folder
    // is created on it. The size, 24 << 20, is 25,165,824, or 24 times 1,048,576.
    test::SmallDisk disk(project::Project::projectsDirectory(), 24 << 20);
    // Where such a disk cannot be set up, the test is skipped with the reason instead of failing.
    if (!disk.problem().isEmpty()) GTEST_SKIP() << disk.problem().toStdString();
    QStringList told;
    // Messages are gathered in a list, so the comparison below also catches one that is sent
    // twice.
    QObject::connect(selfie.get(), &recording::SimpleRecordingCoordinator::recordingCutShort,
                     [&](const QString& message) { told << message; });
    selfie->startRecording();
    ASSERT_TRUE(selfie->isRecording()) << selfie->recordingState().message.toStdString();
    const project::ProjectPtr project = selfie->currentProject();
    // Filling the disk earlier could leave no picture at all, and the last check needs a video
    // that plays.
    ASSERT_TRUE(waitUntil([&] { return mainVideoDecodes(project->folder()); }, 30000));
    disk.fill();

    // Nothing here asks for a stop, so only the full disk can end the recording.
    ASSERT_TRUE(waitUntil([&] { return !selfie->isRecording(); }, 30000)) << "it went on with the disk full";
    EXPECT_EQ(told, QStringList{QStringLiteral("Recording stopped: the disk is full")});
    // This has to be a fatal check, because the next line dereferences the value.
    ASSERT_TRUE(project->mainVideoURL());
    EXPECT_TRUE(recording::recorded_media::isUsable(*project->mainVideoURL()))
        << "what reached the disk plays";
}

} // namespace
} // namespace zavoro
