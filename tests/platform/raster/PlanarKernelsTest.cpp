// The kernels of the export's 4:2:0 composition: Lanczos on one plane, and a premultiplied
// layer laid over 4:2:0 planes.

#include "platform/raster/Blend.h"
#include "platform/raster/Effects.h"
#include "platform/raster/Resample.h"
#include "platform/raster/YuvBlendRows.h"
#include "platform/raster/YuvConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace zavoro;
using namespace zavoro::platform::raster;

namespace {

// Each test runs a kernel beside a second route to the same bytes or nearly so: the four-channel
// filter, composing in RGB and then converting, or the portable loop. Random data comes from
// generators with fixed seeds, so a failure repeats. Frames for the helpers and tests below come
// from this one pool.
FramePool pool;

// An opaque picture with hard edges, thin lines and noise in every channel.
Frame8 hardPicture(int w, int h) {
    // The gradient covers the whole frame at alpha 1 and must come first; the later steps
    // overwrite parts of it. The noise writes bytes 0 to 2 of a pixel only, so alpha stays opaque
    // there too.
    Frame8 f = pool.frame8(w, h);
    verticalGradient(f, f.rect(), {0.95, 0.2, 0.05, 1}, {0.05, 0.35, 0.9, 1});
    fill(f, QRect(w / 8, h / 6, w / 4, h / 5), {1, 1, 1, 1});
    fill(f, QRect(w / 2, h / 2, w / 5, h / 3), {0, 0, 0, 1});
    for (int x = 3; x < w; x += 7)
        fill(f, QRect(x, 0, 1, h / 3), {1, 1, 0, 1});
    // For 173 × 97 the noise fills columns 115 to 172 of rows 32 to 63.
    std::mt19937 noise(7);
    for (int y = h / 3; y < 2 * h / 3; ++y)
        for (int x = 2 * w / 3; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                f.row(y)[x * 4 + c] = std::uint8_t(noise() & 0xFF);
    return f;
}

// One 8-bit plane that owns its bytes. The views it hands out point into `bytes`, so they hold
// only while the plane lives and the vector is not resized.
struct OwnedPlane {
    // The stride is 13 bytes more than the width, so taking one for the other reads wrong pixels:
    // at width 173, row 1 starts at byte 186. `stride` has to stay declared before `bytes`, whose
    // initialiser reads it.
    int width = 0, height = 0, stride = 0;
    std::vector<std::uint8_t> bytes;
    OwnedPlane(int w, int h) : width(w), height(h), stride(w + 13), bytes(std::size_t(stride) * h, 0) {}
    Plane8 view() const { return {bytes.data(), stride, width, height}; }
    MutablePlane8 target() { return {bytes.data(), stride, width, height}; }
    std::uint8_t at(int x, int y) const { return bytes[std::size_t(y) * stride + x]; }
};

// Takes byte `c` of every four-byte pixel (0 blue, 1 green, 2 red) into a plane of the same size.
OwnedPlane channel(const Frame8& f, int c) {
    OwnedPlane p(f.width(), f.height());
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            p.bytes[std::size_t(y) * p.stride + x] = f.row(y)[x * 4 + c];
    return p;
}

// Copies row by row, since the two frames are addressed by their own rows. Tests need a real copy
// because laying a layer over planes clears the layer it is given.
Frame8 duplicate(const Frame8& f) {
    Frame8 out = pool.frame8(f.width(), f.height(), false);
    for (int y = 0; y < f.height(); ++y)
        std::memcpy(out.row(y), f.row(y), std::size_t(f.width()) * 4);
    return out;
}

} // namespace

TEST(PlanarKernels, PlaneLanczosGivesTheOpaqueFiltersBytesOfEachChannel) {
    const Frame8 src = hardPicture(173, 97);
    struct Case {
        QRectF source;
        QSize size;
        QRect target;
    };
    // `size` is the output frame and `target` the place the source rectangle is mapped to, which
    // may reach past it. In the clipped case columns -30 to 229 meet a frame of 0 to 199, and rows
    // 0 to 9 lie above the target.
    for (const Case& c : {Case{QRectF(10.3, 7.6, 60.2, 33.9), {190, 110}, QRect(0, 0, 190, 110)}, // enlarged
                          Case{QRectF(0, 0, 173, 97), {70, 40}, QRect(0, 0, 70, 40)},             // shrunk
                          Case{QRectF(0.25, 0, 172, 97), {172, 97}, QRect(0, 0, 172, 97)},        // shifted
                          Case{QRectF(40, 20, 80, 45), {200, 120}, QRect(-30, 10, 260, 146)}}) {  // clipped
        // Filtered once with all channels together; each plane result below is held against its
        // channel of this frame.
        Frame8 whole = pool.frame8(c.size.width(), c.size.height());
        resampleLanczosOpaque(src, c.source, whole, c.target);
        for (int ch = 0; ch < 3; ++ch) {
            const OwnedPlane in = channel(src, ch);
            OwnedPlane out(c.size.width(), c.size.height());
            resampleLanczosPlane(in.view(), c.source, out.target(), c.target);
            int differing = 0;
            // Walks the whole output, not just the target, so pixels outside the target must agree
            // as well. Counting gives one message per channel instead of one per pixel.
            for (int y = 0; y < out.height; ++y)
                for (int x = 0; x < out.width; ++x)
                    differing += out.at(x, y) != whole.row(y)[x * 4 + ch];
            EXPECT_EQ(differing, 0) << "channel " << ch << " of " << c.size.width() << "x" << c.size.height();
        }
    }
}

TEST(PlanarKernels, LayerOverPlanesGivesTheConversionOfTheLayerOverThePicture) {
    // Both sizes are even, so the chroma planes are exactly 48 × 20.
    constexpr int w = 96, h = 40;
    // a picture whose 2 × 2 blocks are each one colour, so both sides see the same chroma beneath
    Frame8 picture = pool.frame8(w, h);
    std::mt19937 random(3);
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            // Over four pixels of one colour b, the mean of l + (1 - a)·b is mean l + (1 - mean
            // a)·b. Were they different, it would also matter which of them the layer covers.
            const std::uint8_t bgr[3] = {std::uint8_t(random()), std::uint8_t(random()),
                                         std::uint8_t(random())};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    std::uint8_t* p = picture.row(y + dy) + (x + dx) * 4;
                    p[0] = bgr[0], p[1] = bgr[1], p[2] = bgr[2], p[3] = 255;
                }
        }
    // a layer with soft and solid coverage in two places, transparent elsewhere; laid over the
    // whole picture, or only where it was painted
    Frame8 layer = pool.frame8(w, h, true);
    // Colours are scaled by coverage to keep them premultiplied, never above alpha: 200 at alpha
    // 128 is stored as 100. QRect's bottom() and right() are the last row and column inside, hence
    // the `<=`.
    auto paint = [&](QRect r, bool soft) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const int a = soft ? int(random() % 256) : 255;
                std::uint8_t* p = layer.row(y) + x * 4;
                for (int c = 0; c < 3; ++c)
                    p[c] = std::uint8_t(int(random() % 256) * a / 255);
                p[3] = std::uint8_t(a);
            }
    };
    // The first rectangle covers columns 5 to 25 and rows 3 to 13, so its left and top edges cut
    // through 2 × 2 blocks; the second ends on row 36, the upper row of a block.
    const std::vector<QRect> painted{QRect(5, 3, 21, 11), QRect(50, 20, 30, 17)};
    paint(painted[0], true);
    paint(painted[1], false);
    const Frame8 layerCopy = duplicate(layer);

    // Lays the three planes end to end in one vector: 3840 bytes of luma, then 960 of U from 3840
    // and 960 of V from 4800. The pointers hold until the vector is next reallocated.
    auto planes = [](std::vector<std::uint8_t>& bytes) {
        bytes.resize(std::size_t(w * h * 3 / 2));
        YuvPlanes p;
        p.data[0] = bytes.data();
        p.data[1] = bytes.data() + w * h;
        p.data[2] = bytes.data() + w * h * 5 / 4;
        p.lineSize[0] = w;
        p.lineSize[1] = p.lineSize[2] = w / 2;
        p.width = w;
        p.height = h;
        return p;
    };
    // The cast gives both list entries one pointer type; a bare nullptr would leave the loop's
    // list without a deducible type.
    for (const auto* within : {static_cast<const std::vector<QRect>*>(nullptr), &painted})
        for (platform::av::ColorMatrix matrix :
             {platform::av::ColorMatrix::bt709, platform::av::ColorMatrix::bt2020}) {
            std::vector<std::uint8_t> beneath, ours, reference;
            ASSERT_TRUE(convertToYuv420(
                QImage(picture.bytes(), w, h, qsizetype(picture.stride()), QImage::Format_RGB32),
                planes(beneath), matrix));
            // Copied before planes(ours) is called: its resize then finds the size already right
            // and keeps these bytes as the picture to draw on.
            ours = beneath;
            Frame8 drawn = duplicate(layerCopy);
            ASSERT_TRUE(overYuv420(drawn, planes(ours), matrix, within));
            // The reference route composes in RGB first and converts the result.
            Frame8 composed = duplicate(picture);
            over(composed, layerCopy, {0, 0});
            ASSERT_TRUE(convertToYuv420(
                QImage(composed.bytes(), w, h, qsizetype(composed.stride()), QImage::Format_RGB32),
                planes(reference), matrix));
            // One level is allowed because the routes round at different points: one rounds the
            // composed RGB before converting, the other blends onto planes already rounded.
            int worst = 0;
            for (std::size_t i = 0; i < ours.size(); ++i)
                worst = std::max(worst, std::abs(int(ours[i]) - int(reference[i])));
            // The stretch checked next, columns 80 to 95 of luma row 30, begins right beside the
            // solid rectangle, whose last column is 79.
            EXPECT_LE(worst, 1);
            // where the layer is transparent across a stretch, the planes are untouched
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(ours[std::size_t(30 * w + 80 + x)], beneath[std::size_t(30 * w + 80 + x)]);
            // and the layer is transparent again
            int left = 0;
            // Counts all four bytes of a pixel, so colour left behind under zero alpha fails too.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w * 4; ++x)
                    left += drawn.row(y)[x] != 0;
            EXPECT_EQ(left, 0);
        }
}

#if defined(__x86_64__)
TEST(PlanarKernels, LayerOverPlanesGivesTheSameBytesWithAvx2AsThePortableLoop) {
    // The AVX2 form is called directly below, so the processor has to be asked first.
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "the processor has no AVX2";
    using namespace zavoro::platform::raster::yuvblend;
    // a pair of rows of `width` pixels, laid from stretch `from` until pixel `to`
    struct Case {
        // Widths are even because a chroma row holds width / 2 bytes; `to` may be odd or stop
        // short of the width.
        int width, from, to;
    };
    // The padding belongs to the vectors compared at the end, so a byte changed there by one form
    // alone shows as a difference.
    constexpr int pad = 24; // bytes past each row, which neither form may touch
    std::mt19937 random(11);
    auto bytes = [&](std::size_t n) {
        std::vector<std::uint8_t> v(n);
        for (auto& b : v)
            b = std::uint8_t(random());
        return v;
    };
    // The cases include a range of a single pixel (48 to 49), ends at odd pixels (37, 17) and a
    // row only two pixels wide.
    for (const Case& k : {Case{98, 0, 98}, Case{98, 16, 37}, Case{46, 32, 46}, Case{30, 0, 17},
                          Case{64, 48, 49}, Case{160, 0, 160}, Case{2, 0, 2}})
        for (int trial = 0; trial < 12; ++trial) {
            // per stretch of each row: transparent, a hard edge at an odd pixel, soft premultiplied
            // coverage, a single faint pixel, or bytes that are not premultiplied at all
            std::vector<std::uint8_t> layer(std::size_t(2) * (4 * k.width + pad), 0);
            for (int row = 0; row < 2; ++row)
                for (int s = 0; s < k.width; s += stretch) {
                    // The last stretch of a row can be shorter than the rest, so edge and faint
                    // pixel are drawn from its real length `n`.
                    const int kind = int(random() % 5), n = std::min(stretch, k.width - s);
                    // Setting the lowest bit makes the edge odd, so it falls inside a pair of
                    // pixels sharing chroma: 6 becomes 7, and with two pixels left the edge is 1,
                    // one solid and one clear.
                    const int edge = int(random() % std::uint32_t(n)) | 1;
                    const int faint = int(random() % std::uint32_t(n));
                    for (int i = 0; i < n; ++i) {
                        std::uint8_t* p = layer.data() + std::size_t(row) * (4 * k.width + pad) + 4 * (s + i);
                        // At alpha 1 the scaled colour is 0 unless the draw was 255, so the faint
                        // pixel is almost alpha alone. Kind 4 lets colour exceed alpha, where both
                        // forms must still agree.
                        const int a = kind == 1   ? (i < edge ? 255 : 0)
                                      : kind == 2 ? int(random() % 256)
                                      : kind == 3 ? (i == faint ? 1 : 0)
                                      : kind == 4 ? int(random() % 256)
                                                  : 0;
                        for (int c = 0; c < 3; ++c)
                            p[c] =
                                std::uint8_t(kind == 4 ? int(random() % 256) : int(random() % 256) * a / 255);
                        p[3] = std::uint8_t(a);
                    }
                }
            const std::vector<std::uint8_t> y = bytes(std::size_t(2) * (k.width + pad));
            const std::vector<std::uint8_t> uv = bytes(std::size_t(2) * (k.width / 2 + pad));
            struct Result {
                std::vector<std::uint8_t> layer, y, uv;
            };
            // Works on fresh copies of the three buffers, so every form and matrix starts from the
            // same input.
            auto run = [&](auto form, platform::av::ColorMatrix matrix) {
                Result r{layer, y, uv};
                // The second row of each pair starts past the first one's padding: at width 98, at
                // byte 416 of the layer, 122 of luma and 73 of chroma.
                const RowPair rows{r.layer.data(), r.layer.data() + 4 * k.width + pad,
                                   r.y.data(),     r.y.data() + k.width + pad,
                                   r.uv.data(),    r.uv.data() + k.width / 2 + pad};
                form(rows, k.from, k.to, k.width, overCoefficients(matrix));
                return r;
            };
            for (platform::av::ColorMatrix matrix :
                 {platform::av::ColorMatrix::bt709, platform::av::ColorMatrix::bt2020}) {
                const Result portable = run(overRowPairPortable, matrix);
                const Result avx2 = run(overRowPairAvx2, matrix);
                const std::string what = std::to_string(k.width) + " wide from " + std::to_string(k.from) +
                                         " to " + std::to_string(k.to) + ", trial " + std::to_string(trial);
                // Equality is exact here, and the layer is compared too because the forms may
                // write to it.
                EXPECT_EQ(avx2.y, portable.y) << what;
                EXPECT_EQ(avx2.uv, portable.uv) << what;
                EXPECT_EQ(avx2.layer, portable.layer) << what;
            }
        }
}
#endif
