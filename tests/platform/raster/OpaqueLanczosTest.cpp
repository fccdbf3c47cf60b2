#include "platform/av/AvFixtures.h"
#include "platform/av/VideoReader.h"
#include "platform/raster/Blend.h"
#include "platform/raster/Effects.h"
#include "platform/raster/Resample.h"
#include "platform/raster/VideoSampler.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace zavoro;
using namespace zavoro::platform::raster;

namespace {

FramePool pool;

// An opaque picture of odd size with what scaling finds hard: a smooth gradient, hard-edged
// blocks in black and white, one-pixel lines, a checkerboard and a patch of noise.
Frame8 hardPicture(int w, int h) {
    Frame8 f = pool.frame8(w, h);
    verticalGradient(f, f.rect(), {0.95, 0.2, 0.05, 1}, {0.05, 0.35, 0.9, 1});
    fill(f, QRect(w / 8, h / 6, w / 4, h / 5), {1, 1, 1, 1});
    fill(f, QRect(w / 2, h / 2, w / 5, h / 3), {0, 0, 0, 1});
    for (int x = 3; x < w; x += 7)
        fill(f, QRect(x, 0, 1, h / 3), {1, 1, 0, 1});
    for (int y = 2 * h / 3; y < h; ++y)
        for (int x = 0; x < w / 3; ++x)
            if ((x + y) % 2) std::memset(f.row(y) + x * 4, 255, 3);
    std::mt19937 noise(7);
    for (int y = h / 3; y < 2 * h / 3; ++y)
        for (int x = 2 * w / 3; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                f.row(y)[x * 4 + c] = std::uint8_t(noise() & 0xFF);
    return f;
}

// A decoded video picture (ffmpeg's test pattern) as the export sampler converts it.
Frame8 videoPicture(const QTemporaryDir& dir, int w, int h) {
    const QString path = dir.filePath("pattern.mp4");
    const QString size = QString::number(w) + "x" + QString::number(h);
    if (!test::makeLavfi(
            path, "testsrc2=s=" + size + ",scale=out_color_matrix=bt709:out_range=tv,format=yuv420p",
            {"-frames:v", "1", "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv420p", "-colorspace", "bt709",
             "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv"}))
        return {};
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return {};
    auto frame = reader->next();
    if (!frame || !*frame) return {};
    VideoSampler sampler(SampleFilter::lanczos);
    Frame8 f = pool.frame8(w, h);
    if (!sampler.sample(**frame, QRectF(0, 0, w, h), f, f.rect())) return {};
    return f;
}

} // namespace

// The fixed-point Lanczos for opaque pictures against the float one, on pictures with
// gradients, hard edges and noise, enlarged and shrunk at sub-pixel offsets into odd sizes and
// into destinations the frame cuts: every colour within one level, alpha opaque, nothing
// outside the destination touched, and the same bytes on one thread as on four.
TEST(RasterResample, OpaqueLanczosStaysWithinALevelOfTheFloatFilter) {
    QTemporaryDir dir;
    const Frame8 hard = hardPicture(203, 117);
    const Frame8 video = videoPicture(dir, 320, 180);
    ASSERT_FALSE(video.isNull());
    struct Case {
        const char* name;
        const Frame8* src;
        QRectF from;
        QRect to;
    };
    const Case cases[] = {
        {"2x zoom, panned", &hard, QRectF(40.37, 20.21, 101.5, 58.5), QRect(0, 0, 203, 117)},
        {"2x zoom of video", &video, QRectF(80.37, 45.21, 160, 90), QRect(0, 0, 320, 180)},
        {"enlarged 1.37x", &hard, QRectF(0.25, 0.75, 148, 85), QRect(3, 2, 203, 117)},
        {"enlarged 7x", &video, QRectF(101.6, 60.3, 29, 17), QRect(0, 0, 203, 119)},
        {"halved", &hard, QRectF(0, 0, 203, 117), QRect(1, 1, 101, 59)},
        {"shrunk 0.31x", &video, QRectF(1.5, 0.5, 317, 178), QRect(0, 0, 99, 55)},
        {"wider, shorter", &hard, QRectF(10.5, 3.25, 90, 110), QRect(0, 0, 190, 51)},
        {"shifted half a pixel", &video, QRectF(0.5, 0.5, 319, 179), QRect(0, 0, 319, 179)},
        {"cut by the frame", &hard, QRectF(5.5, 5.5, 120, 70), QRect(-31, 60, 240, 140)},
        {"narrow", &hard, QRectF(100.5, 0, 3, 117), QRect(0, 0, 5, 117)},
    };
    BandPool one(1), four(4);
    for (const Case& c : cases) {
        Frame8 expected = pool.frame8(211, 181), got = pool.frame8(211, 181), banded = pool.frame8(211, 181);
        resampleLanczos(*c.src, c.from, expected, c.to, one);
        resampleLanczosOpaque(*c.src, c.from, got, c.to, one);
        resampleLanczosOpaque(*c.src, c.from, banded, c.to, four);
        const QRect inside = c.to & got.rect();
        int worst = 0, off = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const std::uint8_t* e = expected.row(y) + x * 4;
                const std::uint8_t* g = got.row(y) + x * 4;
                if (!inside.contains(x, y)) {
                    ASSERT_EQ(std::memcmp(g, "\0\0\0\0", 4), 0) << c.name << " at " << x << "," << y;
                    continue;
                }
                ASSERT_EQ(g[3], 255) << c.name;
                for (int ch = 0; ch < 3; ++ch) {
                    worst = std::max(worst, std::abs(int(e[ch]) - int(g[ch])));
                    off += e[ch] != g[ch];
                }
            }
        EXPECT_LE(worst, 1) << c.name;
        EXPECT_LT(off, inside.width() * inside.height() * 3 / 20) << c.name; // most values the same
        for (int y = 0; y < got.height(); ++y)
            ASSERT_EQ(std::memcmp(got.row(y), banded.row(y), std::size_t(got.width()) * 4), 0)
                << c.name << " row " << y;
    }
}
