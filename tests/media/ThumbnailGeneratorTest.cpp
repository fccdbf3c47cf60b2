#include "media/MediaFixtures.h"
#include "media/ThumbnailGeneratorActor.h"
#include "media/VideoAnalysisActor.h"
#include "platform/av/AvFixtures.h"
#include "platform/av/MediaSource.h"
#include "platform/av/MediaWriter.h"
#include "support/TempDir.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace zavoro;
using TG = zavoro::media::ThumbnailGeneratorActor;

TEST(ThumbnailGenerator, FrameTimeAndOrientationRules) {
    struct T {
        double d, at;
    };
    for (T t : {T{4, 2}, T{60, 5}, T{10, 5}, T{NAN, 1}, T{INFINITY, 1}, T{0, 1}, T{-3, 1}})
        EXPECT_EQ(TG::thumbnailTime(t.d), t.at) << t.d;
    EXPECT_TRUE(TG::needsManualOrientationFix({1, 0, 0, -1}));
    EXPECT_TRUE(TG::needsManualOrientationFix({-1, 0, 0, -1}));
    EXPECT_FALSE(TG::needsManualOrientationFix({0, 1, -1, 0}));
    EXPECT_FALSE(TG::needsManualOrientationFix({}));
}

TEST(ThumbnailGenerator, SquareFillsAndCropsTheMiddle) {
    // A 16:9 picture scaled to 533.3 × 300 loses 116.7 at each side (21.9 % of its width).
    struct Case {
        QSize size;
        double redShare;
        bool edgeRed;
    };
    for (Case c : {Case{{1600, 900}, 0.20, false}, Case{{1600, 900}, 0.25, true},
                   Case{{900, 1600}, 0.20, false}, Case{{900, 1600}, 0.25, true}}) {
        QImage img(c.size, QImage::Format_RGB32);
        img.fill(Qt::green);
        QPainter p(&img);
        const bool wide = c.size.width() > c.size.height();
        p.fillRect(wide ? QRectF(0, 0, c.size.width() * c.redShare, c.size.height())
                        : QRectF(0, 0, c.size.width(), c.size.height() * c.redShare),
                   Qt::red);
        p.end();
        const QImage sq = TG::squareThumbnailNow(img);
        ASSERT_EQ(sq.size(), QSize(300, 300));
        const QColor edge = sq.pixelColor(wide ? QPoint(1, 150) : QPoint(150, 1));
        EXPECT_EQ(edge.red() > 200 && edge.green() < 50, c.edgeRed) << c.size.width() << " " << c.redShare;
    }
    EXPECT_TRUE(TG::squareThumbnailNow(QImage()).isNull());
}

TEST(ThumbnailGenerator, FromVideoTakesTheFrameAtTheRightTimeUpright) {
    QTemporaryDir dir;
    // 4 s at 30 per second: the frame at 2 s is number 60.
    const QString numbered = test::writeVideo(dir.filePath("n.mov"), 64, 36, 120, 30,
                                              [](int i) { return test::numberedFrame(64, 36, i); });
    ASSERT_FALSE(numbered.isEmpty());
    const QImage t = TG::generateThumbnailNow(numbered);
    ASSERT_EQ(t.size(), QSize(300, 300));
    EXPECT_NEAR(qRed(t.pixel(150, 150)), (60 * 8) % 256, 4);

    // Stored landscape with a quarter turn: the red top half ends up on the right.
    const QString rotated = test::writeVideo(
        dir.filePath("r.mov"), 64, 32, 5, 30, [](int) { return test::halves(64, 32); }, 90);
    ASSERT_FALSE(rotated.isEmpty());
    const QImage r = TG::generateThumbnailNow(rotated);
    ASSERT_EQ(r.size(), QSize(300, 300));
    EXPECT_TRUE(test::isBlue(r.pixelColor(20, 150)));
    EXPECT_TRUE(test::isRed(r.pixelColor(280, 150)));

    // A mirrored track is flipped by hand; a half-turned one turned.
    const QImage frame = test::halves(64, 32);
    const QImage flipped = TG::makeSquareThumbnail(frame, true, {1, 0, 0, -1});
    EXPECT_TRUE(test::isBlue(flipped.pixelColor(150, 20)));
    const QImage turned = TG::makeSquareThumbnail(frame, true, {-1, 0, 0, -1});
    EXPECT_TRUE(test::isBlue(turned.pixelColor(150, 20)));
    EXPECT_TRUE(test::isRed(TG::makeSquareThumbnail(frame, false, {}).pixelColor(150, 20)));
}

// Turned and mirrored tracks: taken upright by the reader, or (where the manual fix applies)
// as stored and flipped or turned by hand; either way the thumbnail shows what the track shows.
TEST(ThumbnailGenerator, TurnedAndMirroredVideosAsTheyAreShown) {
    QTemporaryDir dir;
    for (const test::ShownTurn& c : {test::portraitTurn, test::flipTurn, test::halfTurn, test::mirrorTurn}) {
        const QString path =
            test::turnedQuarters(dir.filePath(QString(c.name) + ".mov"), 64, 32, "yuv420p", c.matrix);
        ASSERT_FALSE(path.isEmpty()) << c.name;
        EXPECT_EQ(test::cornersOf(TG::generateThumbnailNow(path)), c.corners) << c.name;
    }
}

// The same picture gives the same thumbnail however its track turns it: a flat grey 320 × 180
// (limited range), plain and turned every way, has the grey of the plain one.
TEST(ThumbnailGenerator, ATurnedVideosThumbnailHasThePlainOnesLevels) {
    QTemporaryDir dir;
    std::optional<int> plain;
    for (const test::ShownTurn& c : {test::storedAsShown, test::portraitTurn, test::otherSideTurn,
                                     test::halfTurn, test::mirrorTurn, test::transposeTurn}) {
        const QString path = dir.filePath(QString(c.name) + ".mov");
        ASSERT_TRUE(test::makeLavfi(path, "color=c=0x797979:s=320x180:r=10:d=0.5",
                                    {"-pix_fmt", "yuv420p", "-c:v", "libx264", "-qp", "0"}));
        ASSERT_TRUE(test::setDisplayMatrix(path, c.matrix[0], c.matrix[1], c.matrix[2], c.matrix[3]));
        const QImage t = TG::generateThumbnailNow(path);
        ASSERT_EQ(t.size(), QSize(300, 300)) << c.name;
        const int grey = qGreen(t.pixel(150, 150));
        if (!plain) plain = grey;
        EXPECT_NEAR(grey, *plain, 0.5) << c.name;
    }
}

TEST(ThumbnailGenerator, NoVideoNoThumbnailNoFrameRate) {
    QTemporaryDir dir;
    const QString audio = dir.filePath("a.wav");
    ASSERT_TRUE(test::makeLavfi(audio, "sine=d=1", {}));
    EXPECT_TRUE(TG::generateThumbnailNow(audio).isNull());
    EXPECT_FALSE(zavoro::media::VideoAnalysisActor::measureFrameRateNow(audio));
    EXPECT_FALSE(zavoro::media::VideoAnalysisActor::measureFrameRateNow(dir.filePath("missing.mov")));
}

TEST(VideoAnalysis, MeasuresTheFrameRateInTheBackground) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ntsc.mp4");
    ASSERT_TRUE(test::makeLavfi(path, "testsrc=size=32x32:rate=30000/1001:duration=1",
                                {"-c:v", "libx264", "-preset", "ultrafast"}));
    zavoro::media::VideoAnalysisActor analysis;
    zavoro::media::ThumbnailGeneratorActor generator;
    auto future = analysis.measureFrameRate(path);
    auto thumb = generator.generateThumbnail(path);
    ASSERT_TRUE(test::waitUntil([&] { return future.isFinished() && thumb.isFinished(); }, 20000));
    ASSERT_TRUE(future.result());
    EXPECT_NEAR(*future.result(), 29.97, 0.01);
    EXPECT_EQ(thumb.result().size(), QSize(300, 300));
}

// The rate of a recording is that of the pictures that reached its file, over the time they
// cover: a recording set to 60 per second whose writing stalled (a full disk, a busy encoder)
// holds far fewer, and a fragmented file states the rate it was asked for.
TEST(VideoAnalysis, TheRateIsThePicturesWrittenOverTheTimeTheyCover) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        std::vector<double> times; // of the pictures, in seconds
        double end;                // where the last one ends
        bool kept;
    };
    std::vector<double> stalled; // 23 pictures in 6.29 s: a burst, a stall, a few more
    for (int i = 0; i < 20; ++i)
        stalled.push_back(i / 60.0);
    for (double t : {3.0, 5.0, 6.27})
        stalled.push_back(t);
    std::vector<double> steady;
    for (int i = 0; i < 120; ++i)
        steady.push_back(i / 60.0);
    // A stop keeps the file whole; a full disk keeps it as its fragments reached the disk.
    const Case cases[] = {{"stalled, kept as written", stalled, 6.29, true},
                          {"stalled, completed", stalled, 6.29, false},
                          {"steady, kept as written", steady, 2.0, true},
                          {"steady, completed", steady, 2.0, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("%1.mov").arg(n++));
        platform::av::VideoEncoderSettings video;
        video.width = 64;
        video.height = 64;
        video.frameRate = {60, 1};
        video.bitRate = 500000;
        video.preset = QStringLiteral("ultrafast");
        video.tune = QStringLiteral("zerolatency");
        platform::av::WriterSettings settings{path, platform::av::ContainerFormat::mov, true, video,
                                              std::nullopt};
        settings.maxFragmentMs = 500;
        settings.keepOnFailure = true;
        auto writer = platform::av::MediaWriter::create(settings);
        ASSERT_TRUE(writer);
        QImage picture(64, 64, QImage::Format_RGB32);
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            picture.fill(QColor::fromHsv(int(i * 37 % 360), 200, 200));
            ASSERT_TRUE(
                writer->writeVideo(picture, platform::av::MediaTime::fromSeconds(c.times[i], 1000000)));
        }
        if (c.kept)
            ASSERT_TRUE(writer->keepWritten());
        else
            ASSERT_TRUE(writer->finish());
        const auto rate = zavoro::media::VideoAnalysisActor::measureFrameRateNow(path);
        ASSERT_TRUE(rate);
        const auto pictures = platform::av::countPictures(path);
        ASSERT_TRUE(pictures && *pictures);
        // The time the file says its pictures cover (a kept file ends with its last fragment).
        const auto info = platform::av::probeMedia(path);
        ASSERT_TRUE(info && info->firstVideo() && info->firstVideo()->duration.isValid());
        const double covered = c.kept ? info->firstVideo()->duration.seconds() : c.end;
        const double expected = double((*pictures)->count) / covered;
        std::printf("%s: %lld of %zu pictures in %.3f s, measured %.2f per second\n", c.what,
                    static_cast<long long>((*pictures)->count), c.times.size(), covered, *rate);
        EXPECT_GE((*pictures)->count, c.kept ? 3 : std::int64_t(c.times.size()));
        EXPECT_NEAR(*rate, expected, expected * 0.03);
    }
}
