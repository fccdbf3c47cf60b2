// A recording process killed with SIGKILL while the real screen and microphone recorders
// write: the next start puts the desktop back and turns the unfinished files into a
// playable project.

#include "DesktopSchemas.h"
#include "StandIns.h"

#include "recording/CaptureAdapters.h"
#include "recording/RecordedMedia.h"
#include "recording/RecordingCoordinator.h"
#include "recording/SystemElementsService.h"

#include "capture/MicrophoneRecorderService.h"
#include "capture/ScreenRecorderService.h"
#include "core/UserDefaults.h"
#include "platform/x11/Screens.h"
#include "media/ThumbnailGeneratorActor.h"
#include "media/ThumbnailService.h"
#include "platform/desktop/DesktopSettings.h"
#include "project/ProjectRepository.h"
#include "services/AppSettingsStore.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <iostream>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::test;

namespace {

struct Services {
    UserDefaults defaults{UserDefaults::defaultFilePath()};
    AppSettingsStore settings{defaults};
    desktop::GSettingsDesktopSettings desktop;
    SystemElementsService systemElements{settings, desktop};
    ProjectRepository repository;
    ThumbnailGeneratorActor thumbnailGenerator;
    ThumbnailService thumbnails{thumbnailGenerator};
    ScreenRecorderService screenService;
    ScreenRecorderAdapter screen{screenService, settings};
    StandInCameraRecorder camera; // no camera here
    MicrophoneRecorderService microphoneService;
    MicrophoneRecorderAdapter microphone{microphoneService};
    std::unique_ptr<RecordingCoordinator> coordinator;

    Services() {
        DependencyContainer c;
        c.screenRecorder = &screen;
        c.cameraRecorder = &camera;
        c.microphoneRecorder = &microphone;
        c.settings = &settings;
        c.thumbnails = &thumbnails;
        c.systemElements = &systemElements;
        coordinator = std::make_unique<RecordingCoordinator>(c);
        coordinator->setRepository(&repository);
    }
};

} // namespace

// Run by the test below in a process of its own; it records until it is killed.
TEST(RecordingRecovery, ChildRecordsUntilKilled) {
    if (qEnvironmentVariableIsEmpty("ZAVORO_CRASH_CHILD")) GTEST_SKIP() << "started by AKilledRecording...";
    Services s;
    auto desktop = platform::x11::readDesktop();
    ASSERT_TRUE(desktop && !desktop->displays.empty());
    const auto& primary = desktop->displays.front();
    s.coordinator->startDisplayRecording({primary.id, primary.name, QSizeF(primary.geometry.size()),
                                          QRectF(primary.geometry), true},
                                         false, 30, false, true, std::nullopt, QStringLiteral("zavoro_null.monitor"));
    ASSERT_TRUE(waitUntil([&] { return s.coordinator->isRecording(); }, 20000));
    std::cout << "RECORDING" << std::endl;
    waitUntil([] { return false; }, 60000);
}

TEST(RecordingRecovery, AKilledRecordingIsFinalisedAtTheNextStartAndTheDesktopRestored) {
    ScopedXdgHome home;
    DesktopSchemas schemas(home.path());
    {
        UserDefaults defaults(UserDefaults::defaultFilePath());
        AppSettingsStore settings(defaults);
        settings.setHideDock(true);
        settings.setRecordingCountdown(0);
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZAVORO_CRASH_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RecordingRecovery.ChildRecordsUntilKilled")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    ASSERT_TRUE(waitUntil([&] {
        output += child.readAll();
        return output.contains("RECORDING");
    }, 30000)) << output.constData();
    // Once both unfinished files hold three fragments (half a second each), kill it outright.
    auto fragmentsWritten = [] {
        int files = 0;
        QDirIterator it(Project::projectsDirectory(), {QStringLiteral(".*.partial-*")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().count("moof") >= 3) ++files;
        }
        return files >= 2;
    };
    ASSERT_TRUE(waitUntil(fragmentsWritten, 20000));
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("dock-fixed")), "false"); // left hidden

    Services next;
    ASSERT_EQ(next.repository.projects().size(), 1);
    const ProjectPtr project = next.repository.projects().front();
    ASSERT_TRUE(waitUntil([&] { return project->isComplete(); }, 30000));
    const QDir folder(project->folder());
    EXPECT_EQ(project->mainVideoPath(), QStringLiteral("main.mov"));
    EXPECT_TRUE(recorded_media::isUsable(folder.filePath(QStringLiteral("main.mov"))));
    EXPECT_GT(project->duration(), 1.0);
    EXPECT_EQ(project->microphoneAudioPath(), QStringLiteral("microphone.m4a"));
    EXPECT_TRUE(folder.entryList({QStringLiteral(".*.partial-*")}, QDir::Hidden | QDir::Files).isEmpty());
    EXPECT_TRUE(waitUntil([] {
        return DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("dock-fixed")) == "true";
    }));
    ProjectRepository reloaded;
    ASSERT_EQ(reloaded.projects().size(), 1);
    EXPECT_TRUE(reloaded.projects().front()->isComplete());
}
