// A recording process killed with SIGKILL while the real screen and microphone recorders
// and the pointer trackers write: the next start puts the desktop back and turns the
// unfinished files into a playable project with its clicks.

#include "DesktopSchemas.h"
#include "RealRecorders.h"

#include "recording/RecordedMedia.h"

#include "capture/TrackingJournal.h"
#include "project/ZoomData.h"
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

// The one file in the projects folder named `name` holds `text`.
bool projectFileHolds(const char* name, const QByteArray& text) {
    QDirIterator it(project::Project::projectsDirectory(), {QString::fromLatin1(name)}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) return true;
    }
    return false;
}

} // namespace

// Run by the test below in a process of its own; it records until it is killed.
TEST(RecordingRecovery, ChildRecordsUntilKilled) {
    if (qEnvironmentVariableIsEmpty("ZAVORO_CRASH_CHILD")) GTEST_SKIP() << "started by AKilledRecording...";
    RealRecorders s;
    s.recordDisplay(true, true);
    ASSERT_TRUE(waitUntil([&] { return s.coordinator->isRecording(); }, 20000));
    std::cout << "RECORDING" << std::endl;
    letEventsRunFor(60000);
}

TEST(RecordingRecovery, AKilledRecordingIsFinalisedAtTheNextStartAndTheDesktopRestored) {
    ScopedXdgHome home;
    DesktopSchemas schemas(home.path());
    {
        zavoro::core::UserDefaults defaults(zavoro::core::UserDefaults::defaultFilePath());
        zavoro::services::AppSettingsStore settings(defaults);
        settings.setHideDock(true);
        settings.setRecordingCountdown(0);
        settings.setShowCursor(true);
    }
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("300")});
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZAVORO_CRASH_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RecordingRecovery.ChildRecordsUntilKilled")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    ASSERT_TRUE(waitUntil(
        [&] {
            output += child.readAll();
            return output.contains("RECORDING");
        },
        30000))
        << output.constData();
    // Once both unfinished files hold three fragments (half a second each), kill it outright.
    auto fragmentsWritten = [] {
        int files = 0;
        QDirIterator it(project::Project::projectsDirectory(), {QStringLiteral(".*.partial-*")},
                        QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().count("moof") >= 3) ++files;
        }
        return files >= 2;
    };
    // A click while it records reaches both trackers' journals.
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("360"),
                       QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil(
        [] {
            return projectFileHolds(zavoro::capture::mouseJournalName, "leftClick") &&
                   projectFileHolds(zavoro::capture::cursorJournalName, "\"click\"");
        },
        20000));
    ASSERT_TRUE(waitUntil(fragmentsWritten, 20000));
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("dock-fixed")),
              "false"); // left hidden

    // The next start loads the library on the store's worker, as the application does: the
    // recovery follows the load.
    RealRecorders next(zavoro::project::ProjectRepository::Loading::inBackground);
    ASSERT_TRUE(waitUntil([&] { return next.repository.hasLoaded(); }, 30000));
    ASSERT_EQ(next.repository.projects().size(), 1);
    const zavoro::project::ProjectPtr project = next.repository.projects().front();
    ASSERT_TRUE(waitUntil([&] { return project->isComplete(); }, 30000));
    const QDir folder(project->folder());
    EXPECT_EQ(project->mainVideoPath(), QStringLiteral("main.mov"));
    EXPECT_TRUE(zavoro::recording::recorded_media::isUsable(folder.filePath(QStringLiteral("main.mov"))));
    // The pictures of the fragments on disk come back (fewer per fragment on a busy machine).
    EXPECT_GT(project->duration(), 0.3);
    EXPECT_EQ(project->microphoneAudioPath(), QStringLiteral("microphone.m4a"));
    EXPECT_TRUE(folder.entryList({QStringLiteral(".*.partial-*")}, QDir::Hidden | QDir::Files).isEmpty());

    // The clicks come back from the journals, which are then gone; the rate is measured.
    EXPECT_EQ(project->zoomsDataPath(), QString::fromLatin1(zavoro::project::zoomsDocumentName));
    EXPECT_EQ(project->cursorDataPath(), QString::fromLatin1(timeline::cursorRecordingFileName));
    const auto zooms =
        project::readZoomDataFile(folder.filePath(QString::fromLatin1(project::zoomsDocumentName)));
    ASSERT_TRUE(zooms && *zooms);
    const auto& events = (*zooms)->cursorEvents;
    const auto click =
        std::find_if(events.begin(), events.end(), [](const zavoro::project::MagicZoomEvent& e) {
            return e.type == zavoro::project::MagicZoomEvent::EventType::leftClick;
        });
    ASSERT_NE(click, events.end());
    EXPECT_EQ(click->positionX, 640.0);
    const auto cursor = timeline::readCursorRecording(
        folder.filePath(QString::fromLatin1(timeline::cursorRecordingFileName)));
    ASSERT_TRUE(cursor);
    ASSERT_FALSE(cursor->clicks.empty());
    EXPECT_TRUE(cursor->clicks.front().down);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QString::fromLatin1(zavoro::capture::mouseJournalName))));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QString::fromLatin1(zavoro::capture::cursorJournalName))));
    ASSERT_TRUE(waitUntil([&] { return project->actualRecordedFPS() > 0; }, 30000));
    EXPECT_GT(project->actualRecordedFPS(), 1.0);
    EXPECT_LE(project->actualRecordedFPS(), 31.0);
    EXPECT_TRUE(waitUntil(
        [] { return DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("dock-fixed")) == "true"; }));
    zavoro::project::ProjectRepository reloaded;
    ASSERT_EQ(reloaded.projects().size(), 1);
    EXPECT_TRUE(reloaded.projects().front()->isComplete());
}
