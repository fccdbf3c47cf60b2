// The screen recorder against the test X server (Xvfb with Composite) and the PulseAudio
// null sink: real captures written through the media layer, checked with ffprobe.

#include "capture/CaptureFixtures.h"
#include "capture/HlgConversion.h"
#include "capture/ScreenRecorderService.h"
#include "capture/XTestWindows.h"
#include "platform/av/AudioReader.h"
#include "platform/x11/Screens.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zavoro;
using namespace zavoro::test;

namespace {

std::uint32_t primaryDisplayId() {
    auto desktop = platform::x11::readDesktop();
    return desktop ? desktop->displays.front().id : 0;
}

ScreenRecorderService::Output movOutput(const QString& path, int fps = 30) {
    ScreenRecorderService::Output o;
    o.path = path;
    o.fps = fps;
    o.bitrate = 4000000;
    return o;
}

struct ScreenRecorderTest : ::testing::Test {
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(ScreenRecorderTest, RecordsADisplayWithSystemAudioAndLeavesOurWindowsOut) {
    // Each test keeps to its own part of the shared test screen.
    XTestWindow beneath(QRect(1100, 100, 400, 300), QColor(0, 200, 0), false);
    XTestWindow ours(QRect(1200, 150, 150, 100), QColor(255, 0, 255), true);
    std::atomic<bool> animate{true};
    std::thread animator([&] {
        XTestWindow moving(QRect(1500, 500, 200, 200), Qt::white, false);
        for (int i = 0; animate; ++i) {
            moving.setColor(QColor::fromHsv(i * 7 % 360, 255, 255));
            sleepMs(20);
        }
    });
    TonePlayer tone(6);
    sleepMs(500);

    ScreenRecorderService recorder;
    std::atomic<int> thumbnails{0};
    recorder.onThumbnailCaptured = [&](const QImage& image) {
        EXPECT_FALSE(image.isNull());
        ++thumbnails;
    };
    const QString file = path("main.mov");
    auto output = movOutput(file);
    output.systemAudio = true;
    ASSERT_TRUE(recorder.startDisplayRecording(primaryDisplayId(), output));
    EXPECT_TRUE(recorder.isRecording());
    sleepMs(3000);
    const RecordingResult result = recorder.stopRecording();
    animate = false;
    animator.join();

    ASSERT_EQ(result.status, RecordingResult::Status::recorded) << result.error.toStdString();
    EXPECT_EQ(result.path, file);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(thumbnails, 1);

    const QJsonObject probe = ffprobe(file);
    const QJsonObject v = probeStream(probe, QStringLiteral("video"));
    EXPECT_EQ(v.value("codec_name").toString(), "h264");
    EXPECT_EQ(v.value("profile").toString(), "High");
    EXPECT_EQ(v.value("pix_fmt").toString(), "yuv420p");
    EXPECT_EQ(v.value("color_primaries").toString(), "bt709");
    EXPECT_EQ(v.value("color_transfer").toString(), "bt709");
    EXPECT_EQ(v.value("color_space").toString(), "bt709");
    EXPECT_EQ(v.value("width").toInt(), 1920);
    EXPECT_EQ(v.value("height").toInt(), 1080);
    // Frames carry their capture times, so the rate is measured, not read from a fixed grid (ffprobe's
    // r_frame_rate guess doubles when a busy machine delivers two frames close together).
    const QStringList avgRate = v.value("avg_frame_rate").toString().split(QLatin1Char('/'));
    ASSERT_EQ(avgRate.size(), 2);
    EXPECT_NEAR(avgRate[0].toDouble() / avgRate[1].toDouble(), 30.0, 3.0);
    EXPECT_EQ(v.value("has_b_frames").toInt(), 0);
    const double duration = probe.value("format").toObject().value("duration").toString().toDouble();
    EXPECT_NEAR(duration, 3.0, 0.5);

    const std::vector<ProbedFrame> frames = probeFrames(file);
    ASSERT_GT(frames.size(), 20u);
    EXPECT_TRUE(frames.front().key);
    std::size_t lastKey = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (!frames[i].key) continue;
        EXPECT_LE(i - lastKey, 60u) << "key frames more than 2 × fps apart";
        lastKey = i;
    }
    EXPECT_LE(frames.size() - lastKey, 60u);

    const QJsonObject a = probeStream(probe, QStringLiteral("audio"));
    EXPECT_EQ(a.value("codec_name").toString(), "aac");
    EXPECT_EQ(a.value("sample_rate").toString(), "48000");
    EXPECT_EQ(a.value("channels").toInt(), 2);
    EXPECT_NEAR(toneAmplitude(file, 1000, 1.0, 2.5), 0.125, 0.03)
        << "the tone played into the output is in the system-audio track";

    const QImage picture = frameAt(file, 1.5);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(near(picture.pixelColor(1150, 120), QColor(0, 200, 0)));
    EXPECT_TRUE(near(picture.pixelColor(1275, 200), QColor(0, 200, 0)))
        << "our window is left out of the picture";
}

TEST_F(ScreenRecorderTest, PauseLeavesNoGapInFrameTimes) {
    ScreenRecorderService recorder;
    const QString file = path("paused.mov");
    ASSERT_TRUE(recorder.startDisplayRecording(primaryDisplayId(), movOutput(file)));
    sleepMs(1000);
    recorder.pauseRecording();
    EXPECT_TRUE(recorder.isPaused());
    recorder.pauseRecording(); // a second pause changes nothing
    sleepMs(1000);
    const double during = recorder.recordingDuration();
    recorder.resumeRecording();
    sleepMs(1000);
    EXPECT_NEAR(recorder.recordingDuration(), during + 1.0, 0.3);
    const RecordingResult result = recorder.stopRecording();
    ASSERT_TRUE(result.recorded()) << result.error.toStdString();

    const std::vector<ProbedFrame> frames = probeFrames(file);
    ASSERT_GT(frames.size(), 40u);
    double largestGap = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        largestGap = std::max(largestGap, frames[i].time - frames[i - 1].time);
    EXPECT_LT(largestGap, 0.4) << "the paused second leaves no gap";
    EXPECT_NEAR(frames.back().time, 2.0, 0.35);
}

TEST_F(ScreenRecorderTest, AFailedStartLeavesNothingBehindAndTheNextStartRecords) {
    ScreenRecorderService recorder;
    // The writer cannot start: no such folder.
    auto failed = recorder.startDisplayRecording(primaryDisplayId(), movOutput(path("missing/main.mov")));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().domain, "Recorder");
    EXPECT_EQ(failed.error().code, 2);
    EXPECT_TRUE(failed.error().description.startsWith("Failed to start writing: "));
    EXPECT_FALSE(recorder.isRecording());

    // The system audio cannot start, after the writer has: everything is undone.
    auto withAudio = movOutput(path("main.mov"));
    withAudio.systemAudio = true;
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse");
    failed = recorder.startDisplayRecording(primaryDisplayId(), withAudio);
    if (server.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", server);
    ASSERT_FALSE(failed);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.stopRecording().status, RecordingResult::Status::noMedia);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "no partial file is left";

    ASSERT_TRUE(recorder.startDisplayRecording(primaryDisplayId(), movOutput(path("main.mov"))));
    // A start while recording returns at once and changes nothing.
    EXPECT_TRUE(recorder.startDisplayRecording(primaryDisplayId(), movOutput(path("other.mov"))));
    sleepMs(500);
    EXPECT_TRUE(recorder.stopRecording().recorded());
    EXPECT_TRUE(QFile::exists(path("main.mov")));
    EXPECT_FALSE(QFile::exists(path("other.mov")));
    EXPECT_EQ(recorder.stopRecording().status, RecordingResult::Status::noMedia);
}

TEST_F(ScreenRecorderTest, UnknownSourcesAreNamed) {
    ScreenRecorderService recorder;
    auto display = recorder.startDisplayRecording(0xdead, movOutput(path("a.mov")));
    ASSERT_FALSE(display);
    EXPECT_EQ(display.error(), (CaptureError{"Recorder", 1, "Display not found"}));
    auto window = recorder.startWindowRecording(0x7ffffff, movOutput(path("b.mov")));
    ASSERT_FALSE(window);
    EXPECT_EQ(window.error(), (CaptureError{"Recorder", 1, "Window not found"}));
    EXPECT_FALSE(recorder.isRecording());
}

TEST_F(ScreenRecorderTest, AWindowRecordingShowsThatWindowAloneAtAnEvenSize) {
    XTestWindow recorded(QRect(600, 600, 321, 241), QColor(0, 0, 220), false);
    XTestWindow inFront(QRect(650, 650, 100, 100), QColor(220, 0, 0), false);
    ScreenRecorderService recorder;
    const QString file = path("window.mov");
    ASSERT_TRUE(recorder.startWindowRecording(recorded.id(), movOutput(file)));
    sleepMs(800);
    ASSERT_TRUE(recorder.stopRecording().recorded());
    const QJsonObject v = probeStream(ffprobe(file), QStringLiteral("video"));
    EXPECT_EQ(v.value("width").toInt(), 320);
    EXPECT_EQ(v.value("height").toInt(), 240);
    const QImage picture = frameAt(file, 0.4);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(near(picture.pixelColor(100, 100), QColor(0, 0, 220))) << "the window in front does not show";
}

TEST_F(ScreenRecorderTest, AnAreaRecordingKeepsTheListedWindowsOfOurs) {
    XTestWindow border(QRect(40, 40, 60, 60), QColor(255, 255, 0), true);
    XTestWindow hidden(QRect(140, 40, 60, 60), QColor(255, 0, 255), true);
    ScreenRecorderService recorder;
    const QString file = path("area.mov");
    ASSERT_TRUE(recorder.startAreaRecording(QRectF(20, 20, 301.5, 201), movOutput(file), {border.id()}));
    sleepMs(800);
    ASSERT_TRUE(recorder.stopRecording().recorded());
    const QJsonObject v = probeStream(ffprobe(file), QStringLiteral("video"));
    EXPECT_EQ(v.value("width").toInt(), 300);
    EXPECT_EQ(v.value("height").toInt(), 200);
    const QImage picture = frameAt(file, 0.4);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(near(picture.pixelColor(50, 50), QColor(255, 255, 0)));
    EXPECT_TRUE(near(picture.pixelColor(150, 50), Qt::black));
}

TEST_F(ScreenRecorderTest, HighDynamicRangeConvertsThePixelsBeforeTaggingThem) {
    XTestWindow white(QRect(1600, 880, 200, 150), Qt::white, false);
    ScreenRecorderService recorder;
    const QString file = path("hdr.mov");
    auto o = movOutput(file);
    o.codec = VideoCodecType::hevc();
    o.colorMode = VideoColorMode::hdr;
    ASSERT_TRUE(recorder.startAreaRecording(QRectF(1600, 880, 200, 150), o, {}));
    sleepMs(800);
    ASSERT_TRUE(recorder.stopRecording().recorded());
    const QJsonObject v = probeStream(ffprobe(file), QStringLiteral("video"));
    EXPECT_EQ(v.value("codec_name").toString(), "hevc");
    EXPECT_EQ(v.value("profile").toString(), "Main 10");
    EXPECT_EQ(v.value("pix_fmt").toString(), "yuv420p10le");
    EXPECT_EQ(v.value("color_primaries").toString(), "bt2020");
    EXPECT_EQ(v.value("color_transfer").toString(), "arib-std-b67");
    EXPECT_EQ(v.value("color_space").toString(), "bt2020nc");
    auto reader = av::VideoReader::open(file);
    ASSERT_TRUE(reader);
    auto frame = reader->next();
    ASSERT_TRUE(frame && *frame);
    const auto* luma =
        reinterpret_cast<const std::uint16_t*>((*frame)->planeData(0) + (*frame)->lineSize(0) * 75);
    // The screen's white at the HLG reference level (75 % signal), not at the top of the range.
    EXPECT_NEAR(luma[100], 64 + 0.75 * 876, 8);
    EXPECT_NEAR(hlgOetf(1.0 / 12.0), 0.5, 1e-9);
}
