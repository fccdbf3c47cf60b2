#include "platform/raster/YuvConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zavoro::platform::raster {

namespace {

// The layer's contribution in 16 fractional bits: luma Σ k·(R, G, B) scaled to 219 levels,
// chroma over four pixels scaled to 224; the picture beneath keeps (255 − α) / 255 of itself,
// taken as (255 − α)·257 / 65536 (within 1/256 of a level).
struct OverCoefficients {
    std::int32_t y[3], u[3], v[3];
};

OverCoefficients overCoefficients(platform::av::ColorMatrix matrix) {
    const double kr = matrix == platform::av::ColorMatrix::bt2020 ? 0.2627 : 0.2126;
    const double kb = matrix == platform::av::ColorMatrix::bt2020 ? 0.0593 : 0.0722;
    const double kg = 1 - kr - kb;
    const double one = 65536;
    const double ys = 219.0 / 255 * one, cs = 224.0 / 255 * one / 4;
    const double yk[3] = {kr, kg, kb};
    const double uk[3] = {-kr / (2 * (1 - kb)), -kg / (2 * (1 - kb)), 0.5};
    const double vk[3] = {0.5, -kg / (2 * (1 - kr)), -kb / (2 * (1 - kr))};
    OverCoefficients c{};
    for (int i = 0; i < 3; ++i) {
        c.y[i] = std::int32_t(std::lround(yk[i] * ys));
        c.u[i] = std::int32_t(std::lround(uk[i] * cs));
        c.v[i] = std::int32_t(std::lround(vk[i] * cs));
    }
    return c;
}

constexpr int stretch = 16; // pixels of a stretch: eight chroma samples

// Whether any pixel of `n` pixels has coverage.
inline bool covered(const std::uint8_t* p, int n) {
    std::uint64_t any = 0;
    int x = 0;
    for (; x + 2 <= n; x += 2) {
        std::uint64_t v;
        std::memcpy(&v, p + 4 * x, 8);
        any |= v;
    }
    if (x < n) any |= std::uint64_t(p[4 * x + 3]) << 24;
    return (any & 0xFF000000FF000000ull) != 0;
}

inline std::uint8_t level(std::int32_t v) {
    return std::uint8_t(std::clamp(v >> 16, 0, 255));
}

// One stretch of two rows: `n` pixels (even) from x on.
void overStretch(std::uint8_t* top, std::uint8_t* bottom, std::uint8_t* y0, std::uint8_t* y1, std::uint8_t* u,
                 std::uint8_t* v, int n, const OverCoefficients& c) {
    for (int i = 0; i < n; i += 2) {
        std::int32_t su = 0, sv = 0, alpha = 0;
        for (int row = 0; row < 2; ++row) {
            std::uint8_t* p = (row ? bottom : top) + 4 * i;
            std::uint8_t* y = (row ? y1 : y0) + i;
            for (int k = 0; k < 2; ++k, p += 4) {
                const std::int32_t b = p[0], g = p[1], r = p[2], a = p[3];
                y[k] = level(std::int32_t(y[k]) * (255 - a) * 257 + 16 * a * 257 + c.y[0] * r + c.y[1] * g +
                             c.y[2] * b + 32768);
                su += c.u[0] * r + c.u[1] * g + c.u[2] * b;
                sv += c.v[0] * r + c.v[1] * g + c.v[2] * b;
                alpha += a;
            }
        }
        // the picture beneath keeps (1020 − Σα) / 1020 of its distance from grey
        const std::int32_t keep = 1020 - alpha;
        const std::int32_t grey = 128 * 65536 + 32768;
        u[i / 2] = level((std::int32_t(u[i / 2]) - 128) * keep * 257 / 4 + grey + su);
        v[i / 2] = level((std::int32_t(v[i / 2]) - 128) * keep * 257 / 4 + grey + sv);
    }
}

} // namespace

bool overYuv420(Frame8& layer, YuvPlanes dst, platform::av::ColorMatrix matrix,
                const std::vector<QRect>* within, BandPool& pool) {
    if (layer.isNull() || dst.bitDepth != 8 || dst.width != layer.width() || dst.height != layer.height() ||
        dst.width % 2 || dst.height % 2 ||
        (matrix != platform::av::ColorMatrix::bt709 && matrix != platform::av::ColorMatrix::bt2020))
        return false;
    const OverCoefficients c = overCoefficients(matrix);
    const int w = dst.width;
    auto lay = [&](QRect area) {
        area &= QRect(0, 0, dst.width, dst.height);
        if (area.isEmpty()) return;
        const int first = area.top() / 2, last = area.bottom() / 2;
        const int from = area.left() / stretch * stretch, to = area.right() + 1;
        pool.run(
            last - first + 1,
            [&](int begin, int end) {
                for (int pair = first + begin; pair < first + end; ++pair) {
                    std::uint8_t* top = layer.row(2 * pair);
                    std::uint8_t* bottom = layer.row(2 * pair + 1);
                    std::uint8_t* y0 = dst.data[0] + std::ptrdiff_t(dst.lineSize[0]) * 2 * pair;
                    std::uint8_t* y1 = y0 + dst.lineSize[0];
                    std::uint8_t* u = dst.data[1] + std::ptrdiff_t(dst.lineSize[1]) * pair;
                    std::uint8_t* v = dst.data[2] + std::ptrdiff_t(dst.lineSize[2]) * pair;
                    for (int x = from; x < to; x += stretch) {
                        const int n = std::min(stretch, w - x);
                        if (!covered(top + 4 * x, n) && !covered(bottom + 4 * x, n)) continue;
                        overStretch(top + 4 * x, bottom + 4 * x, y0 + x, y1 + x, u + x / 2, v + x / 2, n, c);
                        std::memset(top + 4 * x, 0, std::size_t(n) * 4);
                        std::memset(bottom + 4 * x, 0, std::size_t(n) * 4);
                    }
                }
            },
            0, 8);
    };
    if (!within) {
        lay(QRect(0, 0, dst.width, dst.height));
        return true;
    }
    for (const QRect& r : *within)
        lay(r);
    return true;
}

} // namespace zavoro::platform::raster
