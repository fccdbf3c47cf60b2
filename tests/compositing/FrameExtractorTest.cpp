#include "compositing/FrameExtractor.h"
#include "platform/av/AvFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace zavoro;

namespace {

// The frame a fresh reader gives at `seconds` after a seek there.
platform::av::VideoFrame seekAnswer(const QString& path, double seconds) {
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return {};
    auto f = reader->frameAt(platform::av::MediaTime(std::llround(seconds * 1e6), 1000000));
    return f && *f ? **f : platform::av::VideoFrame();
}

} // namespace

// Times asked in order are read forward; going back or far ahead seeks; past the end the last
// frame comes again without a seek. Every answer is the frame a seek to that time gives.
TEST(FrameExtractor, ReadsForwardAndGivesTheFrameASeekWould) {
    QTemporaryDir dir;
    const QString path = dir.filePath("camera.mp4");
    // 3 s at 25 frames/s with one key frame, asked for at 30 frames/s
    ASSERT_TRUE(test::makeLavfi(path, "testsrc=size=64x48:rate=25:duration=3",
                                {"-c:v", "libx264", "-g", "1000", "-pix_fmt", "yuv420p"}));
    const QUrl url = QUrl::fromLocalFile(path);
    struct Step {
        double from, to; // asked every 1/30 s from `from` up to `to`
        int seeksAfter;
    };
    const Step steps[] = {
        {0.0, 2.0, 1},   // the first read seeks, then forward
        {2.0, 3.5, 1},   // forward past the end: the last frame stays
        {6.0, 9.0, 1},   // far past the end still holds the last frame
        {1.0, 1.5, 2},   // behind the frame given last: one seek, then forward
        {0.2, 0.3, 3},   // behind again
        {2.9, 2.95, 4},  // far ahead: a seek
        {10.0, 10.1, 5}, // far ahead of a frame that is not the last: a seek
    };
    compositing::FrameExtractor extractor;
    for (const Step& s : steps) {
        for (double t = s.from; t <= s.to + 1e-9; t += 1.0 / 30) {
            const platform::av::VideoFrame got = extractor.frameAt(url, t);
            const platform::av::VideoFrame want = seekAnswer(path, t);
            ASSERT_FALSE(got.isNull()) << t;
            ASSERT_FALSE(want.isNull()) << t;
            EXPECT_EQ(got.time(), want.time()) << "at " << t << " s";
            EXPECT_EQ(got.toImage(), want.toImage()) << "at " << t << " s";
        }
        EXPECT_EQ(extractor.seeks(), s.seeksAfter) << "after " << s.from << "–" << s.to << " s";
    }
    EXPECT_TRUE(extractor.frameAt(QUrl::fromLocalFile(dir.filePath("missing.mp4")), 1).isNull());
}
