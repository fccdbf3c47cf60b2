// A display recording with the microphone and both pointer trackers, its projects folder on a
// small disk of the test's own that another program fills while it records: the recording
// stops by itself as a stop would and says that the disk is full; its video and sound keep what
// reached the disk before, its project lasts as long as its video; and once there is room
// again, the next start writes what the stop could not (the trackers' documents, from their
// journals) and completes the project.

#include "DesktopSchemas.h"
#include "RealRecorders.h"

#include "recording/RecordedMedia.h"

#include "capture/TrackingJournal.h"
#include "project/ZoomData.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <iostream>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// The unfinished files of the projects folder that hold at least `fragments` fragments.
int filesWithFragments(int fragments) {
    int files = 0;
    QDirIterator it(project::Project::projectsDirectory(), {QStringLiteral(".*.partial-*")},
                    QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().count("moof") >= fragments) ++files;
    }
    return files;
}

// The pictures the file's video stream holds, counted by ffprobe.
double picturesIn(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             QStringLiteral("v:0"), QStringLiteral("-count_packets"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
             path});
    p.waitForFinished(30000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble();
}

} // namespace

TEST(FullDiskRecording, TheRecordingStopsByItselfKeepsWhatWasWrittenAndTheNextStartCompletesIt) {
    ScopedXdgHome home;
    DesktopSchemas schemas(home.path());
    SmallDisk disk(project::Project::projectsDirectory(), 32 << 20);
    if (!disk.problem().isEmpty()) GTEST_SKIP() << disk.problem().toStdString();
    {
        zavoro::core::UserDefaults defaults(zavoro::core::UserDefaults::defaultFilePath());
        zavoro::services::AppSettingsStore settings(defaults);
        settings.setRecordingCountdown(0);
        settings.setShowCursor(true);
    }
    QString folder;
    {
        RealRecorders s;
        QStringList told;
        QObject::connect(s.coordinator.get(), &zavoro::recording::RecordingCoordinator::recordingCutShort,
                         [&](const QString& message) { told << message; });
        s.recordDisplay(true, true);
        ASSERT_TRUE(waitUntil([&] { return s.coordinator->isRecording(); }, 20000));
        folder = s.coordinator->currentProject()->folder();
        // A second and a half of video and of sound on disk, then the disk fills.
        ASSERT_TRUE(waitUntil([] { return filesWithFragments(3) >= 2; }, 20000));
        disk.fill();
        // Full once the filler can write no byte more: on a busy machine a while after it began,
        // and the recording writes into what is left until then.
        const double filledAt = s.screen.recordingDuration();

        ASSERT_TRUE(waitUntil([&] { return !s.coordinator->isRecording(); }, 30000))
            << "the recording went on with the disk full";
        ASSERT_FALSE(s.states.empty());
        const zavoro::recording::RecordingState& end = s.states.back();
        ASSERT_EQ(end.kind, zavoro::recording::RecordingState::Kind::completed) << end.message.toStdString();
        EXPECT_EQ(told, QStringList{QStringLiteral("Recording stopped: the disk is full")});
        const zavoro::project::ProjectPtr project = end.project;
        ASSERT_TRUE(project);

        // The video and the sound end where the disk filled, and play.
        const QDir dir(folder);
        ASSERT_EQ(project->mainVideoPath(), QStringLiteral("main.mov"));
        const QString main = dir.filePath(QStringLiteral("main.mov"));
        ASSERT_TRUE(zavoro::recording::recorded_media::isUsable(main));
        const double plays = zavoro::recording::recorded_media::durationSeconds(main).value_or(0);
        std::cout << "the disk filled " << filledAt << " s into the recording; main.mov plays to " << plays
                  << " s" << std::endl;
        EXPECT_GE(plays, 1.0);
        EXPECT_LE(plays, filledAt + 0.75);
        EXPECT_NEAR(project->duration(), plays, 0.05);
        // The rate stored is that of the pictures written, not the one asked for.
        ASSERT_TRUE(waitUntil([&] { return project->actualRecordedFPS() > 0; }, 20000)) << "no rate measured";
        const double written = picturesIn(main);
        std::cout << written << " pictures in " << plays << " s; the project says "
                  << project->actualRecordedFPS() << " per second" << std::endl;
        EXPECT_NEAR(project->actualRecordedFPS(), written / plays, written / plays * 0.05 + 0.1);
        ASSERT_EQ(project->microphoneAudioPath(), QStringLiteral("microphone.m4a"));
        EXPECT_TRUE(
            zavoro::recording::recorded_media::isUsable(dir.filePath(QStringLiteral("microphone.m4a"))));
        EXPECT_TRUE(dir.entryList({QStringLiteral(".*.partial-*")}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // Room again, and the next start.
    disk.empty();
    RealRecorders next;
    ASSERT_EQ(next.repository.projects().size(), 1);
    const zavoro::project::ProjectPtr project = next.repository.projects().front();
    ASSERT_TRUE(waitUntil([&] { return project->isComplete(); }, 30000));
    const QDir dir(folder);
    EXPECT_EQ(project->mainVideoPath(), QStringLiteral("main.mov"));
    EXPECT_EQ(project->microphoneAudioPath(), QStringLiteral("microphone.m4a"));
    EXPECT_EQ(project->zoomsDataPath(), QString::fromLatin1(zavoro::project::zoomsDocumentName));
    EXPECT_EQ(project->cursorDataPath(), QString::fromLatin1(timeline::cursorRecordingFileName));
    EXPECT_TRUE(
        timeline::readCursorRecording(dir.filePath(QString::fromLatin1(timeline::cursorRecordingFileName))));
    const auto zooms =
        project::readZoomDataFile(dir.filePath(QString::fromLatin1(project::zoomsDocumentName)));
    EXPECT_TRUE(zooms && *zooms);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QString::fromLatin1(zavoro::capture::cursorJournalName))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QString::fromLatin1(zavoro::capture::mouseJournalName))));
    zavoro::project::ProjectRepository reloaded;
    ASSERT_EQ(reloaded.projects().size(), 1);
    EXPECT_TRUE(reloaded.projects().front()->isComplete());
}
