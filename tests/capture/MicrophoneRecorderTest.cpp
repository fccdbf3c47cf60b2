// The microphone recorder and the level monitor against the PulseAudio null sink: the
// default input of the test server is the monitor of its null output, so a tone played
// into the output is what the "microphone" hears.

#include "capture/AudioLevelMonitor.h"
#include "capture/CaptureClock.h"
#include "capture/CaptureFixtures.h"
#include "capture/MicrophoneRecorderService.h"
#include "platform/av/AudioReader.h"
#include "support/TempDir.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// The largest difference between the two channels of a file.
double channelDifference(const QString& path) {
    auto reader = av::AudioReader::open(path, {48000, 2, av::SampleFormat::f32});
    if (!reader) return -1;
    double d = 0;
    while (auto chunk = reader->next()) {
        if (!*chunk) break;
        const auto* s = reinterpret_cast<const float*>((*chunk)->data.constData());
        for (int i = 0; i < (*chunk)->frames; ++i)
            d = std::max(d, double(std::abs(s[2 * i] - s[2 * i + 1])));
    }
    return d;
}

} // namespace

TEST(MicrophoneRecorder, RecordsTheDefaultInputWithItsBoostAsAacOrLinearPcm) {
    struct Case {
        bool lpcm;
        double boostDb;
        const char* codec;
        double amplitude; // of the tone (0.125 as played) after the boost
    };
    const Case cases[] = {{false, 0.0, "aac", 0.125}, {true, 6.0, "pcm_s24le", 0.2494}};
    QTemporaryDir dir;
    TonePlayer tone(8, 523);
    sleepMs(400);
    for (const Case& c : cases) {
        MicrophoneRecorderService recorder;
        int changed = 0;
        QObject::connect(&recorder, &MicrophoneRecorderService::isRecordingChanged, [&] { ++changed; });
        const QString file = dir.filePath(c.lpcm ? "microphone.caf" : "microphone.m4a");
        ASSERT_TRUE(recorder.startRecording(file, std::nullopt, 128000, c.lpcm, c.boostDb));
        EXPECT_TRUE(recorder.isRecording());
        sleepMs(1500);
        const RecordingResult result = recorder.stopRecording();
        ASSERT_TRUE(result.recorded()) << result.error.toStdString();
        EXPECT_EQ(changed, 2);
        const QJsonObject probe = ffprobe(file);
        const QJsonObject a = probeStream(probe, QStringLiteral("audio"));
        EXPECT_EQ(a.value("codec_name").toString(), c.codec);
        EXPECT_EQ(a.value("channels").toInt(), 2);
        EXPECT_EQ(a.value("sample_rate").toString(), "48000");
        EXPECT_NEAR(probe.value("format").toObject().value("duration").toString().toDouble(), 1.5, 0.25);
        EXPECT_NEAR(toneAmplitude(file, 523, 0.3, 1.2), c.amplitude, 0.02) << c.codec;
        if (c.lpcm) {
            EXPECT_EQ(channelDifference(file), 0.0) << "a mono input gives two identical channels";
        }
        EXPECT_EQ(recorder.stopRecording().status, RecordingResult::Status::noMedia);
    }
}

TEST(MicrophoneRecorder, TheFirstSoundSitsAtItsOffsetFromTheRecordingStartAndPausesAreCutOut) {
    QTemporaryDir dir;
    keepSoundServerAwake();
    MicrophoneRecorderService recorder;
    const QString file = dir.filePath("microphone.m4a");
    // The recording began half a second before this recorder was started.
    const std::int64_t origin = clockNowNs() - 500000000;
    ASSERT_TRUE(recorder.startRecording(file, std::nullopt, 128000, false, 0, origin));
    sleepMs(1000);
    const std::int64_t pauseAt = clockNowNs();
    recorder.pauseRecording(pauseAt);
    sleepMs(1000);
    recorder.resumeRecording(pauseAt + 1000000000);
    sleepMs(500);
    ASSERT_TRUE(recorder.stopRecording().recorded());
    const QJsonObject a = probeStream(ffprobe(file), QStringLiteral("audio"));
    EXPECT_NEAR(a.value("start_time").toString().toDouble(), 0.5, 0.08);
    const double end =
        a.value("start_time").toString().toDouble() + a.value("duration").toString().toDouble();
    EXPECT_NEAR(end, 2.0, 0.2) << "1.5 s recorded after the offset, the paused second cut out";
}

TEST(MicrophoneRecorder, AnUnknownMicrophoneIsNotFound) {
    QTemporaryDir dir;
    MicrophoneRecorderService recorder;
    auto r =
        recorder.startRecording(dir.filePath("m.m4a"), QStringLiteral("no-such-source"), 128000, false, 0);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().description, "Microphone not found");
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.stopRecording().status, RecordingResult::Status::noMedia);
}

TEST(MicrophoneRecorder, GainWorksOnFloatSamples) {
    EXPECT_EQ(gainForDecibels(0), 1.0f);
    EXPECT_NEAR(gainForDecibels(6), 1.995f, 0.001f);
    EXPECT_NEAR(gainForDecibels(-6), 0.501f, 0.001f);
    QByteArray pcm(3 * 4, Qt::Uninitialized);
    auto* s = reinterpret_cast<float*>(pcm.data());
    s[0] = 0.8f, s[1] = -1.0f, s[2] = 0.25f;
    applyGain(pcm, gainForDecibels(6));
    EXPECT_EQ(s[0], 1.0f);
    EXPECT_EQ(s[1], -1.0f);
    EXPECT_NEAR(s[2], 0.4988f, 0.001f);
}

TEST(AudioLevelMonitor, ReadingsMapOntoTheDisplayedLevel) {
    EXPECT_NEAR(*AudioLevelMonitor::meterLevel(-30), 0.59239f, 1e-4f);
    EXPECT_NEAR(*AudioLevelMonitor::bufferLevel(-30), 0.47368f, 1e-4f);
    EXPECT_EQ(AudioLevelMonitor::meterLevel(-55), std::nullopt);
    EXPECT_EQ(AudioLevelMonitor::bufferLevel(-70), std::nullopt);
    EXPECT_NEAR(*AudioLevelMonitor::bufferLevel(-54.9f), 0.03684f, 1e-4f);
    EXPECT_EQ(*AudioLevelMonitor::meterLevel(3), 1.0f);
}

TEST(AudioLevelMonitor, TheLevelRisesWithAToneAndDropsToZeroWhenStopped) {
    AudioLevelMonitor monitor([] { return true; });
    TonePlayer tone(5, 660);
    monitor.startMonitoring(std::nullopt);
    EXPECT_TRUE(monitor.isMonitoring());
    monitor.startMonitoring(QStringLiteral("another")); // a running monitor keeps its device
    EXPECT_EQ(monitor.currentDeviceId(), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return monitor.audioLevel() > 0.4f; }, 4000));
    monitor.stopMonitoring();
    EXPECT_FALSE(monitor.isMonitoring());
    EXPECT_EQ(monitor.audioLevel(), 0.0f);
    waitUntil([] { return false; }, 200); // readings still in flight change nothing
    EXPECT_EQ(monitor.audioLevel(), 0.0f);

    monitor.restartMonitoring(QStringLiteral("no-such-source"));
    EXPECT_FALSE(monitor.isMonitoring());
    EXPECT_TRUE(waitUntil([&] { return monitor.isMonitoring(); }, 2000));
    EXPECT_EQ(monitor.currentDeviceId(), QStringLiteral("no-such-source")) << "the default input is metered";
    EXPECT_TRUE(waitUntil([&] { return monitor.audioLevel() > 0.4f; }, 4000));
}

TEST(AudioLevelMonitor, DoesNothingWithoutMicrophoneAccessAndEndsWhenNoPathRuns) {
    AudioLevelMonitor denied([] { return false; });
    denied.startMonitoring(std::nullopt);
    EXPECT_FALSE(denied.isMonitoring());

    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse");
    AudioLevelMonitor monitor([] { return true; });
    monitor.startMonitoring(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return !monitor.isMonitoring(); }, 3000));
    if (server.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", server);
}
