#include "platform/raster/PlaneSampling.h"

#include "platform/raster/Resample.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

namespace zavoro::platform::raster::sampling {

namespace {

// The preview's scaled views of quick-path frames, sampled from the planes at the
// destination's size in one pass. Per output row the two luma rows and their chroma rows are
// weighted (the bilinear row weights, of 256), then each output pixel takes its two columns
// and keeps 8 fractional bits of Y, Cb and Cr; only then is it converted to B, G, R with the
// quick conversion's matrix. Chroma keeps the quick conversion's siting (each sample serves
// its pixel pair, the taps are the luma taps halved), and the taps are the bilinear filter's,
// so a flat area gives the quick conversion's bytes, and elsewhere the old convert-then-scale
// result within rounding, but where a pixel's colour lies outside RGB (clamped before it was
// weighted there, after here: sharp colour edges of subsampled chroma).

// Per output column: the first of its two luma columns, their weights (of 256) as a pair of
// 16-bit numbers, the first of its chroma columns and their weights (the second chroma column
// is the next one when the second luma column is the next pixel pair's, else it weighs 0).
// Both columns of a tap clamped to one pixel read that pixel and the next with weight 0.
struct PlaneTaps {
    std::vector<std::int32_t> a, ca;
    std::vector<std::uint32_t> w, cw;
};

#if defined(__x86_64__)
#define ZAVORO_PLANE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZAVORO_PLANE_CLONES
#endif

// out[i] = ra[i]·wa + rb[i]·wb − 32768: a row of 8-bit samples weighted vertically (× 256),
// kept as signed 16 bits.
// The sum fits 16 bits (at most 255 · 256), so the loop works in 16-bit lanes.
ZAVORO_PLANE_CLONES void weighPlaneRows(const std::uint8_t* ra, const std::uint8_t* rb, std::uint16_t wa,
                                        std::uint16_t wb, std::int16_t* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::int16_t(std::uint16_t(std::uint16_t(ra[i] * wa + rb[i] * wb) ^ 0x8000u));
}

inline int weighPair(const std::int16_t* p, std::uint32_t w) {
    return p[0] * int(w & 0xFFFF) + p[1] * int(w >> 16) + 32768 * 256 + 128;
}

#if defined(__x86_64__)
// For the shuffled columns: per block of 4 output pixels and per plane, the two places 16
// bytes are read from (pixels 0–1 and 2–3) and the byte shuffles that set each pixel's two
// samples side by side. Empty when some pixel pair lies too far apart for one read.
struct ShuffledTaps {
    std::vector<std::int32_t> from;  // per block: luma 0, luma 1, chroma 0, chroma 1
    std::vector<std::uint8_t> masks; // per block: the same four, 16 bytes each
};

ShuffledTaps shuffledTaps(const PlaneTaps& t, int width) {
    ShuffledTaps s;
    const int blocks = width / 4;
    s.from.resize(std::size_t(blocks) * 4);
    s.masks.resize(std::size_t(blocks) * 4 * 16);
    for (int k = 0; k < blocks; ++k)
        for (int half = 0; half < 2; ++half)
            for (int plane = 0; plane < 2; ++plane) {
                const std::vector<std::int32_t>& at = plane ? t.ca : t.a;
                const int first = 4 * k + 2 * half, base = at[std::size_t(first)];
                alignas(16) std::int8_t bytes[16];
                std::memset(bytes, -128, sizeof bytes);
                for (int j = 0; j < 2; ++j) {
                    const int o = at[std::size_t(first + j)] - base;
                    if (o < 0 || o > 6) return {};
                    for (int q = 0; q < 4; ++q)
                        bytes[8 * half + 4 * j + q] = std::int8_t(2 * o + q);
                }
                const std::size_t slot = std::size_t(k) * 4 + std::size_t(2 * plane + half);
                s.from[slot] = base;
                std::memcpy(s.masks.data() + slot * 16, bytes, sizeof bytes);
            }
    return s;
}

// Two pixel pairs from the 16 bytes at each of a block's two reads, side by side.
__attribute__((target("sse4.1"))) inline __m128i shuffledPairs(const std::int16_t* row, const ShuffledTaps& s,
                                                               std::size_t slot) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + s.from[slot]));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + s.from[slot + 1]));
    const auto* m = reinterpret_cast<const __m128i*>(s.masks.data() + slot * 16);
    return _mm_or_si128(_mm_shuffle_epi8(lo, _mm_loadu_si128(m)),
                        _mm_shuffle_epi8(hi, _mm_loadu_si128(m + 1)));
}

// weighPlaneColumns' blocks of 4 pixels: each plane's pairs read with two loads and two byte
// shuffles, then one multiply-add of 16-bit pairs: the same integers as the plain loop.
__attribute__((target("sse4.1"))) int
weighPlaneColumnsShuffled(const std::int16_t* ys, const std::int16_t* us, const std::int16_t* vs,
                          const PlaneTaps& t, const ShuffledTaps& s, std::uint16_t* y, std::uint16_t* u,
                          std::uint16_t* v, int width) {
    const __m128i round = _mm_set1_epi32(32768 * 256 + 128);
    const int blocks = s.from.empty() ? 0 : width / 4;
    for (int k = 0; k + 1 < blocks; k += 2) { // two blocks per store of 8 samples
        __m128i out[3][2];
        for (int h = 0; h < 2; ++h) {
            const std::size_t slot = std::size_t(k + h) * 4, x = std::size_t(4 * (k + h));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.w.data() + x));
            const __m128i cw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.cw.data() + x));
            out[0][h] =
                _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(shuffledPairs(ys, s, slot), w), round), 8);
            out[1][h] =
                _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(shuffledPairs(us, s, slot + 2), cw), round), 8);
            out[2][h] =
                _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(shuffledPairs(vs, s, slot + 2), cw), round), 8);
        }
        std::uint16_t* to[3] = {y, u, v};
        for (int p = 0; p < 3; ++p)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to[p] + 4 * k),
                             _mm_packus_epi32(out[p][0], out[p][1]));
    }
    return blocks / 2 * 8;
}
#endif

// Each output pixel's Y, Cb, Cr from its two columns of weighted rows, × 256, rounded.
void weighPlaneColumns(const std::int16_t* ys, const std::int16_t* us, const std::int16_t* vs,
                       const PlaneTaps& t, [[maybe_unused]] const void* shuffled, std::uint16_t* y,
                       std::uint16_t* u, std::uint16_t* v, int width) {
    int x = 0;
#if defined(__x86_64__)
    if (shuffled)
        x = weighPlaneColumnsShuffled(ys, us, vs, t, *static_cast<const ShuffledTaps*>(shuffled), y, u, v,
                                      width);
#endif
    for (; x < width; ++x) {
        const std::size_t i = std::size_t(x);
        y[i] = std::uint16_t(weighPair(ys + t.a[i], t.w[i]) >> 8);
        u[i] = std::uint16_t(weighPair(us + t.ca[i], t.cw[i]) >> 8);
        v[i] = std::uint16_t(weighPair(vs + t.ca[i], t.cw[i]) >> 8);
    }
}

} // namespace

void sampleQuickBilinear(const platform::av::VideoFrame& frame, const YuvMatrix& m, QRectF sourceRect,
                         Frame8& dst, QRect dstRect, BandPool& pool, int bands) {
    const int minX = int(std::floor(sourceRect.left())), minY = int(std::floor(sourceRect.top()));
    const int maxX = std::max(minX, int(std::ceil(sourceRect.right())) - 1);
    const int maxY = std::max(minY, int(std::ceil(sourceRect.bottom())) - 1);
    const double sx = sourceRect.width() / dstRect.width(), sy = sourceRect.height() / dstRect.height();
    auto tap = [](double pos, int lo, int hi) {
        const double f = std::floor(pos);
        return std::tuple{std::clamp(int(f), lo, hi), std::clamp(int(f) + 1, lo, hi),
                          int(std::lround((pos - f) * 256))};
    };
    // columns relative to the first luma column read (even) and its chroma column
    const int x0 = minX & ~1, n = maxX - x0 + 1, cn = (maxX >> 1) - (x0 >> 1) + 1;
    PlaneTaps cols;
    for (auto* v : {&cols.a, &cols.ca})
        v->resize(std::size_t(dstRect.width()));
    for (auto* v : {&cols.w, &cols.cw})
        v->resize(std::size_t(dstRect.width()));
    auto pair = [](int wa, int wb) { return std::uint32_t(wa) | std::uint32_t(wb) << 16; };
    for (int x = 0; x < dstRect.width(); ++x) {
        const std::size_t i = std::size_t(x);
        auto [a, b, w] = tap(sourceRect.left() + (x + 0.5) * sx - 0.5, minX, maxX);
        if (b == a) w = 0; // clamped: that pixel alone
        cols.a[i] = a - x0;
        cols.w[i] = pair(256 - w, w);
        cols.ca[i] = (a >> 1) - (x0 >> 1);
        cols.cw[i] = (a & 1) && b != a ? pair(256 - w, w) : pair(256, 0);
    }
    const void* shuffled = nullptr;
#if defined(__x86_64__)
    static const bool sse41 = __builtin_cpu_supports("sse4.1");
    const ShuffledTaps shuffles = sse41 ? shuffledTaps(cols, dstRect.width()) : ShuffledTaps{};
    if (!shuffles.from.empty()) shuffled = &shuffles;
#endif
    const std::uint8_t *yp = frame.planeData(0), *up = frame.planeData(1), *vp = frame.planeData(2);
    const std::ptrdiff_t ys = frame.lineSize(0), us = frame.lineSize(1), vs = frame.lineSize(2);
    pool.run(
        dstRect.height(),
        [&](int r0, int r1) {
            // each row 8 samples longer: the second column of a last clamped tap, weighing 0, and
            // the shuffled reads of 16 bytes
            std::vector<std::int16_t> rows(std::size_t(n + 2 * cn + 24));
            std::vector<std::uint16_t> samples(std::size_t(dstRect.width()) * 3);
            std::int16_t *yr = rows.data(), *ur = yr + n + 8, *vr = ur + cn + 8;
            std::uint16_t *y16 = samples.data(), *u16 = y16 + dstRect.width(), *v16 = u16 + dstRect.width();
            for (int r = r0; r < r1; ++r) {
                const auto [a, b, w] = tap(sourceRect.top() + (r + 0.5) * sy - 0.5, minY, maxY);
                const auto wb = std::uint16_t(w), wa = std::uint16_t(256 - w);
                weighPlaneRows(yp + a * ys + x0, yp + b * ys + x0, wa, wb, yr, std::size_t(n));
                weighPlaneRows(up + (a >> 1) * us + (x0 >> 1), up + (b >> 1) * us + (x0 >> 1), wa, wb, ur,
                               std::size_t(cn));
                weighPlaneRows(vp + (a >> 1) * vs + (x0 >> 1), vp + (b >> 1) * vs + (x0 >> 1), wa, wb, vr,
                               std::size_t(cn));
                weighPlaneColumns(yr, ur, vr, cols, shuffled, y16, u16, v16, dstRect.width());
                yuvRow16(m, y16, u16, v16, dst.row(dstRect.top() + r) + dstRect.left() * 4, dstRect.width());
            }
        },
        bands, 8);
}

bool sampleLanczosPlanes(const platform::av::VideoFrame& frame, const YuvMatrix& m, QRectF sourceRect,
                         Frame8& dst, QRect dstRect, BandPool& pool, int bands) {
    const int w = dstRect.width(), h = dstRect.height();
    const std::ptrdiff_t stride = std::ptrdiff_t((std::size_t(w) + 63) / 64 * 64);
    const std::size_t planeBytes = std::size_t(stride) * std::size_t(h);
    const std::shared_ptr<std::uint8_t[]> planes = FramePool::shared().scratch(3 * planeBytes);
    if (!planes) return false;
    std::array<PlaneLanczos, 3> filters;
    auto prepare = [&](int p) {
        const int shift = p == 0 ? 0 : 1;
        const int pw = (frame.width() + shift) >> shift, ph = (frame.height() + shift) >> shift;
        const Plane8 from{frame.planeData(p), frame.lineSize(p), pw, ph};
        const MutablePlane8 to{planes.get() + std::size_t(p) * planeBytes, int(stride), w, h};
        // Chroma samples sit with their left luma sample and midway between their two rows.
        const QRectF r = p == 0 ? sourceRect
                                : QRectF(sourceRect.left() / 2 + 0.25, sourceRect.top() / 2,
                                         sourceRect.width() / 2, sourceRect.height() / 2);
        // the view's edges are filtered with the picture's own pixels beyond them
        filters[std::size_t(p)] = PlaneLanczos(from, r, to, QRect(0, 0, w, h), QRect(0, 0, pw, ph));
    };
    // a moving view takes new tap tables every frame: the luma's and the chroma's are worked out
    // side by side, and the second chroma plane takes the first one's
    pool.run(
        2,
        [&](int p0, int p1) {
            for (int p = p0; p < p1; ++p)
                prepare(p);
        },
        2, 1);
    prepare(2);
    const std::uint8_t* y = planes.get();
    const std::uint8_t* u = y + planeBytes;
    const std::uint8_t* v = u + planeBytes;
    // each band filters its rows of the three planes and converts them while they are at hand
    pool.run(
        h,
        [&](int r0, int r1) {
            for (const PlaneLanczos& f : filters)
                f.band(r0, r1);
            for (int r = r0; r < r1; ++r) {
                const std::ptrdiff_t o = std::ptrdiff_t(r) * stride;
                yuvRow<false>(m, y + o, u + o, v + o, dst.row(dstRect.top() + r) + dstRect.left() * 4, w);
            }
        },
        bands, 8);
    return true;
}

} // namespace zavoro::platform::raster::sampling
