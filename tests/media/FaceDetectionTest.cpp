// Face tracking with injected detections, the read plan of a pass, and the service's
// answers on real files: no video is an error, a detector that cannot start is an error.

#include "media/FaceDetectionService.h"
#include "media/MediaFixtures.h"
#include "platform/av/AvFixtures.h"
#include "platform/vision/FaceDetector.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {

// The box covers 0.4 to 0.5 on both axes, far enough from the edges that padding it is not cut.
const QRectF kFace(0.4, 0.4, 0.1, 0.1);

// Runs the frames through one fresh tracker in the given order, then lets finish() hand over the
// sequences that are still open as well. A frame with an empty box list still counts as an update:
// it lets time pass for the faces already tracked.
std::vector<zavoro::media::DetectedFaceSequence>
track(const std::vector<std::pair<double, std::vector<QRectF>>>& frames) {
    zavoro::media::FaceTracker t;
    for (const auto& [time, boxes] : frames)
        t.update(boxes, time);
    return t.finish();
}

// Compares with a tolerance because padding and smoothing are done in doubles, and checks the four
// numbers apart so that a failure shows which one is off.
void expectRect(const QRectF& a, const QRectF& b) {
    EXPECT_NEAR(a.x(), b.x(), 1e-9);
    EXPECT_NEAR(a.y(), b.y(), 1e-9);
    EXPECT_NEAR(a.width(), b.width(), 1e-9);
    EXPECT_NEAR(a.height(), b.height(), 1e-9);
}

} // namespace

TEST(FaceTracker, PaddingStaysInsideTheUnitSquare) {
    // The margin is 0.225 of the side: 0.2 × 0.225 = 0.045, so the origin goes from 0.4 to 0.355
    // and the side grows to 0.2 + 2 × 0.045 = 0.29.
    expectRect(zavoro::media::FaceTracker::padded({0.4, 0.4, 0.2, 0.2}), {0.355, 0.355, 0.29, 0.29});
    // Both origins would be negative (-0.045 and -0.035) and stop at 0. The side keeps its full
    // 0.29, so the box is pushed inwards rather than cropped.
    expectRect(zavoro::media::FaceTracker::padded({0.0, 0.01, 0.2, 0.2}), {0, 0, 0.29, 0.29});
    // At the far edge the box is cropped instead: from 0.855 a side of 0.29 would reach 1.145,
    // which leaves 1 - 0.855 = 0.145.
    expectRect(zavoro::media::FaceTracker::padded({0.9, 0.9, 0.2, 0.2}), {0.855, 0.855, 0.145, 0.145});
    // A coordinate that is not a number ends up at 0 and does not spoil the others: y is still 0.5
    // - 0.0225 = 0.4775.
    expectRect(zavoro::media::FaceTracker::padded({NAN, 0.5, 0.1, 0.1}), {0, 0.4775, 0.145, 0.145});
}

TEST(FaceTracker, SequencesNeedTwoKeyframesOverAFifthOfASecond) {
    EXPECT_TRUE(track({{1.0, {kFace}}}).empty());
    // Two keyframes, but only 0.1 s apart: the count alone is not enough.
    EXPECT_TRUE(track({{1.0, {kFace}}, {1.1, {kFace}}}).empty());
    const auto seqs = track({{1.0, {kFace}}, {1.15, {kFace}}, {1.3, {kFace.translated(0.02, 0)}}});
    ASSERT_EQ(seqs.size(), 1u);
    EXPECT_DOUBLE_EQ(seqs[0].startTime, 1.0);
    // The keyframes span 0.3 s, yet the sequence lasts 0.5 s: duration is not simply the last time
    // minus the first.
    EXPECT_DOUBLE_EQ(seqs[0].duration, 0.5);
    // The second box equals the first, so keyframe 1 has not moved and the step from keyframe 1 to
    // 2 shows a single round of smoothing.
    ASSERT_EQ(seqs[0].keyframes.size(), 3u);
    expectRect(seqs[0].keyframes[0].bounds,
               zavoro::media::FaceTracker::padded(kFace)); // the first box is not smoothed
    // The last one moves 0.28 of the way towards the new box.
    EXPECT_NEAR(seqs[0].keyframes[2].bounds.x() - seqs[0].keyframes[1].bounds.x(), 0.02 * 0.28, 1e-9);
    EXPECT_FALSE(seqs[0].id.isNull());
}

TEST(FaceTracker, LostFacesCoastUpToTheTimeoutAndThenClose) {
    // Lost for 3.5 s: the same sequence continues, with a gap in its keyframes.
    const auto kept = track({{0, {kFace}}, {0.5, {kFace}}, {2, {}}, {4.0, {kFace}}});
    // The last match was at 0.5 and the next is at 4.0, exactly 3.5 s later, so the limit itself
    // still belongs to the track. The empty frame at 2 s adds no keyframe.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].keyframes.size(), 3u);
    EXPECT_DOUBLE_EQ(kept[0].keyframes.back().time, 4.0);
    // An analysed frame more than 3.5 s after the last match closes the track first.
    const auto split = track({{0, {kFace}}, {0.5, {kFace}}, {4.1, {}}, {4.2, {kFace}}, {4.5, {kFace}}});
    // At 4.1 s the face has been gone for 3.6 s. The new track from 4.2 s needs its second box at
    // 4.5 s, or it would be too short to be reported.
    ASSERT_EQ(split.size(), 2u);
    EXPECT_DOUBLE_EQ(split[0].startTime, 0);
    EXPECT_DOUBLE_EQ(split[1].startTime, 4.2);
    // Far away (centre more than 0.42 off) is another face.
    const auto apart = track({{0, {kFace}},
                              {0.3, {kFace}},
                              {0.4, {QRectF(0.95, 0.95, 0.04, 0.04)}},
                              {0.7, {QRectF(0.95, 0.95, 0.04, 0.04)}}});
    // The centres are at 0.45 and 0.97 on both axes. Each face is seen twice, 0.3 s apart, so that
    // neither is dropped as too short.
    EXPECT_EQ(apart.size(), 2u);
}

TEST(FaceTracker, TheTrackVisitedFirstTakesASharedDetection) {
    // Two faces, then only one box between them: the older track takes it, the other coasts.
    const QRectF left(0.30, 0.4, 0.1, 0.1), right(0.36, 0.4, 0.1, 0.1), middle(0.345, 0.4, 0.1, 0.1);
    zavoro::media::FaceTracker t;
    t.update({left, right}, 0);
    // The middle box is nearer to the right face (centres 0.395 and 0.41) than to the left one
    // (0.35). The left track gets it all the same, so order decides here and not distance.
    t.update({middle}, 0.1);
    t.update({left, right}, 0.4);
    const auto seqs = t.finish();
    ASSERT_EQ(seqs.size(), 2u);
    EXPECT_EQ(seqs[0].keyframes.size(), 3u);
    // Coasting through 0.1 s adds no keyframe, but the track is picked up again at 0.4 s instead
    // of starting anew.
    EXPECT_EQ(seqs[1].keyframes.size(), 2u);
}

TEST(FaceDetection, ReadPlan) {
    // The first five values go in, with fps as the wanted analysis rate; stride (analyse one frame
    // in so many) and size are the expected plan.
    struct Case {
        int w, h;
        platform::av::Rational rate;
        int rotation;
        int fps, stride;
        QSize size;
    };
    // The stride is the source rate over the wanted rate, rounded down and at least 1: 60 / 20 =
    // 3, but 59.94 / 20 = 2.997 gives 2. An unknown source rate gives 1, and a wanted rate of 0
    // plans like 20. The size is that of the upright picture, at most 960 high here: 1920 × 960 /
    // 1080 = 1706.7 becomes 1706, and a quarter turn makes it 540 × 960.
    for (const Case& c :
         {Case{1920, 1080, {30, 1}, 0, 20, 1, {1706, 960}}, Case{1280, 720, {25, 1}, 0, 20, 1, {1280, 720}},
          Case{1280, 720, {60, 1}, 0, 20, 3, {1280, 720}},
          Case{1280, 720, {60000, 1001}, 0, 20, 2, {1280, 720}},
          Case{1280, 720, {0, 1}, 0, 20, 1, {1280, 720}}, Case{1920, 1080, {30, 1}, 90, 20, 1, {540, 960}},
          Case{1920, 1080, {30, 1}, 180, 20, 1, {1706, 960}},
          Case{1280, 720, {60, 1}, 0, 0, 3, {1280, 720}}}) {
        platform::av::VideoStreamInfo v;
        v.width = c.w;
        v.height = c.h;
        v.nominalFrameRate = c.rate;
        v.rotationDegrees = c.rotation;
        const auto plan = zavoro::media::FaceDetectionService::readPlan(v, c.fps);
        EXPECT_EQ(plan.stride, c.stride) << c.rate.num;
        EXPECT_EQ(plan.decodeSize, c.size) << c.w << " turned " << c.rotation;
    }
}

TEST(FaceDetection, FilesWithoutVideoOrFacesAndAMissingModel) {
    QTemporaryDir dir;
    const QString sound = dir.filePath("sound.m4a");
    ASSERT_TRUE(test::makeLavfi(sound, "sine=duration=1", {"-c:a", "aac"}));
    zavoro::media::FaceDetectionService service;
    auto none = service.detectFaces(sound);
    none.waitForFinished();
    // The failure arrives as a value inside the future, so waiting for it does not throw.
    ASSERT_FALSE(none.result());
    EXPECT_EQ(none.result().error().domain, "FaceDetection");
    EXPECT_EQ(none.result().error().code, -1);
    EXPECT_EQ(none.result().error().message, "No video track found");

    const QString plain = dir.filePath("plain.mp4");
    ASSERT_TRUE(test::makeLavfi(plain, "testsrc=size=320x240:rate=30:duration=2",
                                {"-c:v", "libx264", "-preset", "ultrafast"}));
    // Times are a count over a timescale: this range starts at 600/600 = 1 s and lasts 300/600 =
    // 0.5 s.
    const auto faces = zavoro::media::FaceDetectionService::detectNow(
        plain,
        platform::av::MediaTimeRange{platform::av::MediaTime(600, 600), platform::av::MediaTime(300, 600)});
    ASSERT_TRUE(faces) << faces.error().message.toStdString();
    // A picture without faces is a success with an empty list, unlike a file that has no picture
    // at all.
    EXPECT_TRUE(faces->empty());

    EXPECT_FALSE(platform::vision::FaceDetector::open(dir.path()));
    EXPECT_FALSE(zavoro::media::FaceDetectionService::detectNow(dir.filePath("missing.mp4")));
}

TEST(FaceDetection, FindsThePeopleOfAPackagedPhotoUprightTurnedAndMirrored) {
    // A photo with three annotated faces, shipped with the dlib package's examples.
    const QString photo = QStringLiteral("/usr/share/doc/libdlib19.1/examples/faces/2008_002506.jpg");
    const QImage picture(photo);
    if (picture.isNull()) GTEST_SKIP() << "the example photo is not installed";
    // Centres in pixels from the top left, written as a box's corner plus half its size. The crop
    // below starts at 0,0, so they hold for it too.
    const std::vector<QPointF> centres{
        {329 + 54.5, 78 + 54.5}, {224 + 45.5, 95 + 45.5}, {125 + 45, 65 + 45.5}};
    QTemporaryDir dir;
    const QImage even = picture.copy(0, 0, 500, 374).convertToFormat(QImage::Format_RGBA8888);
    struct Variant {
        const char* name;
        int rotation;
        QImage stored;
        bool mirrored; // stored mirrored, shown the right way round by a mirroring matrix
    };
    // The stored pixels are turned or mirrored one way and the file's display matrix turns them
    // back, so the three variants show the same picture and share the same centres.
    for (const Variant& v : {Variant{"upright", 0, even, false},
                             Variant{"turned", 90, even.transformed(QTransform().rotate(-90)), false},
                             Variant{"mirrored", 0, even.mirrored(true, false), true}}) {
        const QString path = test::writeVideo(
            dir.filePath(QString(v.name) + ".mov"), v.stored.width(), v.stored.height(), 6, 10,
            [&](int) { return v.stored; }, v.rotation);
        ASSERT_FALSE(path.isEmpty());
        if (v.mirrored) {
            ASSERT_TRUE(test::setDisplayMatrix(path, -1, 0, 0, 1));
        }
        const auto faces = zavoro::media::FaceDetectionService::detectNow(path);
        ASSERT_TRUE(faces) << faces.error().message.toStdString();
        for (const QPointF& c : centres) {
            // Detected boxes count from the lower left in units of the picture, so y is flipped:
            // the centre 383.5, 132.5 becomes about 0.767, 0.646.
            const QPointF normalised(c.x() / 500, 1 - c.y() / 374); // lower-left origin
            const bool found =
                std::any_of(faces->begin(), faces->end(), [&](const zavoro::media::DetectedFaceSequence& s) {
                    // Six frames were written, so six keyframes mean that the face was found in
                    // each of them and its track was not split.
                    return s.keyframes.size() == 6 && s.keyframes.back().bounds.contains(normalised);
                });
            EXPECT_TRUE(found) << v.name << " face at " << c.x() << "," << c.y();
        }
        // At 10 fps the six frames run from 0 to 0.5 s. This holds for any extra sequence as well,
        // not just for the annotated faces.
        for (const auto& s : *faces)
            EXPECT_NEAR(s.duration, 0.5, 1e-9) << v.name;
    }
}
