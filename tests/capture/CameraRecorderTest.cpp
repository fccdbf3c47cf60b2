// The camera recorder and the camera hub. The test machines have no camera: the device is
// libavfilter's source, opened through libavdevice by the same code that opens a V4L2
// camera, and paced in real time ("realtime" filter). The test names say so.

#include "capture/CameraRecorderService.h"
#include "capture/CaptureClock.h"
#include "capture/CaptureFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// Red on the left half, blue on the right, 30 pictures a second.
const zavoro::capture::CameraSource standInCamera{
    QStringLiteral("lavfi"), QStringLiteral("color=c=red:s=320x480:r=30[l];color=c=blue:s=320x480:r=30[r];"
                                            "[l][r]hstack,realtime")};

zavoro::capture::CameraRecorderService::Options options(const QString& path) {
    zavoro::capture::CameraRecorderService::Options o;
    o.outputPath = path;
    o.bitrate = 2000000;
    o.resolution = zavoro::core::CameraResolution::sd;
    return o;
}

} // namespace

TEST(CameraRecorder, RecordsThroughTheHubBesideAPreviewWithLavfiStandInForCamera) {
    QTemporaryDir dir;
    zavoro::capture::CameraHub hub;
    zavoro::capture::CameraRecorderService recorder(hub);
    const QString file = dir.filePath("camera.mov");
    const std::int64_t origin = zavoro::capture::clockNowNs();
    auto o = options(file);
    o.originNs = origin;
    ASSERT_TRUE(recorder.startRecording(standInCamera, o));
    EXPECT_TRUE(recorder.isRecording());
    // A preview subscribes to the same open device.
    std::atomic<int> previewFrames{0};
    const int preview = hub.subscribe([&](const platform::av::VideoFrame& f, std::int64_t) {
        if (!f.isNull()) ++previewFrames;
    });
    ASSERT_TRUE(hub.acquire(standInCamera, {}, 30));
    EXPECT_FALSE(hub.acquire({QStringLiteral("lavfi"), QStringLiteral("testsrc")}, {}, 30))
        << "one camera at a time: another is refused, not silently swapped for the open one";
    sleepMs(1000);
    const std::int64_t pauseAt = zavoro::capture::clockNowNs();
    recorder.pauseRecording(pauseAt);
    sleepMs(500);
    recorder.resumeRecording(pauseAt + 500000000);
    sleepMs(700);
    const std::int64_t stopAt =
        zavoro::capture::clockNowNs(); // a busy machine oversleeps: the stop's own instant
    const zavoro::capture::RecordingResult result = recorder.stopRecording();
    ASSERT_TRUE(result.recorded()) << result.error.toStdString();
    EXPECT_TRUE(hub.isOpen()) << "the preview still holds the camera";
    EXPECT_EQ(hub.opens(), 1);
    const int seen = previewFrames;
    EXPECT_GT(seen, 40);
    hub.unsubscribe(preview);
    hub.release();
    EXPECT_FALSE(hub.isOpen());

    const QJsonObject probe = ffprobe(file);
    const QJsonObject v = probeStream(probe, QStringLiteral("video"));
    EXPECT_EQ(v.value("codec_name").toString(), "h264");
    EXPECT_EQ(v.value("width").toInt(), 854);
    EXPECT_EQ(v.value("height").toInt(), 480);
    const std::vector<ProbedFrame> frames = probeFrames(file);
    ASSERT_GT(frames.size(), 30u);
    // The ten warm-up pictures are skipped: the first written one sits a third of a second
    // after the start instant (later when a busy machine opens the device late), on the clock
    // shared with the other files.
    EXPECT_GE(frames.front().time, 10.0 / 30.0 - 0.12);
    EXPECT_LE(frames.front().time, 10.0 / 30.0 + 0.5);
    double largestGap = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        largestGap = std::max(largestGap, frames[i].time - frames[i - 1].time);
    EXPECT_LT(largestGap, 0.3) << "the paused half second leaves no gap";
    EXPECT_NEAR(frames.back().time, zavoro::capture::nsToSeconds(stopAt - origin) - 0.5, 0.2)
        << "the paused half second is left out";
    const QImage picture = frameAt(file, 1.0);
    EXPECT_TRUE(near(picture.pixelColor(100, 240), Qt::red));
}

TEST(CameraRecorder, MirrorsThePictureWithLavfiStandInForCamera) {
    QTemporaryDir dir;
    zavoro::capture::CameraHub hub;
    zavoro::capture::CameraRecorderService recorder(hub);
    const QString file = dir.filePath("camera.mp4");
    auto o = options(file);
    o.mirror = true;
    o.fileType = platform::av::ContainerFormat::mp4;
    ASSERT_TRUE(recorder.startRecording(standInCamera, o));
    sleepMs(900);
    ASSERT_TRUE(recorder.stopRecording().recorded());
    EXPECT_FALSE(hub.isOpen());
    const QImage picture = frameAt(file, 0.5);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(near(picture.pixelColor(100, 240), Qt::blue));
    EXPECT_TRUE(near(picture.pixelColor(750, 240), Qt::red));
}

TEST(CameraRecorder, ACameraIdThatIsNoVideoDeviceIsNotFound) {
    QTemporaryDir dir;
    zavoro::capture::CameraHub hub;
    zavoro::capture::CameraRecorderService recorder(hub);
    for (const QString& id :
         {QStringLiteral("/dev/null"), QStringLiteral("/etc/passwd"), QStringLiteral("usb-only::iPhone")}) {
        const auto source = zavoro::capture::CameraSource::fromCameraId(id);
        EXPECT_EQ(source, std::nullopt);
        auto r = recorder.startRecording(source, options(dir.filePath("camera.mov")));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().description, "Camera not found");
    }
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(hub.isOpen());
    EXPECT_EQ(recorder.stopRecording().status, zavoro::capture::RecordingResult::Status::noMedia);
}

TEST(CameraRecorder, AStopBeforeTheWarmUpEndsLeavesNoFileWithLavfiStandInForCamera) {
    QTemporaryDir dir;
    zavoro::capture::CameraHub hub;
    zavoro::capture::CameraRecorderService recorder(hub);
    const QString file = dir.filePath("camera.mov");
    ASSERT_TRUE(recorder.startRecording(standInCamera, options(file)));
    sleepMs(100); // fewer than ten pictures
    EXPECT_EQ(recorder.stopRecording().status, zavoro::capture::RecordingResult::Status::noMedia);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
