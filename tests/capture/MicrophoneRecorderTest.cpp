// The microphone recorder and the level monitor against the PulseAudio null sink: the
// default input of the test server is the monitor of its null output, so a tone played
// into the output is what the "microphone" hears.

#include "capture/AudioLevelMonitor.h"
#include "capture/CaptureClock.h"
#include "capture/CaptureFixtures.h"
#include "capture/MicrophoneRecorderService.h"
#include "platform/av/AudioReader.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// The largest difference between the two channels of a file.
double channelDifference(const QString& path) {
    // Two channels are asked for, so the samples alternate: frame i has its left one at 2i and its
    // right one at 2i + 1.
    auto reader = platform::av::AudioReader::open(path, {48000, 2, platform::av::SampleFormat::f32});
    // −1 can be no difference, so a file that does not open fails the caller's comparison with 0.
    if (!reader) return -1;
    double d = 0;
    while (auto chunk = reader->next()) {
        // An empty chunk is the end of the file, while a read error ends the loop condition
        // itself. A file without any frames gives 0, so the caller checks the duration and the
        // tone first.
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
    // 6 dB is a factor of 10^(6/20) = 1.995, and 0.125 × 1.995 = 0.2494.
    const Case cases[] = {{false, 0.0, "aac", 0.125}, {true, 6.0, "pcm_s24le", 0.2494}};
    QTemporaryDir dir;
    // One tone serves both cases: 0.4 s of waiting and two recordings of 1.5 s fit into its 8 s,
    // with room for starting, stopping and probing.
    TonePlayer tone(8, 523);
    // The player needs a moment before its sound reaches the output; without the wait the first
    // recording could begin in silence.
    sleepMs(400);
    for (const Case& c : cases) {
        zavoro::capture::MicrophoneRecorderService recorder;
        int changed = 0;
        QObject::connect(&recorder, &zavoro::capture::MicrophoneRecorderService::isRecordingChanged,
                         [&] { ++changed; });
        const QString file = dir.filePath(c.lpcm ? "microphone.caf" : "microphone.m4a");
        ASSERT_TRUE(recorder.startRecording(file, std::nullopt, 128000, c.lpcm, c.boostDb));
        EXPECT_TRUE(recorder.isRecording());
        sleepMs(1500);
        const zavoro::capture::RecordingResult result = recorder.stopRecording();
        ASSERT_TRUE(result.recorded()) << result.error.toStdString();
        // Once for the start and once for the stop.
        EXPECT_EQ(changed, 2);
        const QJsonObject probe = ffprobe(file);
        const QJsonObject a = probeStream(probe, QStringLiteral("audio"));
        EXPECT_EQ(a.value("codec_name").toString(), c.codec);
        EXPECT_EQ(a.value("channels").toInt(), 2);
        EXPECT_EQ(a.value("sample_rate").toString(), "48000");
        EXPECT_NEAR(probe.value("format").toObject().value("duration").toString().toDouble(), 1.5, 0.25);
        // Only 0.3 to 1.2 s is measured, so the edges of the recording, where the sound may not be
        // complete, do not lower the amplitude.
        EXPECT_NEAR(toneAmplitude(file, 523, 0.3, 1.2), c.amplitude, 0.02) << c.codec;
        if (c.lpcm) {
            EXPECT_EQ(channelDifference(file), 0.0) << "a mono input gives two identical channels";
        }
        // The first stop handed over the recording, so a second one has nothing to give and says
        // so.
        EXPECT_EQ(recorder.stopRecording().status, zavoro::capture::RecordingResult::Status::noMedia);
    }
}

TEST(MicrophoneRecorder, TheFirstSoundSitsAtItsOffsetFromTheRecordingStartAndPausesAreCutOut) {
    QTemporaryDir dir;
    zavoro::capture::MicrophoneRecorderService recorder;
    const QString file = dir.filePath("microphone.m4a");
    // The recording began half a second before this recorder was started.
    const std::int64_t origin = zavoro::capture::clockNowNs() - 500000000;
    ASSERT_TRUE(recorder.startRecording(file, std::nullopt, 128000, false, 0, origin));
    sleepMs(1000);
    // The pause is given as a time on the capture clock, not as the moment the call happens to
    // arrive.
    const std::int64_t pauseAt = zavoro::capture::clockNowNs();
    recorder.pauseRecording(pauseAt);
    sleepMs(1000);
    // Exactly one second after the pause on the clock, however much longer the sleep took, so the
    // length cut out is known.
    recorder.resumeRecording(pauseAt + 1000000000);
    sleepMs(500);
    ASSERT_TRUE(recorder.stopRecording().recorded());
    const QJsonObject a = probeStream(ffprobe(file), QStringLiteral("audio"));
    EXPECT_NEAR(a.value("start_time").toString().toDouble(), 0.5, 0.08);
    // The duration counts from the first sound, so the start time is added to get the end on the
    // recording's time line: 0.5 + 1.0 + 0.5 = 2.0 s. With the pause left in it would be about
    // 3.0, far outside the tolerance.
    const double end =
        a.value("start_time").toString().toDouble() + a.value("duration").toString().toDouble();
    EXPECT_NEAR(end, 2.0, 0.2) << "1.5 s recorded after the offset, the paused second cut out";
}

TEST(MicrophoneRecorder, AnUnknownMicrophoneIsNotFound) {
    QTemporaryDir dir;
    zavoro::capture::MicrophoneRecorderService recorder;
    auto r =
        recorder.startRecording(dir.filePath("m.m4a"), QStringLiteral("no-such-source"), 128000, false, 0);
    // An id that was asked for and is missing is an error, and the recorder does not turn to the
    // default input; the level monitor, given the same id further down, does.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().description, "Microphone not found");
    EXPECT_FALSE(recorder.isRecording());
    // Stopping after a failed start is allowed and reports that there is no media.
    EXPECT_EQ(recorder.stopRecording().status, zavoro::capture::RecordingResult::Status::noMedia);
}

TEST(MicrophoneRecorder, GainWorksOnFloatSamples) {
    // The gain is 10^(dB/20), and 0 dB must give exactly 1, so that no boost leaves the samples as
    // they are.
    EXPECT_EQ(zavoro::capture::gainForDecibels(0), 1.0f);
    EXPECT_NEAR(zavoro::capture::gainForDecibels(6), 1.995f, 0.001f);
    EXPECT_NEAR(zavoro::capture::gainForDecibels(-6), 0.501f, 0.001f);
    QByteArray pcm(3 * 4, Qt::Uninitialized);
    // `s` is read again after applyGain, so the gain has to be applied in place, in this same
    // buffer.
    auto* s = reinterpret_cast<float*>(pcm.data());
    s[0] = 0.8f, s[1] = -1.0f, s[2] = 0.25f;
    zavoro::capture::applyGain(pcm, zavoro::capture::gainForDecibels(6));
    // 0.8 × 1.995 = 1.596 is held at 1.0, and −1.995 at −1.0; 0.25 × 1.995 = 0.4988 stays within
    // the range and is only scaled.
    EXPECT_EQ(s[0], 1.0f);
    EXPECT_EQ(s[1], -1.0f);
    EXPECT_NEAR(s[2], 0.4988f, 0.001f);
}

TEST(AudioLevelMonitor, ReadingsMapOntoTheDisplayedLevel) {
    // The two scales differ: the same −30 dB shows higher on the meter scale than on the buffer
    // scale.
    EXPECT_NEAR(*zavoro::capture::AudioLevelMonitor::meterLevel(-30), 0.59239f, 1e-4f);
    // The expected values of the buffer scale fit (dB + 57) / 57: 27 / 57 = 0.47368 here and 2.1 /
    // 57 = 0.03684 for −54.9 below.
    EXPECT_NEAR(*zavoro::capture::AudioLevelMonitor::bufferLevel(-30), 0.47368f, 1e-4f);
    // Too quiet a reading gives no level at all, which is different from a level of 0.
    EXPECT_EQ(zavoro::capture::AudioLevelMonitor::meterLevel(-55), std::nullopt);
    EXPECT_EQ(zavoro::capture::AudioLevelMonitor::bufferLevel(-70), std::nullopt);
    EXPECT_NEAR(*zavoro::capture::AudioLevelMonitor::bufferLevel(-54.9f), 0.03684f, 1e-4f);
    // A reading above full scale is held at 1.
    EXPECT_EQ(*zavoro::capture::AudioLevelMonitor::meterLevel(3), 1.0f);
}

TEST(AudioLevelMonitor, TheLevelRisesWithAToneAndDropsToZeroWhenStopped) {
    zavoro::capture::AudioLevelMonitor monitor([] { return true; });
    TonePlayer tone(5, 660);
    monitor.startMonitoring(std::nullopt);
    EXPECT_TRUE(monitor.isMonitoring());
    monitor.startMonitoring(QStringLiteral("another")); // a running monitor keeps its device
    EXPECT_EQ(monitor.currentDeviceId(), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return monitor.audioLevel() > 0.4f; }, 4000));
    monitor.stopMonitoring();
    EXPECT_FALSE(monitor.isMonitoring());
    EXPECT_EQ(monitor.audioLevel(), 0.0f);
    letEventsRunFor(200); // readings still in flight change nothing
    EXPECT_EQ(monitor.audioLevel(), 0.0f);

    // A restart stops at once and starts again a little later, which is why monitoring is first
    // seen off and then waited for.
    monitor.restartMonitoring(QStringLiteral("no-such-source"));
    EXPECT_FALSE(monitor.isMonitoring());
    EXPECT_TRUE(waitUntil([&] { return monitor.isMonitoring(); }, 2000));
    // The id stays the one asked for even though that source does not exist; the level rising
    // again shows that sound is heard all the same.
    EXPECT_EQ(monitor.currentDeviceId(), QStringLiteral("no-such-source")) << "the default input is metered";
    EXPECT_TRUE(waitUntil([&] { return monitor.audioLevel() > 0.4f; }, 4000));
}

TEST(AudioLevelMonitor, DoesNothingWithoutMicrophoneAccessAndEndsWhenNoPathRuns) {
    zavoro::capture::AudioLevelMonitor denied([] { return false; });
    denied.startMonitoring(std::nullopt);
    EXPECT_FALSE(denied.isMonitoring());

    // The variable belongs to the whole process, so it is put back at the end for the tests that
    // run after this one.
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse");
    zavoro::capture::AudioLevelMonitor monitor([] { return true; });
    monitor.startMonitoring(std::nullopt);
    // The start itself may seem to succeed; the monitor turns itself off once no way of reading
    // works. EXPECT lets the test reach the lines that restore the variable.
    EXPECT_TRUE(waitUntil([&] { return !monitor.isMonitoring(); }, 3000));
    // qgetenv gives an empty array for a variable that is not set, and setting that back would
    // leave an empty server address instead of none.
    if (server.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", server);
}

TEST(AudioClock, BuffersAreTimedFromTheFramesCounted) {
    constexpr std::int64_t ms = 1000000;
    const std::int64_t start = 5000 * ms; // the first frame's capture time
    // Reads of 10 ms buffers as they become ready, 15 ms later, with 0 to 3 ms of wobble; a
    // stall of 300 ms at buffer 100 that the reads then catch up with; 500 ms of sound lost at
    // the source after buffer 300.
    zavoro::capture::AudioClock clock;
    std::int64_t lostFrames = 0;
    int backOnTime = -1;
    for (int i = 0; i < 1500; ++i) {
        // 50 buffers of 480 frames are 24000 frames, half a second at 48 kHz. The clock is not
        // told of them; it can only notice that the reads come later than its count says.
        if (i == 300) lostFrames = 50 * 480;
        // `lostFrames` has 64 bits and makes the whole product 64-bit; in int, the multiplication
        // by 1000000000 would overflow. Buffer 100 begins at 48000 frames, one second after the
        // start.
        const std::int64_t captured = start + (i * 480 + lostFrames) * 1000000000 / 48000;
        // A buffer can be read only when its last frame is in, 10 ms after its first, and then 15
        // ms pass. As 7919 % 4 is 3, the wobble runs 0, 3, 2, 1 ms and repeats, the same in each
        // run.
        std::int64_t read = captured + 10 * ms + 15 * ms + (i * 7919 % 4) * ms;
        // Buffer 129 would be read at 1318 ms, so all thirty buffers from 100 on are read at 1330
        // ms, in one burst.
        if (i >= 100 && i < 130) read = std::max(read, start + 1330 * ms); // stalled, then caught up
        const std::int64_t late = clock.place(read, 480, 48000) - captured;
        // At most the 15 ms of delay and 3 ms of wobble may remain, and no buffer may be placed
        // before its capture.
        const bool onTime = late >= 0 && late <= 18 * ms;
        // This covers the stall as well: a clock that followed the reads would place buffer 100
        // about 320 ms late, where counting frames keeps it right.
        if (i < 300) {
            ASSERT_TRUE(onTime) << "buffer " << i << " placed " << late / 1e6 << " ms after its capture";
        } else if (backOnTime < 0 && onTime) {
            // After the loss the count lags by 500 ms, so buffers are placed too early until the
            // clock has moved. The first one on time is noted, and from there on none may be off
            // again.
            backOnTime = i;
        } else if (backOnTime >= 0) {
            ASSERT_TRUE(onTime) << "buffer " << i;
        }
    }
    // −1 would mean that the clock never got back.
    ASSERT_GE(backOnTime, 300) << "the lost sound moves the later buffers to their times";
    // Buffer 1300 is 1000 buffers of 10 ms after the loss.
    EXPECT_LE(backOnTime, 1300) << "within ten seconds";
}

TEST(MicrophoneRecorder, AContinuousSoundIsRecordedWithoutSeams) {
    // A tone read ahead by the sound server (paplay), so it reaches the null sink whole even
    // on a busy machine; the recording of its monitor holds it without inserted silence.
    QTemporaryDir dir;
    const QString wav = dir.filePath("tone.wav");
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                 "sine=frequency=440:duration=6", "-af", "volume=0.5", "-ac", "2", wav}),
              0);
    QProcess player;
    player.start(QStringLiteral("paplay"), {wav});
    ASSERT_TRUE(player.waitForStarted());
    // The tone must be playing before the recording starts; its 6 s cover this second and the
    // three recorded ones.
    sleepMs(1000);
    zavoro::capture::MicrophoneRecorderService recorder;
    const QString file = dir.filePath("microphone.caf");
    // Linear PCM, so that a gap stays a row of silent samples and is not smeared by lossy coding.
    ASSERT_TRUE(recorder.startRecording(file, std::nullopt, 128000, true, 0));
    sleepMs(3000);
    ASSERT_TRUE(recorder.stopRecording().recorded());
    player.kill();
    player.waitForFinished();

    // With one channel asked for, an index into `s` is a frame number.
    auto reader = platform::av::AudioReader::open(file, {48000, 1, platform::av::SampleFormat::f32});
    ASSERT_TRUE(reader);
    std::vector<float> s;
    while (auto chunk = reader->next()) {
        if (!*chunk) break;
        const auto* f = reinterpret_cast<const float*>((*chunk)->data.constData());
        s.insert(s.end(), f, f + (*chunk)->frames);
    }
    EXPECT_NEAR(double(s.size()) / 48000, 3.0, 0.5);
    // Inside the tone no millisecond is silent.
    std::size_t first = 0, last = s.size();
    // The quiet before and after the tone is no seam, so both ends are trimmed before the search.
    while (first < s.size() && std::abs(s[first]) < 0.01f)
        ++first;
    // `last` is one past the end and stops at `first`, so a wholly silent recording leaves an
    // empty range, which the assertion below reports.
    while (last > first && std::abs(s[last - 1]) < 0.01f)
        --last;
    ASSERT_GT(last - first, std::size_t(48000)) << "the tone was recorded";
    std::size_t run = 0, longest = 0;
    for (std::size_t i = first; i < last; ++i) {
        // The limit is far below the tone's amplitude, so a sine passing through zero stays under
        // it for a sample or so, while inserted silence makes a long run. Any louder sample starts
        // the count again.
        run = std::abs(s[i]) < 1e-4f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // 48 frames are one millisecond at 48 kHz.
    EXPECT_LT(longest, std::size_t(48)) << "a seam of " << longest << " silent frames";
}
