// Proxy generation and its frame step, checked on real files with ffprobe: frame size,
// bands, orientation, audio format, source times of a stretch, cancellation and pacing.

#include "media/FrameGrabber.h"
#include "media/MediaFixtures.h"
#include "media/ProxyFrameProcessor.h"
#include "media/ProxyVideoGenerator.h"
#include "platform/av/AvFixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {

// Writes a test file with ffmpeg from a generated picture and, if asked, a 440 Hz tone. The tone
// is 44.1 kHz mono on purpose: proxies are expected in 48 kHz stereo, so a sound track that was
// merely copied would show. Returns an empty string when ffmpeg fails.
QString lavfi(const QTemporaryDir& dir, const QString& name, const QString& video, bool withAudio,
              const QString& duration) {
    const QString path = dir.filePath(name);
    QStringList args{"-f", "lavfi", "-i", video};
    if (withAudio)
        args << "-f"
             << "lavfi"
             << "-i" << ("sine=frequency=440:sample_rate=44100:duration=" + duration);
    // These options stand after the inputs and so apply to the output. The limit is needed because
    // sources such as testsrc run on without end when no duration is given.
    args << "-t" << duration << "-c:v"
         << "libx264"
         << "-preset"
         << "ultrafast"
         << "-pix_fmt"
         << "yuv420p";
    if (withAudio)
        args << "-c:a"
             << "aac"
             << "-ac"
             << "1";
    args << path;
    return test::runFfmpeg(args) ? path : QString();
}

// Fills in the three values a request needs here and leaves range, colour mode, options and token
// at their defaults. The size is in floating point, so tests can pass fractions.
zavoro::media::ProxyRequest request(const QString& source, const QString& output, QSizeF size) {
    zavoro::media::ProxyRequest r;
    r.source = source;
    r.output = output;
    r.proxySize = size;
    return r;
}

// Hidden files are listed too, so that a temporary file left under a dotted name would be noticed.
QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(ProxyVideoGenerator, BitRateTable) {
    struct Case {
        double w, h;
        std::int64_t expected;
    };
    // The rate is width × height × 30 fps × 0.08, kept between 700000 and 4000000. For example
    // 1280 × 720 × 2.4 = 2211840, while 640 × 360 would give 552960 and is raised to the minimum.
    // Sizes are cut to whole pixels first, so 853.9 counts as 853, and a width that is not a
    // number gives the minimum as well.
    for (Case c :
         {Case{640, 360, 700000}, Case{853, 480, 982656}, Case{853.9, 480, 982656}, Case{960, 540, 1244160},
          Case{1280, 720, 2211840}, Case{1920, 1080, 4000000}, Case{0, 0, 700000}, Case{NAN, 1e300, 700000}})
        EXPECT_EQ(zavoro::media::ProxyVideoGenerator::proxyBitrate(30, c.w, c.h), c.expected)
            << c.w << "x" << c.h;
}

TEST(ProxyVideoGenerator, PacingStartsAtTheFirstFrame) {
    struct Case {
        zavoro::media::ProxyGenerationThrottle throttle;
        double start;
        std::vector<int> pausedFrames; // frame numbers (30 fps) after which the pump sleeps
    };
    // Background pacing pauses after each 2 s of video: frame 60 is 60 / 30 = 2 s after frame 0.
    // With a first value of 0 the pause comes after every 30th frame instead, which is number 29
    // when counting from 0.
    const std::vector<Case> cases{
        {zavoro::media::ProxyGenerationThrottle::background(), 0, {60, 120, 180}},
        {zavoro::media::ProxyGenerationThrottle::background(),
         600,
         {60, 120, 180}}, // late in the source, same schedule
        {{0, 0.15, QThread::InheritPriority}, 0, {29, 59, 89, 119, 149, 179}},
    };
    for (const Case& c : cases) {
        // A new pacer for each case, because it remembers the first frame it was given and
        // measures from there. Measured from 0, the case starting at 600 s would not share the
        // schedule of the first.
        zavoro::media::ProxyPacer pacer(c.throttle);
        std::vector<int> paused;
        // afterFrame only returns how long to sleep, so the test runs through 200 frames without
        // any waiting.
        for (int i = 0; i < 200; ++i)
            if (pacer.afterFrame(c.start + i / 30.0) > 0) paused.push_back(i);
        EXPECT_EQ(paused, c.pausedFrames) << c.start;
    }
}

TEST(ProxyVideoGenerator, FitsTurnsAndEncodesWithAudio) {
    QTemporaryDir dir;
    // 4:3 with audio into 854×480: centred between bands of 107 pixels.
    const QString wide = lavfi(dir, "four-three.mp4", "color=c=white:size=640x480:rate=25", true, "1.5");
    ASSERT_FALSE(wide.isEmpty());
    const QString out = dir.filePath("proxy.mp4");
    // The fraction of the wanted width is dropped: 854.9 gives a proxy 854 wide.
    ASSERT_TRUE(zavoro::media::ProxyVideoGenerator::generateNow(request(wide, out, {854.9, 480})));
    const QJsonObject probe = test::ffprobe(out);
    const QJsonObject v = test::probeStream(probe, "video"), a = test::probeStream(probe, "audio");
    EXPECT_EQ(v.value("codec_name").toString(), "h264");
    EXPECT_EQ(v.value("width").toInt(), 854);
    EXPECT_EQ(v.value("height").toInt(), 480);
    EXPECT_EQ(v.value("color_primaries").toString(), "bt709");
    EXPECT_EQ(a.value("codec_name").toString(), "aac");
    EXPECT_EQ(a.value("sample_rate").toString(), "48000");
    EXPECT_EQ(a.value("channels").toInt(), 2);
    EXPECT_NEAR(probe.value("format").toObject().value("duration").toString().toDouble(), 1.5, 0.1);
    const auto frame = zavoro::media::grabFrame(out, 0.5, false, {});
    ASSERT_TRUE(frame);
    // The picture covers columns 107 to 746. These four lie in the bands on either side of it.
    for (int x : {0, 100, 750, 853})
        EXPECT_LT(qGray(frame->image.pixel(x, 240)), 30) << x;
    // The outer two stay 5 pixels inside the picture's edges, where coding may blur white into
    // black.
    for (int x : {112, 427, 741})
        EXPECT_GT(qGray(frame->image.pixel(x, 240)), 220) << x;

    // A picture stored turned a quarter comes out upright, filling a frame of its shape.
    const QString turned = test::writeVideo(
        dir.filePath("turned.mov"), 160, 96, 5, 10, [](int) { return test::halves(160, 96); }, 90);
    ASSERT_FALSE(turned.isEmpty());
    // The turned source itself is the reference: grabbed upright, it tells which side has to be
    // red in the proxy.
    const auto upright = zavoro::media::grabFrame(turned, 0.1, true, {});
    ASSERT_TRUE(upright);
    ASSERT_EQ(upright->image.size(), QSize(96, 160));
    const QString turnedOut = dir.filePath("turned-proxy.mp4");
    // The frame has the shape of the upright picture, 96 × 160, so there are no bands and the same
    // points can be compared in both.
    ASSERT_TRUE(zavoro::media::ProxyVideoGenerator::generateNow(request(turned, turnedOut, {96, 160})));
    const auto proxy = zavoro::media::grabFrame(turnedOut, 0.1, true, {});
    ASSERT_TRUE(proxy);
    ASSERT_EQ(proxy->image.size(), QSize(96, 160));
    for (QPoint p : {QPoint(10, 80), QPoint(85, 80), QPoint(48, 5), QPoint(48, 150)})
        EXPECT_EQ(test::isRed(proxy->image.pixelColor(p)), test::isRed(upright->image.pixelColor(p)))
            << p.x() << "," << p.y();
    // Without this the comparisons above would also pass if both pictures had one colour
    // throughout.
    EXPECT_TRUE(test::isRed(proxy->image.pixelColor(85, 80)) != test::isRed(proxy->image.pixelColor(10, 80)));
}

// A high-range video (HLG as phones record it, or PQ) in standard-range pictures: proxies and
// still frames have the colours of the reference conversion (test::referenceStandardRange, as
// the preview shows them), within 6 levels for the proxy's coding and 3 for the still.
TEST(ProxyVideoGenerator, HighRangeVideosKeepTheirColoursInProxiesAndThumbnails) {
    QTemporaryDir dir;
    // ffmpeg's names for the HLG and PQ transfer curves; they also keep the files of the two
    // rounds apart.
    for (const char* transfer : {"arib-std-b67", "smpte2084"}) {
        const QString source =
            test::highRangePatches(dir.filePath(QString(transfer) + ".mov"), transfer, 0xC4793B, 0x30C040);
        ASSERT_FALSE(source.isEmpty()) << transfer;
        const QString out = dir.filePath(QString(transfer) + "-proxy.mp4");
        ASSERT_TRUE(zavoro::media::ProxyVideoGenerator::generateNow(request(source, out, {320, 180})));
        const auto proxy = zavoro::media::grabFrame(out, 0.1, true, {});
        const auto still = zavoro::media::grabFrame(source, 0.1, true, {});
        // Both grabs are checked before the loop below reads their images.
        ASSERT_TRUE(proxy && still);
        // A quarter and three quarters of the way across the 320 pixel wide proxy, at mid-height.
        for (int x : {80, 240}) {
            const QColor want = test::referenceStandardRange(source, transfer, x, 90);
            ASSERT_TRUE(want.isValid());
            for (const auto& [picture, tolerance] :
                 {std::pair{proxy->image, 6}, std::pair{still->image, 3}}) {
                const QColor got = picture.pixelColor(x, 90);
                EXPECT_NEAR(got.red(), want.red(), tolerance) << transfer << " at " << x;
                EXPECT_NEAR(got.green(), want.green(), tolerance) << transfer << " at " << x;
                EXPECT_NEAR(got.blue(), want.blue(), tolerance) << transfer << " at " << x;
            }
        }
    }
}

TEST(ProxyVideoGenerator, AStretchKeepsItsSourceTimesAndTheColourTags) {
    QTemporaryDir dir;
    const QString source = lavfi(dir, "long.mp4", "testsrc=size=160x120:rate=10", true, "8");
    ASSERT_FALSE(source.isEmpty());
    zavoro::media::ProxyRequest r = request(source, dir.filePath("stretch.mp4"), {160, 120});
    // From 3000/600 = 5 s for 1200/600 = 2 s, out of a source of 8 s.
    r.timeRange =
        platform::av::MediaTimeRange{platform::av::MediaTime(3000, 600), platform::av::MediaTime(1200, 600)};
    // The source is an ordinary testsrc clip, so the HLG and BT.2020 tags expected below come from
    // the mode asked for and not from the file.
    r.colorMode = zavoro::core::VideoColorMode::hdr;
    zavoro::media::ProxyVideoGenerator generator;
    // The asynchronous way in, where the other tests call generateNow directly. The generator
    // stays in scope until the job has finished.
    auto job = generator.generateProxyWithProcessing(r);
    job.waitForFinished();
    ASSERT_TRUE(job.result());
    const QJsonObject probe = test::ffprobe(r.output);
    const QJsonObject v = test::probeStream(probe, "video"), a = test::probeStream(probe, "audio");
    EXPECT_EQ(v.value("color_transfer").toString(), "arib-std-b67");
    EXPECT_EQ(v.value("color_primaries").toString(), "bt2020");
    // Timestamps are not moved to 0: a stretch taken at 5 s starts at 5 s, so its times can be
    // used as source times. The tolerance is a little over one frame at 10 fps.
    EXPECT_NEAR(v.value("start_time").toString().toDouble(), 5.0, 0.11);
    EXPECT_NEAR(a.value("start_time").toString().toDouble(), 5.0, 0.11);
    // 2 s at 10 fps are 20 frames, with one frame of leeway at the cut.
    EXPECT_NEAR(v.value("nb_read_packets").toString().toInt(), 20, 1);
}

TEST(ProxyVideoGenerator, FailuresAndCancellationLeaveNothing) {
    QTemporaryDir dir;
    const QString source = lavfi(dir, "short.mp4", "testsrc=size=160x120:rate=10", false, "1");
    ASSERT_FALSE(source.isEmpty());
    // Taken after the source is made, so that whatever the failing requests leave behind shows up
    // as a difference.
    const QStringList before = entries(dir);

    // The token is shared with the request and cancelled before the work starts, which makes the
    // outcome independent of timing.
    auto token = std::make_shared<zavoro::media::ProxyCancellationToken>();
    token->cancel();
    zavoro::media::ProxyRequest cancelled = request(source, dir.filePath("cancelled.mp4"), {160, 120});
    cancelled.cancellationToken = token;
    EXPECT_FALSE(zavoro::media::ProxyVideoGenerator::generateNow(cancelled));

    const QString soundOnly = dir.filePath("sound.m4a");
    ASSERT_TRUE(test::makeLavfi(soundOnly, "sine=duration=1", {"-c:a", "aac"}));
    EXPECT_FALSE(zavoro::media::ProxyVideoGenerator::generateNow(
        request(soundOnly, dir.filePath("no-video.mp4"), {160, 120})));
    EXPECT_FALSE(zavoro::media::ProxyVideoGenerator::generateNow(
        request(dir.filePath("missing.mp4"), dir.filePath("x.mp4"), {160, 120})));
    // A frame one pixel wide is refused instead of being rounded up to something that can be
    // encoded.
    EXPECT_FALSE(
        zavoro::media::ProxyVideoGenerator::generateNow(request(source, dir.filePath("tiny.mp4"), {1, 120})));
    // The sound file is the test's own addition. The lists are compared in order, and this one
    // matches because "short.mp4" sorts before "sound.m4a".
    EXPECT_EQ(entries(dir), before + QStringList{"sound.m4a"});

    // Without audio the proxy is video only, and still made.
    ASSERT_TRUE(zavoro::media::ProxyVideoGenerator::generateNow(
        request(source, dir.filePath("silent.mp4"), {160, 120})));
    EXPECT_TRUE(test::probeStream(test::ffprobe(dir.filePath("silent.mp4")), "audio").isEmpty());

    // Every filter on: the full-size pictures go through the pass and are then fitted.
    zavoro::media::ProxyRequest enhanced = request(source, dir.filePath("enhanced.mp4"), {320, 180});
    // A reference into the request, so the settings below are the ones generateNow sees.
    zavoro::media::ProxyProcessingOptions& o = enhanced.options;
    o.stabilizationEnabled = o.denoiseEnabled = o.autoEnhanceEnabled = o.lensCorrectionEnabled =
        o.sharpenEnabled = true;
    o.stabilizationStrength = o.denoiseStrength = o.autoEnhanceStrength = o.lensCorrectionStrength =
        o.sharpenStrength = 0.5;
    ASSERT_TRUE(zavoro::media::ProxyVideoGenerator::generateNow(enhanced));
    const QJsonObject v = test::probeStream(test::ffprobe(enhanced.output), "video");
    EXPECT_EQ(v.value("width").toInt(), 320);
    // 1 s at 10 fps: the filters neither drop nor repeat a frame.
    EXPECT_EQ(v.value("nb_read_packets").toString().toInt(), 10);
}

TEST(ProxyFrameProcessor, FittingAndEnhancedFirstFrame) {
    // The heights are equal, so the picture is not scaled, just centred: (854 - 640) / 2 = 107.
    EXPECT_EQ(zavoro::media::ProxyVideoGenerator::fittedRect({640, 480}, {854, 480}),
              QRect(107, 0, 640, 480));
    EXPECT_EQ(zavoro::media::ProxyVideoGenerator::fittedRect({1920, 1080}, {960, 540}),
              QRect(0, 0, 960, 540));
    // Filling the height would take 1080 × 540 / 1920 = 303.75 columns, more than the 302 there
    // are, so here the width sets the scale.
    EXPECT_EQ(zavoro::media::ProxyVideoGenerator::fittedRect({1080, 1920}, {302, 540}).width(), 302);

    // Without filters the decoder scales; with them the full source size is decoded.
    zavoro::media::ProxyFrameProcessor plain({302, 540}, {1080, 1920}, {});
    EXPECT_EQ(plain.decodeSize(), plain.fittedRect().size());
    zavoro::media::ProxyProcessingOptions stab;
    stab.stabilizationEnabled = true;
    stab.stabilizationStrength = -3; // counts as 0: the first frame is only enlarged by 1.08
    // Source and frame are the same size, so fitting changes nothing and any shift in the output
    // comes from the stabilizer's enlargement.
    zavoro::media::ProxyFrameProcessor enhanced({200, 100}, {200, 100}, stab);
    EXPECT_EQ(enhanced.decodeSize(), QSize(200, 100));
    QImage img(200, 100, QImage::Format_RGBA8888);
    img.fill(Qt::white);
    // Black lines one pixel wide, 20 apart, on white: their positions in the output show how far
    // the picture was enlarged.
    for (int x = 0; x < 200; x += 20)
        for (int y = 0; y < 100; ++y)
            img.setPixelColor(x, y, Qt::black);
    const QImage out = enhanced.process(img, 0);
    ASSERT_EQ(out.size(), QSize(200, 100));
    // The first frame has nothing to be compared with, so no movement is recorded, but it is kept
    // as the previous frame for the next call.
    EXPECT_TRUE(enhanced.state().translationHistory.empty());
    EXPECT_FALSE(enhanced.state().previousBuffer.isNull());
    // Column 100 lies on the centre and stays; column 20 moves outward by 0.08 × 80 ≈ 6 px.
    EXPECT_LT(qGray(out.pixel(100, 50)), 128);
    // The line lands at 100 - 80 × 1.08 = 13.6, between two columns, and so is no longer fully
    // black: hence the looser limit of 160.
    EXPECT_LT(qGray(out.pixel(14, 50)), 160);
}
