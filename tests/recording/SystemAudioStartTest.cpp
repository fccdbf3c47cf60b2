// The system audio at the start of a recording made by the coordinator over the real screen
// recorder, against a sound server of the test's own whose only player has large buffers (the
// server's own sine player): its null output mixes up to two seconds ahead of what is heard,
// and gives a new listener its first sound only once that has been heard. The sound that was
// playing when the recording started is in the track from the first picture on; the system
// audio is open while the countdown runs, and let go when it is cancelled.

#include "DesktopSchemas.h"
#include "RealRecorders.h"

#include "capture/CaptureFixtures.h"
#include "capture/OwnSoundServer.h"
#include "platform/av/VideoReader.h"
#include "support/TempDir.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// The server's record streams of the system audio (the program's name for its stream).
int systemAudioStreams() {
    QProcess p;
    p.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("source-outputs")});
    p.waitForFinished(30000);
    return int(
        QString::fromUtf8(p.readAllStandardOutput()).count(QStringLiteral("media.name = \"System audio\"")));
}

void recordSystemAudioAfterACountdown() {
    core::UserDefaults defaults(core::UserDefaults::defaultFilePath());
    services::AppSettingsStore settings(defaults);
    settings.setRecordingCountdown(3);
    settings.setShowCursor(false);
    settings.setRecordSystemAudio(true);
}

} // namespace

TEST(SystemAudioStart, SoundAlreadyPlayingBehindLargeBuffersIsHeardFromTheFirstPicture) {
    ScopedXdgHome home;
    DesktopSchemas schemas(home.path());
    recordSystemAudioAfterACountdown();
    OwnSoundServer server; // the recorders reach it through PULSE_SERVER
    ASSERT_TRUE(server.start()) << "the test's own sound server did not start";
    ASSERT_TRUE(server.playSineWithLargeBuffers()) << "the output never mixed far ahead";

    RealRecorders r;
    r.countdown.holdUntilFinished = true;
    r.recordDisplay(false, false);
    ASSERT_TRUE(waitUntil([&] { return bool(r.countdown.pending); }, 20000)) << "no countdown";
    ASSERT_EQ(r.countdown.asked.back(), 3);
    letEventsRunFor(3000); // the count
    r.countdown.finish();
    ASSERT_TRUE(waitUntil([&] { return r.coordinator->isRecording(); }, 20000));
    letEventsRunFor(1500);
    const project::ProjectPtr project = r.coordinator->currentProject();
    ASSERT_TRUE(project);
    r.coordinator->stopRecording();
    ASSERT_TRUE(waitUntil(
        [&] { return r.coordinator->recordingState().kind == recording::RecordingState::Kind::completed; },
        60000));

    const QString main = QDir(project->folder()).filePath(QStringLiteral("main.mov"));
    auto reader = platform::av::VideoReader::open(main);
    ASSERT_TRUE(reader);
    auto first = reader->next();
    ASSERT_TRUE(first && *first) << "no picture";
    const double firstPicture = (**first).time().seconds();
    const double firstSound = firstReaching(main, 0.05f);
    std::printf("the first picture at %.3f s, the first sound at %.3f s\n", firstPicture, firstSound);
    ASSERT_GE(firstSound, 0) << "the sine is not in the track";
    // (The sound may begin a little before the first picture: both lie where they were captured.)
    EXPECT_LE(firstSound, firstPicture + 0.05) << "the sound already playing is heard from the first picture";
}

TEST(SystemAudioStart, TheSystemAudioIsOpenDuringTheCountdownAndLetGoWhenItIsCancelled) {
    ScopedXdgHome home;
    DesktopSchemas schemas(home.path());
    recordSystemAudioAfterACountdown();
    OwnSoundServer server;
    ASSERT_TRUE(server.start()) << "the test's own sound server did not start";
    ASSERT_EQ(systemAudioStreams(), 0);

    RealRecorders r;
    r.countdown.holdUntilFinished = true;
    r.recordDisplay(false, false);
    ASSERT_TRUE(waitUntil([&] { return bool(r.countdown.pending); }, 20000)) << "no countdown";
    EXPECT_EQ(systemAudioStreams(), 1) << "the system audio opens as the countdown begins";
    r.coordinator->cancelRecording();
    ASSERT_TRUE(waitUntil(
        [&] { return r.coordinator->recordingState().kind == recording::RecordingState::Kind::idle; },
        20000));
    EXPECT_FALSE(r.coordinator->isRecording());
    EXPECT_TRUE(waitUntil([] { return systemAudioStreams() == 0; }, 10000))
        << "the output is left to its players once the start is cancelled";
}
