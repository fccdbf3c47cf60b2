// When recorded sound sits in its file: a tone burst heard at a known instant (see TimedTone)
// is recorded by the microphone recorder (the test server's default input is the null
// output's monitor) and by the screen recorder's system audio, and is found in the files at
// that instant's offset from the recording's start. And the buffers' capture times follow
// from the sound server's timing report.

#include "capture/AudioStream.h"
#include "capture/CaptureClock.h"
#include "capture/CaptureFixtures.h"
#include "capture/MicrophoneRecorderService.h"
#include "capture/ScreenRecorderService.h"
#include "capture/TimedTone.h"
#include "platform/av/AudioReader.h"
#include "platform/pulse/AudioCapture.h"
#include "platform/x11/Screens.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace zavoro;
using namespace zavoro::test;

namespace {

constexpr std::int64_t ms = 1000000;

} // namespace

TEST(SoundTiming, CaptureTimesFollowTheServersTimingReport) {
    // At the report (10 s), the stream had 4800 frames queued (100 ms at 48 kHz).
    struct Case {
        const char* what;
        std::int64_t sourceLatencyNs, sinkLatencyNs;
        std::int64_t frame;
        std::int64_t capturedNs;
    };
    const Case cases[] = {
        {"the frame about to be queued, no latency", 0, 0, 4800, 10000 * ms},
        {"the stream's first frame", 0, 0, 0, 9900 * ms},
        {"a microphone holding 5 ms in its buffer", 5 * ms, 0, 4800, 9995 * ms},
        {"a frame still queued, behind the source's buffer", 5 * ms, 0, 2400, 9945 * ms},
        {"a monitor, whose sound arrives 20 ms before it is heard", 0, 20 * ms, 4800, 10020 * ms},
        {"a monitor with a buffer of its own", 1 * ms, 20 * ms, 0, 9919 * ms},
        {"a frame not yet read when the report was made", 0, 0, 9600, 10100 * ms},
    };
    for (const Case& c : cases) {
        const platform::pulse::CaptureTiming timing{10000 * ms, 4800, c.sourceLatencyNs, c.sinkLatencyNs};
        EXPECT_EQ(platform::pulse::captureNs(timing, c.frame, 48000), c.capturedNs) << c.what;
    }
}

TEST(SoundTiming, BuffersFollowTheMedianOfTheReports) {
    // 10 ms buffers captured from 5 s on, each report within 0.1 ms but every 37th 4 ms late;
    // after buffer 300, 500 ms of sound are lost at the source.
    zavoro::capture::AudioClock clock;
    const std::int64_t start = 5000 * ms;
    for (int i = 0; i < 600; ++i) {
        const std::int64_t captured = start + (i * 480 + (i >= 300 ? 24000 : 0)) * 1000000000LL / 48000;
        const std::int64_t reported = captured + (i % 37 == 36 ? 4 * ms : (i * 7919 % 200 - 100) * 1000);
        const std::int64_t placed = clock.placeCaptured(reported, 480, 48000);
        if (i < 300 || i >= 360) {
            ASSERT_LE(std::abs(placed - captured), ms / 10) << "buffer " << i;
        }
    }
}

TEST(SoundTiming, AToneLandsInTheFilesAtTheInstantItWasHeard) {
    TimedTone tone;
    ASSERT_TRUE(tone.ok()) << "no playback stream on the test sound server";
    auto desktop = platform::x11::readDesktop();
    ASSERT_TRUE(desktop && !desktop->displays.empty());
    QTemporaryDir dir;
    struct Recording {
        const char* what;
        QString file;
    };
    const Recording recordings[] = {{"system audio", dir.filePath("main.mov")},
                                    {"microphone, AAC", dir.filePath("microphone.m4a")},
                                    {"microphone, linear PCM", dir.filePath("microphone.caf")}};
    const std::int64_t origin = zavoro::capture::clockNowNs();
    zavoro::capture::ScreenRecorderService screen;
    zavoro::capture::ScreenRecorderService::Output output;
    output.path = recordings[0].file;
    output.bitrate = 4000000;
    output.systemAudio = true;
    output.originNs = origin;
    ASSERT_TRUE(screen.startDisplayRecording(desktop->displays.front().id, output));
    zavoro::capture::MicrophoneRecorderService aac, pcm;
    ASSERT_TRUE(aac.startRecording(recordings[1].file, std::nullopt, 128000, false, 0, origin));
    ASSERT_TRUE(pcm.startRecording(recordings[2].file, std::nullopt, 128000, true, 0, origin));
    const std::int64_t heard = origin + 1500 * ms;
    tone.burst(heard, 0.3);
    while (zavoro::capture::clockNowNs() < heard + 800 * ms)
        sleepMs(20);
    ASSERT_TRUE(screen.stopRecording().recorded());
    ASSERT_TRUE(aac.stopRecording().recorded());
    ASSERT_TRUE(pcm.stopRecording().recorded());
    for (const Recording& r : recordings) {
        const double at = firstReaching(r.file, 0.25f);
        std::printf("%s: the tone starts at %.4f s of the file, heard at %.4f s\n", r.what, at,
                    zavoro::capture::nsToSeconds(heard - origin));
        EXPECT_NEAR(at, zavoro::capture::nsToSeconds(heard - origin), 0.003) << r.what;
    }
}
