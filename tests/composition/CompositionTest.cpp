/*
 * Edits compositions made of two generated videos and reads them back by frame number. A picture's
 * luma tells its index and its chroma tells its file, so a wrong frame shows up as a wrong number.
 * The same kind of track is read three ways: directly at a time through TrackFrameReader, through
 * CompositionFrameSource, and as a run of output frames for several tracks through OfflinePump.
 * The time arithmetic beneath them is checked on its own.
 */
#include "composition/Composition.h"
#include "CompositionFixtures.h"
#include "composition/FrameSource.h"
#include "composition/OfflinePump.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::composition;

namespace {

// One frame is 600 / 25 = 24 units, so frame times are exact; frame(10) is 240/600, or 0.4 s. The
// tests also use it for durations.
MediaTime frame(int n) { // composition time of frame n at 25 fps
    return {n * 24, 600};
}

// Each video has 50 frames, 2 s, and the codes 64 and 192 tell them apart. Luma is 16 + 4N, so
// frame 49 has 212; from frame 60 on it would pass what 8 bits hold, which limits how long these
// files can be.
class CompositionEngine : public ::testing::Test {
protected:
    void SetUp() override {
        a = test::makeIndexedVideo(dir, "a.mp4", 50, 64);
        b = test::makeIndexedVideo(dir, "b.mp4", 50, 192);
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
    }
    QUrl url(const QString& p) const { return QUrl::fromLocalFile(p); }
    QTemporaryDir dir;
    QString a, b;
};

TEST(CompositionTime, RoundsSecondsOntoTimescale600AndMapsExactly) {
    EXPECT_EQ(compositionTime(1.0 / 3.0), MediaTime(200, 600));
    EXPECT_EQ(compositionTime(0.0015), MediaTime(1, 600)); // 0.9 units round up
    EXPECT_FALSE(compositionTime(std::nan("")).isValid());
    // speed 2: one target second shows two source seconds
    const MediaTimeRange target{MediaTime(600, 600), MediaTime(600, 600)};
    const MediaTimeRange source{MediaTime(0, 1), MediaTime(2, 1)};
    // 900/600 lies half a second into the target, which at double speed is one second into the
    // source.
    EXPECT_EQ(mapTime(MediaTime(900, 600), target, source), MediaTime(1, 1));
    // a third of a second at speed 1/3 is a ninth, floored onto the source grid
    EXPECT_EQ(
        mapTime(MediaTime(1, 3), {MediaTime(0, 1), MediaTime(3, 1)}, {MediaTime(0, 1), MediaTime(1, 1)}),
        MediaTime(66666, 600000));
}

TEST_F(CompositionEngine, InsertMovesLaterContentAndEmptyRangesShowNothing) {
    Composition c;
    CompositionTrack& t = c.addTrack(1, TrackKind::video);
    ASSERT_TRUE(t.insertTimeRange(url(a), {frame(0), frame(20)}, frame(0)));
    // b's first 10 frames go in the middle of a's range, pushing a's frames 10..19 later
    ASSERT_TRUE(t.insertTimeRange(url(b), {frame(0), frame(10)}, frame(10)));
    // The gap cuts a's first piece in two. The track now reads: a 0..4, nothing for 5 frames, a
    // 5..9, b 0..9, a 10..19, which makes five segments and 35 frames.
    t.insertEmptyTimeRange({frame(5), frame(5)});
    EXPECT_EQ(t.duration(), frame(35));
    ASSERT_EQ(t.segments().size(), 5u);

    TrackFrameReader reader(c, 1);
    struct Case {
        int at, index, file;
    } cases[] = {{0, 0, 64},   {4, 4, 64},   {5, -1, -1},  {9, -1, -1},  {10, 5, 64},
                 {15, 0, 192}, {24, 9, 192}, {25, 10, 64}, {34, 19, 64}, {35, -1, -1}};
    // The cases sit on both sides of the segment edges. A gap and a time past the end both succeed
    // with a null frame, which the helpers turn into -1; only a failed read trips the assertion.
    for (const Case& k : cases) {
        auto f = reader.frameAt(frame(k.at));
        ASSERT_TRUE(f) << f.error().description().toStdString();
        EXPECT_EQ(test::frameIndexOf(*f), k.index) << "at frame " << k.at;
        EXPECT_EQ(test::fileCodeOf(*f), k.file) << "at frame " << k.at;
    }
}

TEST_F(CompositionEngine, ScaledSegmentShowsEverySecondFrameAndLaterContentMoves) {
    Composition c;
    CompositionTrack& t = c.addTrack(1, TrackKind::video);
    ASSERT_TRUE(t.insertTimeRange(url(a), {frame(0), frame(40)}, frame(0)));
    ASSERT_TRUE(t.insertTimeRange(url(b), {frame(0), frame(10)}, frame(40)));
    // Halving the first 40 frames also pulls b forward from frame 40 to 20. Output frame 19 is
    // then a's frame 38, and frame 20 is b's frame 0.
    t.scaleTimeRange({frame(0), frame(40)}, frame(20)); // speed 2
    EXPECT_EQ(t.duration(), frame(30));
    CompositionFrameSource source(c, 1, {MediaTime(1, 25), MediaTime::zero(), 4});
    for (int n = 0; n < 30; ++n) {
        auto f = source.frameAt(frame(n));
        ASSERT_TRUE(f);
        if (n < 20) {
            EXPECT_EQ(test::frameIndexOf(*f), 2 * n) << n;
            EXPECT_EQ(test::fileCodeOf(*f), 64);
        } else {
            EXPECT_EQ(test::frameIndexOf(*f), n - 20) << n;
            EXPECT_EQ(test::fileCodeOf(*f), 192);
        }
    }
}

TEST_F(CompositionEngine, SourceHoldsTheLastFrameAndSeeksBackExactly) {
    Composition c;
    CompositionTrack& t = c.addTrack(1, TrackKind::video);
    // the range runs two seconds past the file's 50 frames
    ASSERT_TRUE(t.insertTimeRange(url(a), {frame(40), frame(60)}, frame(0)));
    CompositionFrameSource source(c, 1, {MediaTime(1, 25), MediaTime::zero(), 3});
    // Output frame 30 asks for source frame 70, which the file lacks, so its last frame, 49, is
    // held instead of a null one.
    auto last = source.frameAt(frame(30));
    ASSERT_TRUE(last);
    EXPECT_EQ(test::frameIndexOf(*last), 49);
    // back to the start and half a frame in: the frame shown then
    for (auto [at, index] : {std::pair{MediaTime(0, 1), 40}, {MediaTime(36, 600), 41}, {frame(5), 45}}) {
        // These times go back without a call to seek. 36/600 is one and a half frames in, so the
        // frame already on show, 41, is expected and not the next.
        auto f = source.frameAt(at);
        ASSERT_TRUE(f);
        EXPECT_EQ(test::frameIndexOf(*f), index);
    }
    source.seek(frame(2));
    auto f = source.frameAt(frame(2));
    ASSERT_TRUE(f);
    EXPECT_EQ(test::frameIndexOf(*f), 42);
}

TEST_F(CompositionEngine, OfflinePumpGivesEveryTrackInOrder) {
    Composition c;
    ASSERT_TRUE(c.addTrack(1, TrackKind::video).insertTimeRange(url(a), {frame(0), frame(10)}, frame(0)));
    // b's frames 5..8 land on output frames 2..5. Track 2 still has an entry in the other output
    // frames, a null one that reads as -1, so the two lists stay in step.
    ASSERT_TRUE(c.addTrack(2, TrackKind::video).insertTimeRange(url(b), {frame(5), frame(4)}, frame(2)));
    OfflinePump pump(c, {1, 2}, {25, 1});
    EXPECT_EQ(pump.frameCount(), 10);
    std::vector<int> first, second;
    for (;;) {
        auto f = pump.next();
        ASSERT_TRUE(f);
        // A result holding no frame marks the end, whereas an error fails the assertion above.
        if (!*f) break;
        first.push_back(test::frameIndexOf((*f)->frames.at(1)));
        second.push_back(test::frameIndexOf((*f)->frames.at(2)));
    }
    EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(second, (std::vector<int>{-1, -1, 5, 6, 7, 8, -1, -1, -1, -1}));
}

TEST_F(CompositionEngine, OnlyLocalRegularFilesAreInserted) {
    Composition c;
    CompositionTrack& t = c.addTrack(1, TrackKind::video);
    // A remote address, a directory, a missing file and a device. The device exists and can be
    // read without end, so testing for existence alone would let it in. A refused insert must
    // leave the track without segments.
    for (const QUrl& u :
         {QUrl("http://127.0.0.1/a.mp4"), QUrl::fromLocalFile(dir.path()),
          QUrl::fromLocalFile(dir.filePath("missing.mp4")), QUrl::fromLocalFile("/dev/zero")}) {
        auto r = t.insertTimeRange(u, {frame(0), frame(1)}, frame(0));
        ASSERT_FALSE(r) << u.toString().toStdString();
        EXPECT_EQ(r.error().code, platform::av::AvErrorCode::notRegularFile);
    }
    EXPECT_TRUE(t.segments().empty());
}

} // namespace
