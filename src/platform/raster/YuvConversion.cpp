#include "platform/raster/YuvConversion.h"

#include <algorithm>
#include <cmath>

namespace zavoro::raster {

namespace {

// Integer coefficients of one output row kind: out = (kr·R + kg·G + kb·B + offset) >> 16,
// with R, G, B summed over `samples` pixels.
struct Coefficients {
    std::int32_t y[3], u[3], v[3];
    std::int32_t yOffset, cOffset;
};

constexpr int fraction = 16;

// `inputMax`: the largest input value after the input shift (255, or 4095 for 16-bit
// sources taken at 12 bits so that the sums stay inside 32 bits).
Coefficients coefficients(av::ColorMatrix matrix, int bitDepth, int inputMax) {
    const double kr = matrix == av::ColorMatrix::bt2020 ? 0.2627 : 0.2126;
    const double kb = matrix == av::ColorMatrix::bt2020 ? 0.0593 : 0.0722;
    const double kg = 1 - kr - kb;
    const double m = double(1 << (bitDepth - 8));
    const double one = double(1 << fraction);
    const double ys = 219 * m / inputMax * one;
    const double cs = 224 * m / inputMax * one / 4; // chroma works on sums of four pixels
    Coefficients c{};
    const double yk[3] = {kr, kg, kb};
    const double uk[3] = {-kr / (2 * (1 - kb)), -kg / (2 * (1 - kb)), 0.5};
    const double vk[3] = {0.5, -kg / (2 * (1 - kr)), -kb / (2 * (1 - kr))};
    for (int i = 0; i < 3; ++i) {
        c.y[i] = std::int32_t(std::lround(yk[i] * ys));
        c.u[i] = std::int32_t(std::lround(uk[i] * cs));
        c.v[i] = std::int32_t(std::lround(vk[i] * cs));
    }
    c.yOffset = std::int32_t(std::lround((16 * m + 0.5) * one));
    c.cOffset = std::int32_t(std::lround((128 * m + 0.5) * one));
    return c;
}

// Input pixels: where R, G and B sit in a pixel of four channels, and the shift that
// brings a channel to the coefficients' range.
struct Bgrx8 {
    using Channel = std::uint8_t;
    static constexpr int r = 2, g = 1, b = 0, shift = 0, max = 255;
};
struct Rgbx16 {
    using Channel = std::uint16_t;
    static constexpr int r = 0, g = 1, b = 2, shift = 4, max = 4095;
};

// Plain loops for the vectoriser, built for AVX2 and for the baseline; the loader picks.
template <class In, class Out>
__attribute__((target_clones("avx2", "default"))) void lumaRow(const typename In::Channel* src, Out* dst,
                                                               int width, const Coefficients& c) {
    const std::int32_t kr = c.y[0], kg = c.y[1], kb = c.y[2], off = c.yOffset;
    for (int x = 0; x < width; ++x) {
        const std::int32_t r = src[4 * x + In::r] >> In::shift;
        const std::int32_t g = src[4 * x + In::g] >> In::shift;
        const std::int32_t b = src[4 * x + In::b] >> In::shift;
        dst[x] = Out((kr * r + kg * g + kb * b + off) >> fraction);
    }
}

template <class In, class Out>
__attribute__((target_clones("avx2", "default"))) void chromaRow(const typename In::Channel* top,
                                                                 const typename In::Channel* bottom, Out* u,
                                                                 Out* v, int pairs, const Coefficients& c) {
    for (int x = 0; x < pairs; ++x) {
        const int a = 8 * x, b = a + 4;
        const std::int32_t r = (top[a + In::r] >> In::shift) + (top[b + In::r] >> In::shift) +
                               (bottom[a + In::r] >> In::shift) + (bottom[b + In::r] >> In::shift);
        const std::int32_t g = (top[a + In::g] >> In::shift) + (top[b + In::g] >> In::shift) +
                               (bottom[a + In::g] >> In::shift) + (bottom[b + In::g] >> In::shift);
        const std::int32_t bl = (top[a + In::b] >> In::shift) + (top[b + In::b] >> In::shift) +
                                (bottom[a + In::b] >> In::shift) + (bottom[b + In::b] >> In::shift);
        u[x] = Out((c.u[0] * r + c.u[1] * g + c.u[2] * bl + c.cOffset) >> fraction);
        v[x] = Out((c.v[0] * r + c.v[1] * g + c.v[2] * bl + c.cOffset) >> fraction);
    }
}

template <class In, class Out>
void convertRows(const QImage& source, const YuvPlanes& dst, const Coefficients& c, int pairBegin,
                 int pairEnd) {
    using Channel = typename In::Channel;
    const int w = dst.width, h = dst.height;
    const int pairs = w / 2;
    // An odd last column or row repeats its neighbour: 4:2:0 of an odd size covers it whole.
    Channel edge[2][8];
    for (int cy = pairBegin; cy < pairEnd; ++cy) {
        const int y0 = 2 * cy, y1 = std::min(y0 + 1, h - 1);
        const auto* top = reinterpret_cast<const Channel*>(source.constScanLine(y0));
        const auto* bottom = reinterpret_cast<const Channel*>(source.constScanLine(y1));
        lumaRow<In, Out>(top, reinterpret_cast<Out*>(dst.data[0] + std::ptrdiff_t(dst.lineSize[0]) * y0), w,
                         c);
        if (y1 != y0)
            lumaRow<In, Out>(
                bottom, reinterpret_cast<Out*>(dst.data[0] + std::ptrdiff_t(dst.lineSize[0]) * y1), w, c);
        Out* u = reinterpret_cast<Out*>(dst.data[1] + std::ptrdiff_t(dst.lineSize[1]) * cy);
        Out* v = reinterpret_cast<Out*>(dst.data[2] + std::ptrdiff_t(dst.lineSize[2]) * cy);
        chromaRow<In, Out>(top, bottom, u, v, pairs, c);
        if (w % 2) {
            for (int i = 0; i < 4; ++i) {
                edge[0][i] = edge[0][i + 4] = top[4 * (w - 1) + i];
                edge[1][i] = edge[1][i + 4] = bottom[4 * (w - 1) + i];
            }
            chromaRow<In, Out>(edge[0], edge[1], u + pairs, v + pairs, 1, c);
        }
    }
}

enum class InputKind { none, bgrx8, rgbx16 };

InputKind inputKind(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return InputKind::bgrx8;
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return InputKind::rgbx16;
    default:
        return InputKind::none;
    }
}

} // namespace

bool convertToYuv420(const QImage& source, YuvPlanes dst, av::ColorMatrix matrix, BandPool& pool, int bands) {
    const InputKind kind = inputKind(source);
    if (kind == InputKind::none || dst.width <= 0 || dst.height <= 0 || source.width() < dst.width ||
        source.height() < dst.height || (dst.bitDepth != 8 && dst.bitDepth != 10) ||
        (matrix != av::ColorMatrix::bt709 && matrix != av::ColorMatrix::bt2020))
        return false;
    const Coefficients c =
        coefficients(matrix, dst.bitDepth, kind == InputKind::bgrx8 ? Bgrx8::max : Rgbx16::max);
    const int chromaRows = (dst.height + 1) / 2;
    pool.run(
        chromaRows,
        [&](int begin, int end) {
            if (kind == InputKind::bgrx8 && dst.bitDepth == 8)
                convertRows<Bgrx8, std::uint8_t>(source, dst, c, begin, end);
            else if (kind == InputKind::bgrx8)
                convertRows<Bgrx8, std::uint16_t>(source, dst, c, begin, end);
            else if (dst.bitDepth == 8)
                convertRows<Rgbx16, std::uint8_t>(source, dst, c, begin, end);
            else
                convertRows<Rgbx16, std::uint16_t>(source, dst, c, begin, end);
        },
        bands, 8);
    return true;
}

av::VideoFrame convertToYuv420(const QImage& source, av::VideoFramePool& framePool, av::ColorMatrix matrix,
                               BandPool& pool) {
    const QString format = framePool.pixelFormat();
    const int depth = format == QLatin1String("yuv420p")       ? 8
                      : format == QLatin1String("yuv420p10le") ? 10
                                                               : 0;
    if (depth == 0) return {};
    av::VideoFramePool::Picture picture = framePool.acquire();
    if (picture.isNull()) return {};
    YuvPlanes planes;
    for (int i = 0; i < 3; ++i) {
        planes.data[i] = picture.plane(i);
        planes.lineSize[i] = picture.lineSize(i);
    }
    planes.width = framePool.width();
    planes.height = framePool.height();
    planes.bitDepth = depth;
    if (!convertToYuv420(source, planes, matrix, pool)) return {};
    return picture.share();
}

} // namespace zavoro::raster
