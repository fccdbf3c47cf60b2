// The sound server going away in the middle of a recording: a PulseAudio daemon of the test's
// own (its own runtime folder and socket) is killed while the screen recorder takes its
// system audio and the microphone recorder the null output's monitor, and started again or
// not. The files are read back: their sound lasts as long as the recording, silent where the
// server was gone, or the stop says when the sound stopped.

#include "capture/CaptureClock.h"
#include "capture/CaptureFixtures.h"
#include "capture/MicrophoneRecorderService.h"
#include "capture/OwnSoundServer.h"
#include "capture/ScreenRecorderService.h"
#include "platform/av/AudioReader.h"
#include "platform/x11/Screens.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace zavoro;
using namespace zavoro::test;

namespace {

struct Sound {
    double end = 0;     // seconds: where the decoded sound ends
    double decoded = 0; // seconds of sound decoded in all
    double peak = 0;    // the loudest sample of the first channel within the span asked for
};

Sound readSound(const QString& path, double from, double to) {
    Sound s;
    auto reader = platform::av::AudioReader::open(path, {48000, 0, platform::av::SampleFormat::f32});
    if (!reader) return s;
    const int channels = reader->outputFormat().channels;
    while (auto chunk = reader->next()) {
        if (!*chunk) break;
        const auto* samples = reinterpret_cast<const float*>((*chunk)->data.constData());
        const double start = (*chunk)->time.seconds();
        for (int i = 0; i < (*chunk)->frames; ++i) {
            const double t = start + i / 48000.0;
            if (t >= from && t < to) s.peak = std::max(s.peak, double(std::abs(samples[i * channels])));
        }
        s.end = std::max(s.end, start + (*chunk)->frames / 48000.0);
        s.decoded += (*chunk)->frames / 48000.0;
    }
    return s;
}

double videoEnd(const QString& path) {
    const QJsonObject v = probeStream(ffprobe(path), QStringLiteral("video"));
    return v.value("start_time").toString().toDouble() + v.value("duration").toString().toDouble();
}

// The screen with its system audio and the microphone (the default input: the null output's
// monitor), recording from one start instant.
struct SoundServerLoss : ::testing::Test {
    QTemporaryDir dir;
    OwnSoundServer server;
    zavoro::capture::ScreenRecorderService screen;
    zavoro::capture::MicrophoneRecorderService microphone;
    QString screenFile = dir.filePath(QStringLiteral("main.mov"));
    QString microphoneFile = dir.filePath(QStringLiteral("microphone.m4a"));
    std::int64_t originNs = 0;

    void startRecording() {
        ASSERT_TRUE(server.start()) << "the test's own sound server did not start";
        server.playTone();
        sleepMs(500);
        auto desktop = platform::x11::readDesktop();
        ASSERT_TRUE(desktop && !desktop->displays.empty());
        originNs = zavoro::capture::clockNowNs();
        zavoro::capture::ScreenRecorderService::Output output;
        output.path = screenFile;
        output.bitrate = 4000000;
        output.systemAudio = true;
        output.originNs = originNs;
        ASSERT_TRUE(screen.startDisplayRecording(desktop->displays.front().id, output));
        ASSERT_TRUE(microphone.startRecording(microphoneFile, std::nullopt, 128000, false, 0, originNs));
    }
    // Seconds of recording so far.
    double now() const { return zavoro::capture::nsToSeconds(zavoro::capture::clockNowNs() - originNs); }
    void recordUntil(double seconds) const {
        while (now() < seconds)
            sleepMs(10);
    }
    // Holds both recorders at one instant, as the coordinator does, and stops them; gives the
    // seconds recorded.
    double stop(zavoro::capture::RecordingResult& screenResult,
                zavoro::capture::RecordingResult& microphoneResult) {
        const std::int64_t at = zavoro::capture::clockNowNs();
        screen.pauseRecording(at);
        microphone.pauseRecording(at);
        screenResult = screen.stopRecording();
        microphoneResult = microphone.stopRecording();
        return zavoro::capture::nsToSeconds(at - originNs);
    }
};

} // namespace

TEST_F(SoundServerLoss, TheSoundGoesOnWhenTheServerComesBackAndTheGapIsSilent) {
    ASSERT_NO_FATAL_FAILURE(startRecording());
    recordUntil(2.0);
    server.kill();
    const double gone = now();
    recordUntil(3.5);
    const double restarted = now();
    ASSERT_TRUE(server.start()) << "the test's own sound server did not start again";
    server.playTone();
    const double toneAgain = now();
    recordUntil(toneAgain + 2.5);
    zavoro::capture::RecordingResult screenResult, microphoneResult;
    const double stopped = stop(screenResult, microphoneResult);

    ASSERT_TRUE(screenResult.recorded()) << screenResult.error.toStdString();
    ASSERT_TRUE(microphoneResult.recorded()) << microphoneResult.error.toStdString();
    EXPECT_EQ(screenResult.warning.toStdString(), "") << "the sound came back: nothing is missing";
    EXPECT_EQ(microphoneResult.warning.toStdString(), "");
    const double video = videoEnd(screenFile);
    EXPECT_NEAR(video, stopped, 0.3);
    struct Case {
        const char* what;
        QString file;
    };
    for (const Case& c : {Case{"system audio", screenFile}, Case{"microphone", microphoneFile}}) {
        SCOPED_TRACE(c.what);
        const Sound gap = readSound(c.file, gone + 0.1, restarted);
        std::printf("%s: sound to %.2f s of a %.2f s recording (the server gone from %.2f to %.2f s)\n",
                    c.what, gap.end, video, gone, restarted);
        EXPECT_NEAR(gap.end, video, 0.2) << "the sound lasts as long as the video";
        EXPECT_LT(gap.peak, 0.001) << "silence where the server was gone";
        EXPECT_NEAR(gap.decoded, gap.end, 0.1) << "the track runs on through the gap, not over a hole";
        EXPECT_NEAR(toneAmplitude(c.file, 1000, 0.5, gone - 0.2), 0.125, 0.03) << "the tone before";
        EXPECT_NEAR(toneAmplitude(c.file, 1000, toneAgain + 1.0, toneAgain + 2.2), 0.125, 0.03)
            << "the tone after the server came back";
    }
}

TEST_F(SoundServerLoss, WhenTheServerDoesNotComeBackTheStopSaysWhenTheSoundStopped) {
    ASSERT_NO_FATAL_FAILURE(startRecording());
    recordUntil(2.5);
    server.kill();
    const double gone = now();
    recordUntil(4.5);
    zavoro::capture::RecordingResult screenResult, microphoneResult;
    const double stopped = stop(screenResult, microphoneResult);

    ASSERT_TRUE(screenResult.recorded()) << screenResult.error.toStdString();
    ASSERT_TRUE(microphoneResult.recorded()) << microphoneResult.error.toStdString();
    EXPECT_EQ(screenResult.warning.toStdString(),
              "The system audio stopped at 0:02: the sound server went away and did not come back.");
    EXPECT_EQ(microphoneResult.warning.toStdString(),
              "The microphone stopped at 0:02: the sound server went away and did not come back.");
    const double video = videoEnd(screenFile);
    EXPECT_NEAR(video, stopped, 0.3) << "the video goes on to the stop";
    for (const QString& file : {screenFile, microphoneFile}) {
        const double end = readSound(file, 0, 0).end;
        std::printf("%s: sound to %.2f s of a %.2f s recording (the server gone at %.2f s)\n",
                    qPrintable(QFileInfo(file).fileName()), end, video, gone);
        EXPECT_NEAR(end, gone, 0.2) << "the sound ends where the server went";
    }
}
