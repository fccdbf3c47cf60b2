#include "platform/raster/VideoSampler.h"
#include "platform/av/AvFixtures.h"
#include "platform/av/VideoReader.h"
#include "platform/raster/Resample.h"

#include <QTemporaryDir>

#include <array>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::platform::raster;

namespace {

platform::av::VideoFrame firstFrame(const QTemporaryDir& dir, const QString& name, const QString& source,
                                    const QStringList& codec) {
    const QString path = dir.filePath(name);
    if (!test::makeLavfi(path, source, codec)) return {};
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return {};
    auto f = reader->next();
    return f && *f ? **f : platform::av::VideoFrame();
}

const QStringList sdr8{
    "-frames:v",    "1",           "-c:v",  "libx264",          "-qp",   "0",          "-pix_fmt",
    "yuv420p",      "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
    "-color_range", "tv"};

// lavfi's own conversion to YUV would use BT.601; the fixtures are BT.709 throughout.
const QString bt709 = QStringLiteral(",scale=out_color_matrix=bt709:out_range=tv,format=yuv420p");

int maxDiff(const Frame8& a, QRect ra, const Frame8& b, QRect rb) {
    int worst = 0;
    for (int y = 0; y < ra.height(); ++y)
        for (int x = 0; x < ra.width() * 4; ++x)
            worst = std::max(worst, std::abs(int(a.row(ra.top() + y)[ra.left() * 4 + x]) -
                                             int(b.row(rb.top() + y)[rb.left() * 4 + x])));
    return worst;
}

TEST(VideoSampler, Bt709ColoursOnTheFastPathAndWhenScaling) {
    QTemporaryDir dir;
    const platform::av::VideoFrame f = firstFrame(dir, "flat.mp4", "color=c=0x4080C0:s=64x48" + bt709, sdr8);
    ASSERT_FALSE(f.isNull());
    FramePool pool;
    for (SampleFilter filter : {SampleFilter::bilinear, SampleFilter::lanczos}) {
        VideoSampler sampler(filter);
        Frame8 whole = pool.frame8(64, 48), half = pool.frame8(40, 30);
        ASSERT_TRUE(sampler.sample(f, QRectF(0, 0, 64, 48), whole, whole.rect()));
        ASSERT_TRUE(sampler.sample(f, QRectF(0, 0, 64, 48), half, QRect(4, 3, 32, 24)));
        const int tolerance = 3;
        for (const auto& [frame, x, y] : {std::tuple{&whole, 30, 20}, {&half, 20, 15}}) {
            const std::uint8_t* p = frame->row(y) + x * 4;
            EXPECT_NEAR(p[0], 0xC0, tolerance);
            EXPECT_NEAR(p[1], 0x80, 3);
            EXPECT_NEAR(p[2], 0x40, 3);
            EXPECT_EQ(p[3], 255);
        }
        EXPECT_EQ(half.row(1)[4 * 1 + 3], 0); // outside the destination rectangle
    }
}

// 75 % colour bars (white, yellow, cyan, green, magenta, red, blue, black, 57 pixels each:
// the last pixels of a row fall outside whole blocks of 16) come out of the preview's
// sampler as out of the export's, bar by bar, at the frame's own size and scaled: the same
// matrix, range and rounding. Yellow holds no blue.
TEST(VideoSampler, PreviewAndExportConvertColourBarsAlike) {
    QTemporaryDir dir;
    const platform::av::VideoFrame f = firstFrame(dir, "bars.mp4", "pal75bars=s=456x64" + bt709, sdr8);
    ASSERT_FALSE(f.isNull());
    FramePool pool;
    VideoSampler preview(SampleFilter::bilinear), exporter(SampleFilter::lanczos);
    struct View {
        const char* name;
        QSize size;
    };
    for (const View& v : {View{"own size", {456, 64}}, View{"half size", {228, 32}}}) {
        Frame8 p = pool.frame8(v.size.width(), v.size.height()),
               e = pool.frame8(v.size.width(), v.size.height());
        ASSERT_TRUE(preview.sample(f, QRectF(0, 0, 456, 64), p, p.rect()));
        ASSERT_TRUE(exporter.sample(f, QRectF(0, 0, 456, 64), e, e.rect()));
        const int y = v.size.height() / 2;
        auto centre = [&](int bar) { return (2 * bar + 1) * v.size.width() / 16; };
        for (int bar = 0; bar < 8; ++bar)
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(p.row(y)[4 * centre(bar) + ch], e.row(y)[4 * centre(bar) + ch], 2)
                    << v.name << " bar " << bar << " channel " << ch;
        const int last = v.size.width() - 1; // black
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ(p.row(y)[4 * last + ch], ch == 3 ? 255 : 0) << v.name;
        const int yellow = centre(1);
        EXPECT_LE(p.row(y)[4 * yellow], 2) << v.name << " preview";
        EXPECT_LE(e.row(y)[4 * yellow], 2) << v.name << " export";
        EXPECT_NEAR(p.row(y)[4 * yellow + 1], 191, 3) << v.name;
        EXPECT_NEAR(p.row(y)[4 * yellow + 2], 191, 3) << v.name;
    }
}

// A view that pans and zooms every frame (Vuzev Adaz) keeps sampling the same picture: the
// conversion work is shared between frames without one band losing what it works with.
TEST(VideoSampler, AMovingViewSamplesConsistently) {
    QTemporaryDir dir;
    const platform::av::VideoFrame f =
        firstFrame(dir, "flat.mp4", "color=c=0x4080C0:s=256x144" + bt709, sdr8);
    ASSERT_FALSE(f.isNull());
    FramePool pool;
    for (SampleFilter filter : {SampleFilter::bilinear, SampleFilter::lanczos}) {
        VideoSampler sampler(filter);
        sampler.setBands(4);
        Frame8 out = pool.frame8(120, 68);
        for (int i = 0; i < 150; ++i) {
            const double zoom = 1.0 + (i % 37) * 0.03;
            const QRectF view(10 + i * 0.37, 5 + i * 0.11, 200 / zoom, 112 / zoom);
            ASSERT_TRUE(sampler.sample(f, view, out, out.rect())) << i;
            ASSERT_NEAR(out.row(30)[60 * 4 + 1], 0x80, 3) << i;
        }
    }
}

// A view at the picture's own scale on whole pixels is the converted picture itself, placed
// where the destination says, for either filter; nothing around the destination changes.
TEST(VideoSampler, AnUnscaledViewOnWholePixelsKeepsThePixels) {
    QTemporaryDir dir;
    const platform::av::VideoFrame f = firstFrame(dir, "pattern.mp4", "testsrc2=s=96x64" + bt709, sdr8);
    ASSERT_FALSE(f.isNull());
    FramePool pool;
    for (SampleFilter filter : {SampleFilter::bilinear, SampleFilter::lanczos}) {
        VideoSampler sampler(filter);
        Frame8 whole = pool.frame8(96, 64), part = pool.frame8(60, 40);
        ASSERT_TRUE(sampler.sample(f, QRectF(0, 0, 96, 64), whole, whole.rect()));
        ASSERT_TRUE(sampler.sample(f, QRectF(24, 14, 50, 30), part, QRect(5, 4, 50, 30)));
        EXPECT_LE(maxDiff(part, QRect(5, 4, 50, 30), whole, QRect(24, 14, 50, 30)), 1) << int(filter);
        EXPECT_EQ(part.row(3)[4 * 5 + 3], 0) << int(filter);
        EXPECT_EQ(part.row(4)[4 * 55 + 3], 0) << int(filter);
        EXPECT_EQ(part.row(34)[4 * 5 + 3], 0) << int(filter);
    }
}

TEST(VideoSampler, SubRectanglesBandsAndHdr) {
    QTemporaryDir dir;
    const platform::av::VideoFrame f = firstFrame(dir, "pattern.mp4", "testsrc2=s=64x48" + bt709, sdr8);
    ASSERT_FALSE(f.isNull());
    FramePool pool;
    VideoSampler sampler(SampleFilter::lanczos);
    Frame8 whole = pool.frame8(64, 48), part = pool.frame8(32, 24);
    ASSERT_TRUE(sampler.sample(f, QRectF(0, 0, 64, 48), whole, whole.rect()));
    ASSERT_TRUE(sampler.sample(f, QRectF(16, 8, 32, 24), part, part.rect())); // only that region
    EXPECT_LE(maxDiff(part, QRect(1, 1, 30, 22), whole, QRect(17, 9, 30, 22)), 4);
    // the band split does not change the picture
    Frame8 one = pool.frame8(50, 37), four = pool.frame8(50, 37);
    sampler.setBands(1);
    ASSERT_TRUE(sampler.sample(f, QRectF(3.5, 2.25, 50, 40), one, one.rect()));
    sampler.setBands(4);
    ASSERT_TRUE(sampler.sample(f, QRectF(3.5, 2.25, 50, 40), four, four.rect()));
    EXPECT_LE(maxDiff(one, one.rect(), four, four.rect()), 1);

    // SDR white lands on the HLG reference white in a 16-bit frame; HLG peak white stays at the top
    const platform::av::VideoFrame white =
        firstFrame(dir, "white.mp4", "color=c=white:s=32x32" + bt709, sdr8);
    const platform::av::VideoFrame hlg = firstFrame(
        dir, "hlg.mov", "color=c=white:s=32x32",
        {"-frames:v", "1", "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv420p10le", "-colorspace",
         "bt2020nc", "-color_primaries", "bt2020", "-color_trc", "arib-std-b67", "-color_range", "tv"});
    ASSERT_FALSE(white.isNull());
    ASSERT_FALSE(hlg.isNull());
    EXPECT_EQ(hlg.colors().transfer, platform::av::TransferFunction::hlg);
    Frame16 deep = pool.frame16(32, 32);
    ASSERT_TRUE(sampler.sample(white, QRectF(0, 0, 32, 32), deep, deep.rect()));
    EXPECT_NEAR(deep.row(16)[16 * 4 + 1] / 65535.0, 0.75, 0.02);
    ASSERT_TRUE(sampler.sample(hlg, QRectF(0, 0, 32, 32), deep, deep.rect()));
    EXPECT_GT(deep.row(16)[16 * 4 + 1] / 65535.0, 0.97);
    EXPECT_EQ(deep.row(16)[16 * 4 + 3], 65535);
    // HLG into an 8-bit frame: converted to BT.709 (clipped above SDR white)
    Frame8 sdr = pool.frame8(32, 32);
    ASSERT_TRUE(sampler.sample(hlg, QRectF(0, 0, 32, 32), sdr, sdr.rect()));
    EXPECT_GE(sdr.row(16)[16 * 4 + 1], 250);
}

// How far a sampled view may lie from the reference: any channel of any pixel, and per channel.
struct Bounds {
    int maxDifference;
    double meanDifference;
};
struct View {
    QRectF source;
    QSize size;
};

// Each view of a sharp pattern, a smooth picture, colour bars and a flat colour sampled straight
// from the frame, against the whole picture converted first and then scaled by
// `scale(whole, source, out)`: every channel within that picture's bounds, at most `farShare` of
// the values more than 2 apart, the pixels within `margin` of the edges left out; and one band
// gives the bytes many do.
template <class Scale>
void expectViewsMatchConvertingFirst(SampleFilter filter, const std::array<Bounds, 4>& bounds,
                                     const std::vector<View>& views, Scale scale, int margin,
                                     double farShare) {
    struct Picture {
        const char* name;
        QString source;
    };
    const std::array<Picture, 4> pictures{{{"pattern", "testsrc2=s=320x180"},
                                           {"smooth", "mandelbrot=s=320x180"},
                                           {"bars", "smptehdbars=s=320x180"},
                                           {"flat", "color=c=0x4080C0:s=320x180"}}};
    QTemporaryDir dir;
    FramePool pool;
    VideoSampler sampler(filter);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& pic = pictures[i];
        const platform::av::VideoFrame f =
            firstFrame(dir, QString::fromLatin1(pic.name) + ".mp4", pic.source + bt709, sdr8);
        ASSERT_FALSE(f.isNull()) << pic.name;
        Frame8 whole = pool.frame8(f.width(), f.height());
        ASSERT_TRUE(sampler.sample(f, QRectF(0, 0, f.width(), f.height()), whole, whole.rect()));
        for (const View& v : views) {
            Frame8 direct = pool.frame8(v.size.width(), v.size.height());
            Frame8 before = pool.frame8(v.size.width(), v.size.height());
            ASSERT_TRUE(sampler.sample(f, v.source, direct, direct.rect()));
            scale(whole, v.source, before);
            int worst = 0, far = 0;
            double sum = 0;
            for (int y = margin; y < v.size.height() - margin; ++y)
                for (int x = 4 * margin; x < (v.size.width() - margin) * 4; ++x) {
                    const int d = std::abs(int(direct.row(y)[x]) - int(before.row(y)[x]));
                    worst = std::max(worst, d);
                    sum += d;
                    far += d > 2;
                }
            const int values = (v.size.width() - 2 * margin) * (v.size.height() - 2 * margin) * 4;
            const std::string where = std::string(pic.name) + " at " + std::to_string(v.size.width());
            EXPECT_LE(worst, bounds[i].maxDifference) << where;
            EXPECT_LE(sum / values, bounds[i].meanDifference) << where;
            EXPECT_LE(far, values * farShare) << where;
            Frame8 oneBand = pool.frame8(v.size.width(), v.size.height());
            sampler.setBands(1);
            ASSERT_TRUE(sampler.sample(f, v.source, oneBand, oneBand.rect()));
            sampler.setBands(0);
            EXPECT_EQ(maxDiff(oneBand, oneBand.rect(), direct, direct.rect()), 0) << where;
        }
    }
}

// The preview samples scaled views straight from the planes: against converting the whole
// picture first and then scaling it bilinearly (what it did before), the same taps give the
// same picture within rounding in smooth and flat areas, and within a bounded difference at
// sharp colour edges (under 2 % of the values), where a subsampled colour lies outside RGB and
// is clamped after weighting instead of before.
TEST(VideoSampler, ScaledPreviewViewsMatchConvertingFirstThenScaling) {
    expectViewsMatchConvertingFirst(
        SampleFilter::bilinear, {{{32, 0.1}, {48, 0.3}, {16, 0.05}, {0, 0.0}}},
        {
            {{80.37, 45.21, 160, 90}, {113, 64}}, // zoomed 2× and shrunk, between pixels
            {{0, 0, 320, 180}, {144, 81}},        // the whole picture shrunk
            {{101.5, 33.25, 40, 30}, {107, 80}},  // grown
            {{3, 7, 200, 120}, {201, 121}},       // almost its own size
            {{0, 0, 320, 180}, {37, 21}},         // a thumbnail: its columns far apart
        },
        [](const Frame8& whole, QRectF source, Frame8& out) {
            resampleBilinear(whole, source, out, out.rect());
        },
        0, 1.0 / 50);
}

// The export filters an 8-bit 4:2:0 picture in its planes, chroma from its own sites, and
// converts after. At the picture's own size that is zimg's conversion (its chroma filtered up
// with the same Lanczos), which the sampler still gives a 10-bit frame of the same samples.
// The chroma sites are checked by edges in a flat grey: a colour step between chroma columns
// 7 and 8 lands on luma column 16 (co-sited with chroma column 8) as the colour right of it
// and on column 15 halfway; one between chroma rows 4 and 5, sited midway between their luma
// rows, falls symmetrically about luma rows 9 and 10. Scaled views against converting the
// whole picture first and then scaling it: the same within rounding in smooth and flat areas,
// bounded at sharp colour edges, where a colour outside RGB is clamped after filtering
// instead of before.
TEST(VideoSampler, TheExportFiltersThePlanesAndConvertsAfter) {
    constexpr int W = 48, H = 32;
    platform::av::VideoFramePool eight(W, H, QStringLiteral("yuv420p"), platform::av::ColorTags::sdr()),
        ten(W, H, QStringLiteral("yuv420p10le"), platform::av::ColorTags::sdr());
    platform::av::VideoFramePool::Picture a = eight.acquire(), b = ten.acquire();
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    for (int p = 0; p < 3; ++p) {
        const int pw = p ? W / 2 : W, ph = p ? H / 2 : H;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                // luma flat; U steps at chroma column 8, V at chroma row 5
                const int v = p == 0 ? 126 : p == 1 ? (x < 8 ? 96 : 164) : (y < 5 ? 150 : 104);
                a.plane(p)[y * a.lineSize(p) + x] = std::uint8_t(v);
                reinterpret_cast<std::uint16_t*>(b.plane(p) + y * b.lineSize(p))[x] = std::uint16_t(v * 4);
            }
    }
    const platform::av::VideoFrame f8 = a.share(), f10 = b.share();
    FramePool pool;
    VideoSampler sampler(SampleFilter::lanczos);
    Frame8 planes = pool.frame8(W, H), zimg = pool.frame8(W, H);
    ASSERT_TRUE(sampler.sample(f8, QRectF(0, 0, W, H), planes, planes.rect()));
    ASSERT_TRUE(sampler.sample(f10, QRectF(0, 0, W, H), zimg, zimg.rect()));
    EXPECT_LE(maxDiff(planes, planes.rect(), zimg, zimg.rect()), 2);
    const int row = 2, column = 40; // away from the other step
    for (int ch = 0; ch < 3; ++ch) {
        auto at = [&](int x, int y) { return int(planes.row(y)[4 * x + ch]); };
        EXPECT_NEAR(at(14, row), at(0, row), 1) << ch;
        EXPECT_NEAR(at(16, row), at(W - 1, row), 1) << ch;
        EXPECT_NEAR(2 * at(15, row), at(0, row) + at(W - 1, row), 2) << ch;
        EXPECT_NEAR(at(column, 9) + at(column, 10), at(column, 0) + at(column, H - 1), 2) << ch;
    }

    // Scaled views (under 10 % of the values apart, at edges: a shrunk pattern is mostly edges).
    // The outermost pixels are left out: the whole picture's copy clamps at the view's edges,
    // the planes read the picture beyond them.
    expectViewsMatchConvertingFirst(
        SampleFilter::lanczos, {{{56, 0.9}, {56, 0.6}, {40, 0.6}, {0, 0.0}}},
        {
            {{80.37, 45.21, 160, 90}, {256, 144}}, // zoomed in, between pixels
            {{0, 0, 320, 180}, {144, 81}},         // the whole picture shrunk
            {{3, 7, 200, 120}, {201, 121}},        // almost its own size
        },
        [](const Frame8& whole, QRectF source, Frame8& out) {
            resampleLanczosOpaque(whole, source, out, out.rect());
        },
        4, 1.0 / 10);
}

} // namespace
