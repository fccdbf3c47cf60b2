// The blend kernels' rows, eight pixels at a time where the processor allows, against the
// per-pixel arithmetic of PixelMath.h applied pixel by pixel: the same bytes on rows of every
// length (whole blocks of eight and their tails), placed across the frame's edges and clipped,
// at full and partial opacity, over sources with transparent, opaque and partly covered runs.

#include "platform/raster/Blend.h"
#include "platform/raster/PixelMath.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zavoro::platform::raster;

namespace {

FramePool pool;

std::uint32_t nextRandom(std::uint32_t& seed) {
    return (seed = seed * 1664525u + 1013904223u) >> 24;
}

// Premultiplied pixels in runs: transparent, opaque, then random alpha, each run a few pixels
// longer or shorter than a block of eight.
Frame8 premultipliedPicture(int w, int h, std::uint32_t seed) {
    Frame8 f = pool.frame8(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = f.row(y) + 4 * x;
            const int run = ((x + 3 * y) / 11) % 3;
            p[3] = run == 0 ? 0 : run == 1 ? 255 : std::uint8_t(nextRandom(seed));
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t(nextRandom(seed) % (p[3] + 1));
        }
    return f;
}

// Coverage in runs of 0, 255 and random values.
Mask coverageMask(int w, int h, std::uint32_t seed) {
    Mask m{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int run = ((x + 5 * y) / 9) % 3;
            m.row(y)[x] = run == 0 ? 0 : run == 1 ? 255 : std::uint8_t(nextRandom(seed));
        }
    return m;
}

Frame8 copyOf(const Frame8& f) {
    Frame8 c = pool.frame8(f.width(), f.height(), false);
    for (int y = 0; y < f.height(); ++y)
        std::memcpy(c.row(y), f.row(y), std::size_t(f.width()) * 4);
    return c;
}

enum class Kernel { over, overMasked, lerpMasked };

// The kernel's arithmetic pixel by pixel, at the source's place within the clip.
void perPixel(Kernel kernel, Frame8& dst, const Frame8& src, const Mask& mask, QPoint at, double opacity,
              QRect clip) {
    const int k = unitToChannel<Bgra8>(opacity);
    for (int y = 0; y < dst.height(); ++y)
        for (int x = 0; x < dst.width(); ++x) {
            const int sx = x - at.x(), sy = y - at.y();
            if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) continue;
            if (clip.isValid() && !clip.contains(x, y)) continue;
            std::uint8_t* d = dst.row(y) + 4 * x;
            const std::uint8_t* s = src.row(sy) + 4 * sx;
            switch (kernel) {
            case Kernel::over:
                if (k > 0) blendOver<Bgra8>(d, s, k);
                break;
            case Kernel::overMasked:
                blendOver<Bgra8>(d, s, mulChannel<Bgra8>(k, mask.at(sx, sy)));
                break;
            case Kernel::lerpMasked:
                blendLerp<Bgra8>(d, s, mask.at(sx, sy));
                break;
            }
        }
}

TEST(RasterBlendRows, EveryRowLengthAndPlacementGivesThePerPixelBytes) {
    struct Case {
        const char* name;
        int srcW, srcH;
        QPoint at;
        QRect clip;
    };
    const Case cases[] = {
        {"one pixel", 1, 1, {3, 2}, {}},
        {"seven", 7, 3, {0, 0}, {}},
        {"eight", 8, 4, {5, 1}, {}},
        {"nine", 9, 5, {2, 3}, {}},
        {"odd and wide", 67, 9, {1, 0}, {}},
        {"over the left and top edges", 45, 13, {-6, -4}, {}},
        {"over the right and bottom edges", 53, 11, {61, 25}, {}},
        {"clipped to an odd rectangle", 71, 21, {-3, 2}, QRect(4, 5, 39, 9)},
    };
    BandPool four(4);
    const Frame8 base = premultipliedPicture(83, 31, 7);
    for (const Case& c : cases) {
        const Frame8 src = premultipliedPicture(c.srcW, c.srcH, 99 + std::uint32_t(c.srcW));
        const Mask mask = coverageMask(c.srcW, c.srcH, 5 + std::uint32_t(c.srcH));
        for (Kernel kernel : {Kernel::over, Kernel::overMasked, Kernel::lerpMasked})
            for (double opacity : {1.0, 0.6, 0.13}) {
                if (kernel == Kernel::lerpMasked && opacity < 1) continue; // it has no opacity
                Frame8 fast = copyOf(base), reference = copyOf(base);
                switch (kernel) {
                case Kernel::over:
                    over(fast, src, c.at, opacity, c.clip, four);
                    break;
                case Kernel::overMasked:
                    overMasked(fast, src, c.at, mask, opacity, c.clip, four);
                    break;
                case Kernel::lerpMasked:
                    lerpMasked(fast, src, c.at, mask, c.clip, four);
                    break;
                }
                perPixel(kernel, reference, src, mask, c.at, opacity, c.clip);
                int wrong = 0, firstX = -1, firstY = -1;
                for (int y = 0; y < base.height(); ++y)
                    for (int x = 0; x < base.width(); ++x)
                        if (std::memcmp(fast.row(y) + 4 * x, reference.row(y) + 4 * x, 4) != 0 && !wrong++) {
                            firstX = x;
                            firstY = y;
                        }
                EXPECT_EQ(wrong, 0) << c.name << ", kernel " << int(kernel) << ", opacity " << opacity
                                    << ": first at " << firstX << ", " << firstY;
            }
    }
}

} // namespace
