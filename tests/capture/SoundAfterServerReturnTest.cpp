// Sound after the sound server came back, against the picture: a display recording with its
// system audio and two microphones (the null output's monitor, and a source that hands a new
// listener its sound in one late block) runs while a PulseAudio daemon of the test's own is
// killed and started again. A time code on the screen tells when each picture was taken, and
// tone bursts heard at known instants (see TimedTone) tell where sound of those instants lies
// in each file: before and after the gap both lie where the picture of their instant lies; the
// gap is as long as the server was gone; every track starts and ends with the picture.

#include "capture/CaptureClock.h"
#include "capture/CaptureFixtures.h"
#include "capture/MicrophoneRecorderService.h"
#include "capture/OwnSoundServer.h"
#include "capture/ScreenRecorderService.h"
#include "capture/TimedTone.h"
#include "capture/XTestWindows.h"
#include "platform/av/AudioReader.h"
#include "platform/av/VideoReader.h"
#include "platform/x11/Screens.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace zavoro;
using namespace zavoro::test;

namespace {

constexpr int rate = 48000;

// The first channel of a sound file at 48 kHz, placed by its frames' times.
struct Pcm {
    double start = -1;          // where the first decoded frame lies
    std::vector<float> samples; // from file time 0; silence where nothing was decoded
    double end() const { return double(samples.size()) / rate; }

    // Where the first frame from `from` on reaching `level` lies; −1 when none does.
    double firstReaching(float level, double from) const {
        for (std::size_t i = std::size_t(std::max(0.0, from) * rate); i < samples.size(); ++i)
            if (std::abs(samples[i]) >= level) return double(i) / rate;
        return -1;
    }
    // The loudest sample in [from, to).
    double peak(double from, double to) const {
        float p = 0;
        for (std::size_t i = std::size_t(std::max(0.0, from) * rate); i < samples.size() && i < to * rate;
             ++i)
            p = std::max(p, std::abs(samples[i]));
        return p;
    }
};

Pcm readPcm(const QString& path) {
    Pcm pcm;
    auto reader = platform::av::AudioReader::open(path, {rate, 0, platform::av::SampleFormat::f32});
    if (!reader || !reader->seek(platform::av::MediaTime::zero())) return pcm;
    const int channels = reader->outputFormat().channels;
    while (auto chunk = reader->next()) {
        if (!*chunk) break;
        const auto* s = reinterpret_cast<const float*>((*chunk)->data.constData());
        const double t = (*chunk)->time.seconds();
        if (pcm.start < 0) pcm.start = t;
        const auto at = std::size_t(std::max<std::int64_t>(0, std::llround(t * rate)));
        if (pcm.samples.size() < at + std::size_t((*chunk)->frames))
            pcm.samples.resize(at + std::size_t((*chunk)->frames), 0.0f);
        for (int i = 0; i < (*chunk)->frames; ++i)
            pcm.samples[at + std::size_t(i)] = s[i * channels];
    }
    return pcm;
}

// The gap in a track that has sound all along but where the server was gone: from the first
// 10 ms without sound in [from, to) to the next 10 ms with sound; {-1, -1} when none.
std::pair<double, double> silentGap(const Pcm& pcm, double from, double to) {
    const std::size_t step = rate / 100;
    double start = -1;
    for (std::size_t i = std::size_t(from * rate); i + step <= pcm.samples.size(); i += step) {
        if (start < 0 && double(i) / rate >= to) break;
        float p = 0;
        for (std::size_t k = i; k < i + step; ++k)
            p = std::max(p, std::abs(pcm.samples[k]));
        if (start < 0 && p < 0.001f) start = double(i) / rate;
        if (start >= 0 && p > 0.01f) return {start, double(i) / rate};
    }
    return {start, -1};
}

// The recorded video, read through the time code: for each picture its file time and the
// capture-clock instant its code shows.
struct Picture {
    double time;
    std::int64_t shownNs;
};

std::vector<Picture> readPictures(const QString& path, const XTimeCodeWindow& timeCode, double* end) {
    std::vector<Picture> out;
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return out;
    while (auto frame = reader->next()) {
        if (!*frame) break;
        const QImage image = (*frame)->toImage().copy(timeCode.rect());
        *end = (*frame)->time().seconds() + 1.0 / 30;
        const std::int64_t code = timeCode.read(image, QPoint(0, 0));
        if (code >= 0) out.push_back({(*frame)->time().seconds(), timeCode.baseNs() + code * 1000000});
    }
    return out;
}

// Where the video shows the instant `atNs`: the file time of the first picture taken at or
// after it, less how long after it that picture was taken.
double pictureOf(const std::vector<Picture>& pictures, std::int64_t atNs) {
    for (const Picture& p : pictures)
        if (p.shownNs >= atNs) return p.time - zavoro::capture::nsToSeconds(p.shownNs - atNs);
    return -1;
}

} // namespace

TEST(SoundAfterServerReturn, SoundKeepsItsPlaceAgainstThePictureAndTheGapIsAsLongAsTheServerWasGone) {
    QTemporaryDir dir;
    OwnSoundServer server;
    ASSERT_TRUE(server.start(true)) << "the test's own sound server did not start";
    auto desktop = platform::x11::readDesktop();
    ASSERT_TRUE(desktop && !desktop->displays.empty());
    XTimeCodeWindow timeCode(QPoint(100, 980), zavoro::capture::clockNowNs());
    auto tone = std::make_unique<TimedTone>();
    ASSERT_TRUE(tone->ok()) << "no playback stream on the test's own sound server";

    struct Track {
        const char* what;
        QString file;
        Pcm pcm;
    };
    Track tracks[] = {{"system audio", dir.filePath("main.mov"), {}},
                      {"microphone (the output's monitor)", dir.filePath("monitor.m4a"), {}},
                      {"microphone (late blocks)", dir.filePath("blocky.m4a"), {}}};
    const std::int64_t origin = zavoro::capture::clockNowNs();
    auto seconds = [&](std::int64_t ns) { return zavoro::capture::nsToSeconds(ns - origin); };
    zavoro::capture::ScreenRecorderService screen;
    zavoro::capture::ScreenRecorderService::Output output;
    output.path = tracks[0].file;
    output.bitrate = 4000000;
    output.systemAudio = true;
    output.originNs = origin;
    ASSERT_TRUE(screen.startDisplayRecording(desktop->displays.front().id, output));
    zavoro::capture::MicrophoneRecorderService monitor, blocky;
    ASSERT_TRUE(monitor.startRecording(tracks[1].file, QStringLiteral("zavoro_null.monitor"), 128000, false,
                                       0, origin));
    ASSERT_TRUE(blocky.startRecording(tracks[2].file, QString::fromLatin1(OwnSoundServer::blockySource),
                                      128000, false, 0, origin));
    auto waitFor = [](std::int64_t ns) {
        while (zavoro::capture::clockNowNs() < ns)
            sleepMs(5);
    };

    // A burst before the server goes, the server gone for 2.7 s and then started again (its
    // output wakes slowly, so it is back some seconds later), and two bursts after.
    // A burst is heard when asked for, or as soon as the output can play it (see TimedTone):
    // a freshly started output first plays out the block of silence it rendered ahead, and
    // while it does, its own account of when its sound is heard (which the burst's instant
    // and the recorded sound's times both come from) wavers by tens of milliseconds.
    std::vector<std::int64_t> heard;
    std::vector<bool> settled; // heard when asked for: the output's account holds
    auto burst = [&](std::int64_t atNs) {
        tone->burst(atNs, 0.2);
        EXPECT_TRUE(waitUntil([&] { return tone->heardAtNs() != 0; }, 10000)) << "the burst was not played";
        heard.push_back(tone->heardAtNs());
        settled.push_back(heard.back() - atNs < 5 * 1000000LL);
        waitFor(heard.back() + 700 * 1000000LL);
    };
    burst(origin + 1000 * 1000000LL);
    waitFor(origin + 2200 * 1000000LL);
    tone.reset();
    server.kill();
    const std::int64_t gone = zavoro::capture::clockNowNs();
    waitFor(gone + 2700 * 1000000LL);
    ASSERT_TRUE(server.start(true)) << "the test's own sound server did not start again";
    const std::int64_t back = zavoro::capture::clockNowNs();
    tone = std::make_unique<TimedTone>();
    ASSERT_TRUE(tone->ok());
    burst(zavoro::capture::clockNowNs() + 500 * 1000000LL);
    burst(zavoro::capture::clockNowNs() + 1000 * 1000000LL);
    ASSERT_TRUE(settled.back()) << "the output plays a burst when asked for once it runs";
    const std::int64_t stopAt = zavoro::capture::clockNowNs();
    screen.pauseRecording(stopAt);
    monitor.pauseRecording(stopAt);
    blocky.pauseRecording(stopAt);
    const zavoro::capture::RecordingResult results[] = {screen.stopRecording(), monitor.stopRecording(),
                                                        blocky.stopRecording()};
    for (const zavoro::capture::RecordingResult& r : results) {
        ASSERT_TRUE(r.recorded()) << r.error.toStdString();
        EXPECT_EQ(r.warning.toStdString(), "") << "the sound came back: nothing is missing";
    }

    double videoEnd = 0;
    const std::vector<Picture> pictures = readPictures(tracks[0].file, timeCode, &videoEnd);
    ASSERT_GT(pictures.size(), 60u) << "the time code reads in the pictures";
    EXPECT_NEAR(videoEnd, seconds(stopAt), 0.1);
    std::printf("the server gone from %.3f to %.3f s (%.3f s); the video ends at %.3f s\n", seconds(gone),
                seconds(back), zavoro::capture::nsToSeconds(back - gone), videoEnd);
    for (Track& t : tracks) {
        SCOPED_TRACE(t.what);
        t.pcm = readPcm(t.file);
        std::printf("%s: sound from %.3f to %.3f s\n", t.what, t.pcm.start, t.pcm.end());
        EXPECT_NEAR(t.pcm.start, 0, 0.02) << "the track starts with the picture";
        EXPECT_NEAR(t.pcm.end(), videoEnd, 0.05) << "the track ends with the picture";
    }
    // The bursts, where both tracks of the output's sound hear them.
    for (int i = 0; i < 2; ++i)
        for (std::size_t b = 0; b < heard.size(); ++b) {
            SCOPED_TRACE(tracks[i].what);
            SCOPED_TRACE(b);
            const double picture = pictureOf(pictures, heard[b]);
            const double sound = tracks[i].pcm.firstReaching(0.25f, seconds(heard[b]) - 1.0);
            std::printf("%s: burst %zu at %.3f s of the sound, %.3f s of the picture: %+.1f ms%s\n",
                        tracks[i].what, b, sound, picture, (sound - picture) * 1000,
                        settled[b] ? "" : " (the output still playing out its first block)");
            EXPECT_NEAR(sound, picture, settled[b] ? 0.02 : 0.05);
        }
    // The source that is never silent but while the server was gone.
    const Pcm& steady = tracks[2].pcm;
    const auto [gapFrom, gapTo] = silentGap(steady, 0.3, steady.end());
    std::printf("%s: silent from %.3f to %.3f s (%.3f s for an outage of %.3f s)\n", tracks[2].what, gapFrom,
                gapTo, gapTo - gapFrom, zavoro::capture::nsToSeconds(back - gone));
    EXPECT_NEAR(gapFrom, seconds(gone), 0.1) << "the sound goes on until the server goes";
    // It comes back when the recorder finds the server again: it looks every fifth of a second.
    EXPECT_GE(gapTo, seconds(back) - 0.05) << "no sound where the server was gone";
    EXPECT_LE(gapTo, seconds(back) + 0.35) << "the sound comes back with the server";
    EXPECT_GT(steady.peak(gapTo, steady.end() - 0.1), 0.05) << "the source's sound after the gap";
    // (At the stop, the last few milliseconds the source still held may be silence.)
    EXPECT_LT(silentGap(steady, gapTo, steady.end() - 0.05).first, 0) << "no second gap";
}

// The only player is one with large buffers (the server's own sine player): the output mixes up
// to two seconds ahead of what is heard when the recording starts, and its monitor gives the
// first sound only once what is heard has caught up. The system audio track still begins with
// the picture, silent until that sound.
TEST(SoundAfterServerReturn, BehindAPlayerWithLargeBuffersTheSystemAudioTrackBeginsWithThePicture) {
    OwnSoundServer server;
    ASSERT_TRUE(server.start()) << "the test's own sound server did not start";
    ASSERT_TRUE(server.playSineWithLargeBuffers()) << "the output never mixed far ahead";
    auto desktop = platform::x11::readDesktop();
    ASSERT_TRUE(desktop && !desktop->displays.empty());
    QTemporaryDir dir;
    capture::ScreenRecorderService screen;
    capture::ScreenRecorderService::Output output;
    output.path = dir.filePath(QStringLiteral("main.mov"));
    output.bitrate = 4000000;
    output.systemAudio = true;
    const std::int64_t origin = capture::clockNowNs();
    output.originNs = origin;
    ASSERT_TRUE(screen.startDisplayRecording(desktop->displays.front().id, output));
    while (capture::clockNowNs() < origin + 3000 * std::int64_t(1000000))
        sleepMs(20);
    ASSERT_TRUE(screen.stopRecording().recorded());

    auto reader = platform::av::VideoReader::open(output.path);
    ASSERT_TRUE(reader);
    auto first = reader->next();
    ASSERT_TRUE(first && *first) << "no picture";
    const double firstPicture = (**first).time().seconds();
    const Pcm pcm = readPcm(output.path);
    const double firstSound = pcm.firstReaching(0.05f, 0);
    std::printf("the first picture at %.3f s, the track from %.3f s, its first sound at %.3f s\n",
                firstPicture, pcm.start, firstSound);
    EXPECT_LE(pcm.start, firstPicture + 0.05) << "the track begins after the picture";
    EXPECT_GE(firstSound, 0) << "the sine is not in the track";
}
