// The stop of a recording made by the real screen and microphone recorders: the recorders
// complete their files off the GUI thread while the interface goes on, and the coordinator
// reports the end through its state, with what the files lack.

#include "DesktopSchemas.h"
#include "RealRecorders.h"

#include "recording/RecordedMedia.h"

#include "capture/OwnSoundServer.h"

#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <iostream>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::test;

// The final file names serve as the sign of completion: main.mov and microphone.m4a must be absent
// when stopRecording() returns and usable once the state is completed.
TEST(RecordingStop, TheEventLoopTurnsWhileTheRecordersCompleteTheirFiles) {
    ScopedXdgHome home;
    DesktopSchemas schemas(home.path());
    {
        zavoro::core::UserDefaults defaults(zavoro::core::UserDefaults::defaultFilePath());
        zavoro::services::AppSettingsStore settings(defaults);
        settings.setRecordingCountdown(0);
        settings.setShowCursor(false);
    }
    RealRecorders r;
    r.recordDisplay(false, true);
    ASSERT_TRUE(waitUntil([&] { return r.coordinator->isRecording(); }, 20000));
    letEventsRunFor(2000);
    const zavoro::project::ProjectPtr project = r.coordinator->currentProject();
    // The project is taken while recording, since its folder gives the paths that are watched
    // during the stop.
    ASSERT_TRUE(project);
    const QString main = QDir(project->folder()).filePath(QStringLiteral("main.mov"));
    const QString microphone = QDir(project->folder()).filePath(QStringLiteral("microphone.m4a"));

    int turnsWhileFinishing = 0;
    QTimer tick;
    // A zero interval fires on every turn of the event loop, so the count shows whether the GUI
    // thread was free. Turns after main.mov appears are not counted.
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!QFileInfo::exists(main)) ++turnsWhileFinishing;
    });
    tick.start();
    // Drops the states of the start, so that the first one in the list belongs to the stop.
    r.states.clear();
    QElapsedTimer clock;
    clock.start();
    r.coordinator->stopRecording();
    const qint64 returnedAfter = clock.elapsed();
    // These checks come before the event loop is turned again, so they see the state that
    // stopRecording() itself left behind.
    EXPECT_EQ(r.coordinator->recordingState().kind, zavoro::recording::RecordingState::Kind::stopping);
    EXPECT_FALSE(QFileInfo::exists(main)) << "the stop returns before the video is complete";
    EXPECT_FALSE(QFileInfo::exists(microphone)) << "and before the sound is";

    ASSERT_TRUE(waitUntil(
        [&] {
            return r.coordinator->recordingState().kind == zavoro::recording::RecordingState::Kind::completed;
        },
        60000));
    std::cout << "stop returned after " << returnedAfter << " ms; completed after " << clock.elapsed()
              << " ms; " << turnsWhileFinishing << " event-loop turns meanwhile" << std::endl;
    EXPECT_GT(turnsWhileFinishing, 0) << "the GUI thread's event loop kept turning";
    ASSERT_GE(r.states.size(), 2u);
    EXPECT_EQ(r.states.front().kind, zavoro::recording::RecordingState::Kind::stopping);
    EXPECT_EQ(r.states.back().kind, zavoro::recording::RecordingState::Kind::completed);
    EXPECT_EQ(r.states.back().project, project);
    EXPECT_TRUE(project->isComplete());
    EXPECT_TRUE(zavoro::recording::recorded_media::isUsable(main));
    EXPECT_TRUE(zavoro::recording::recorded_media::isUsable(microphone));
}

// Losing the sound server must not cost the recording: the project still completes, and the loss
// of both sounds is told in the message of the completed state.
TEST(RecordingStop, ASoundServerGoneUntilTheStopIsToldWithTheCompletedRecording) {
    ScopedXdgHome home;
    DesktopSchemas schemas(home.path());
    {
        zavoro::core::UserDefaults defaults(zavoro::core::UserDefaults::defaultFilePath());
        zavoro::services::AppSettingsStore settings(defaults);
        settings.setRecordingCountdown(0);
        settings.setShowCursor(false);
        settings.setRecordSystemAudio(true);
    }
    // Declared before the recorders, so it is destroyed after them, and started before they are
    // built.
    OwnSoundServer server;
    ASSERT_TRUE(server.start()) << "the test's own sound server did not start";
    RealRecorders r;
    r.recordDisplay(false, true);
    ASSERT_TRUE(waitUntil([&] { return r.coordinator->isRecording(); }, 20000));
    letEventsRunFor(1500);
    server.kill();
    // The recording goes on for a second without the server, so the loss lasts up to the stop
    // instead of coinciding with it.
    letEventsRunFor(1000);
    r.coordinator->stopRecording();
    ASSERT_TRUE(waitUntil(
        [&] {
            return r.coordinator->recordingState().kind == zavoro::recording::RecordingState::Kind::completed;
        },
        60000));

    const QString told = r.states.back().message;
    // The server is killed about 1.5 seconds into the recording, and the range 0 to 3 leaves room
    // for a slow machine. The anchors demand exactly these two sentences, system audio first.
    const QRegularExpression expected(QStringLiteral(
        "^The system audio stopped at 0:0[0-3]: the sound server went away and did not come back.\n"
        "The microphone stopped at 0:0[0-3]: the sound server went away and did not come back.$"));
    EXPECT_TRUE(expected.match(told).hasMatch()) << told.toStdString();
    ASSERT_TRUE(r.states.back().project);
    EXPECT_TRUE(r.states.back().project->isComplete()) << "the recording is kept all the same";
}
