#include "platform/raster/VideoSampler.h"

#include "platform/raster/Resample.h"

#include <zimg.h>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QImage>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace zavoro::platform::raster {

namespace {

struct GraphFreer {
    void operator()(zimg_filter_graph* g) const { zimg_filter_graph_free(g); }
};
using GraphPtr = std::shared_ptr<zimg_filter_graph>; // bands keep theirs while the cache is emptied

struct SourceLayout {
    int subW = 0, subH = 0, depth = 8;
    bool ok = false;
};

SourceLayout layoutOf(const QString& fmt) {
    static const std::map<QString, SourceLayout> known{
        {QStringLiteral("yuv420p"), {1, 1, 8, true}},
        {QStringLiteral("yuvj420p"), {1, 1, 8, true}},
        {QStringLiteral("yuv422p"), {1, 0, 8, true}},
        {QStringLiteral("yuvj422p"), {1, 0, 8, true}},
        {QStringLiteral("yuv444p"), {0, 0, 8, true}},
        {QStringLiteral("yuvj444p"), {0, 0, 8, true}},
        {QStringLiteral("yuv420p10le"), {1, 1, 10, true}},
        {QStringLiteral("yuv422p10le"), {1, 0, 10, true}},
        {QStringLiteral("yuv444p10le"), {0, 0, 10, true}},
        // 4:2:2 pictures given upright after a quarter turn
        {QStringLiteral("yuv440p"), {0, 1, 8, true}},
        {QStringLiteral("yuvj440p"), {0, 1, 8, true}},
        {QStringLiteral("yuv440p10le"), {0, 1, 10, true}},
    };
    auto it = known.find(fmt);
    return it == known.end() ? SourceLayout{} : it->second;
}

zimg_matrix_coefficients_e matrixOf(platform::av::ColorMatrix m) {
    switch (m) {
    case platform::av::ColorMatrix::bt2020:
        return ZIMG_MATRIX_BT2020_NCL;
    case platform::av::ColorMatrix::bt601:
        return ZIMG_MATRIX_ST170_M; // only when the file says so
    default:
        return ZIMG_MATRIX_BT709;
    }
}
zimg_transfer_characteristics_e transferOf(platform::av::TransferFunction t) {
    switch (t) {
    case platform::av::TransferFunction::hlg:
        return ZIMG_TRANSFER_ARIB_B67;
    case platform::av::TransferFunction::pq:
        return ZIMG_TRANSFER_ST2084;
    case platform::av::TransferFunction::srgb:
        return ZIMG_TRANSFER_IEC_61966_2_1;
    default:
        return ZIMG_TRANSFER_BT709;
    }
}
zimg_color_primaries_e primariesOf(platform::av::ColorPrimaries p) {
    switch (p) {
    case platform::av::ColorPrimaries::bt2020:
        return ZIMG_PRIMARIES_BT2020;
    case platform::av::ColorPrimaries::bt601:
        return ZIMG_PRIMARIES_ST170_M;
    default:
        return ZIMG_PRIMARIES_BT709;
    }
}

// The preview's quick conversion of 8-bit 4:2:0 frames: the matrix and range zimg uses for
// the same frame (limited: Y' = (Y − 16) / 219, C' = (C − 128) / 224; full: Y / 255,
// (C − 128) / 255), rounded to nearest, so flat areas land within a level of the export's.
// Each chroma sample serves its pixel pair as it stands (zimg filters chroma up).
//
// B, G, R are worked in 1/64 levels with 16-bit arithmetic: luma through a high multiply of
// Y·257; each chroma coefficient is split into a whole part (0 or 128, exact) and a fraction
// applied by a high multiply of (C − 128)·256. The sums stay inside 0 … 65535 (offset by 320
// levels) and are shifted down, the rounding half folded into the bias, and clamped. The
// SSE2 loop and the plain one give the same bytes.
struct YuvMatrix {
    std::int16_t yMul = 0; // as unsigned 16 bits
    std::int16_t bWhole = 0, bFrac = 0, guFrac = 0, gvFrac = 0, rWhole = 0, rFrac = 0;
    std::int16_t bias = 0; // as unsigned 16 bits
};

YuvMatrix makeYuvMatrix(double kr, double kb, bool full) {
    const double kg = 1 - kr - kb, yRange = full ? 255 : 219, cRange = full ? 255 : 224;
    const double ys = 64 * 255 / yRange, cs = 64 * 255 / cRange;
    const double b = cs * 2 * (1 - kb), r = cs * 2 * (1 - kr);
    const double gu = -cs * 2 * (1 - kb) * kb / kg, gv = -cs * 2 * (1 - kr) * kr / kg;
    auto whole = [](double c) { return c >= 128 ? 128 : 0; };
    auto frac = [](double c) { return std::int16_t(std::lround(c * 256)); };
    YuvMatrix m;
    m.yMul = std::int16_t(std::uint16_t(std::lround(ys * 65536 / 257)));
    m.bWhole = std::int16_t(whole(b));
    m.bFrac = frac(b - whole(b));
    m.rWhole = std::int16_t(whole(r));
    m.rFrac = frac(r - whole(r));
    m.guFrac = frac(gu);
    m.gvFrac = frac(gv);
    m.bias = std::int16_t(std::uint16_t(64 * 320 - std::lround((full ? 0 : 16) * ys) + 32));
    return m;
}

inline std::uint8_t levelOf(std::uint32_t sum) {
    return std::uint8_t(std::clamp(int(sum & 0xFFFF) / 64 - 320, 0, 255));
}

inline void yuvPixel(const YuvMatrix& m, int y, int u, int v, std::uint8_t* out) {
    const int l = int((std::uint32_t(y) * 257u * std::uint16_t(m.yMul)) >> 16) + std::uint16_t(m.bias);
    const int du = u - 128, dv = v - 128;
    auto hi = [](int d, std::int16_t c) { return (d * 256 * c) >> 16; };
    out[0] = levelOf(std::uint32_t(l + du * m.bWhole + hi(du, m.bFrac)));
    out[1] = levelOf(std::uint32_t(l + hi(du, m.guFrac) + hi(dv, m.gvFrac)));
    out[2] = levelOf(std::uint32_t(l + dv * m.rWhole + hi(dv, m.rFrac)));
    out[3] = 255;
}

// One row of pixels from its luma and chroma rows: with `Pairs` each chroma sample serves two
// pixels (4:2:0), else one (chroma already at the row's size).
template <bool Pairs = true>
void yuvRow(const YuvMatrix& m, const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v,
            std::uint8_t* out, int width) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i yMul = _mm_set1_epi16(m.yMul), bias = _mm_set1_epi16(m.bias), sign = _mm_set1_epi16(-32768);
    const __m128i bWhole = _mm_set1_epi16(m.bWhole), bFrac = _mm_set1_epi16(m.bFrac),
                  rWhole = _mm_set1_epi16(m.rWhole), rFrac = _mm_set1_epi16(m.rFrac),
                  guFrac = _mm_set1_epi16(m.guFrac), gvFrac = _mm_set1_epi16(m.gvFrac),
                  floor = _mm_set1_epi16(320), alpha = _mm_set1_epi8(-1), zero = _mm_setzero_si128();
    for (; x + 16 <= width; x += 16) {
        const __m128i ys = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
        __m128i u2, v2; // a chroma sample per pixel
        if constexpr (Pairs) {
            const __m128i uu = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x / 2));
            const __m128i vv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x / 2));
            u2 = _mm_unpacklo_epi8(uu, uu), v2 = _mm_unpacklo_epi8(vv, vv); // each sample twice
        } else {
            u2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + x));
            v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + x));
        }
        __m128i px[4];
        for (int half = 0; half < 2; ++half) {
            const __m128i y16 = half ? _mm_unpackhi_epi8(ys, ys) : _mm_unpacklo_epi8(ys, ys);
            const __m128i l = _mm_add_epi16(_mm_mulhi_epu16(y16, yMul), bias);
            const __m128i du256 =
                _mm_xor_si128(half ? _mm_unpackhi_epi8(zero, u2) : _mm_unpacklo_epi8(zero, u2), sign);
            const __m128i dv256 =
                _mm_xor_si128(half ? _mm_unpackhi_epi8(zero, v2) : _mm_unpacklo_epi8(zero, v2), sign);
            const __m128i du = _mm_srai_epi16(du256, 8), dv = _mm_srai_epi16(dv256, 8);
            const __m128i b =
                _mm_add_epi16(l, _mm_add_epi16(_mm_mullo_epi16(du, bWhole), _mm_mulhi_epi16(du256, bFrac)));
            const __m128i g = _mm_add_epi16(
                l, _mm_add_epi16(_mm_mulhi_epi16(du256, guFrac), _mm_mulhi_epi16(dv256, gvFrac)));
            const __m128i r =
                _mm_add_epi16(l, _mm_add_epi16(_mm_mullo_epi16(dv, rWhole), _mm_mulhi_epi16(dv256, rFrac)));
            auto down = [&](__m128i s) { return _mm_sub_epi16(_mm_srli_epi16(s, 6), floor); };
            const __m128i bg =
                _mm_unpacklo_epi8(_mm_packus_epi16(down(b), zero), _mm_packus_epi16(down(g), zero));
            const __m128i ra = _mm_unpacklo_epi8(_mm_packus_epi16(down(r), zero), alpha);
            px[2 * half] = _mm_unpacklo_epi16(bg, ra);
            px[2 * half + 1] = _mm_unpackhi_epi16(bg, ra);
        }
        for (int i = 0; i < 4; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * (x + 4 * i)), px[i]);
    }
#endif
    for (; x < width; ++x)
        yuvPixel(m, y[x], u[Pairs ? x >> 1 : x], v[Pairs ? x >> 1 : x], out + 4 * x);
}

// Planar 8-bit R, G, B to opaque B, G, R, A pixels, 16 at a time; returns how many it did.
int interleaveBgra(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::uint8_t* out,
                   int n) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi8(-1);
    for (; x + 16 <= n; x += 16) {
        const __m128i rr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
        const __m128i gg = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + x));
        const __m128i bb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i bgLo = _mm_unpacklo_epi8(bb, gg), bgHi = _mm_unpackhi_epi8(bb, gg);
        const __m128i raLo = _mm_unpacklo_epi8(rr, alpha), raHi = _mm_unpackhi_epi8(rr, alpha);
        auto* o = reinterpret_cast<__m128i*>(out + 4 * x);
        _mm_storeu_si128(o, _mm_unpacklo_epi16(bgLo, raLo));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLo, raLo));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHi, raHi));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHi, raHi));
    }
#else
    (void)r, (void)g, (void)b, (void)out, (void)n;
#endif
    return x;
}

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

// The quick conversion of samples with 8 fractional bits: Y·257 becomes Y16 + Y16 / 256 and
// (C − 128)·256 becomes C16 − 32768, so whole samples give yuvPixel's bytes.
inline void yuvPixel16(const YuvMatrix& m, int y16, int u16, int v16, std::uint8_t* out) {
    const int l =
        int((std::uint32_t(y16 + (y16 >> 8)) * std::uint16_t(m.yMul)) >> 16) + std::uint16_t(m.bias);
    const int du = u16 - 32768, dv = v16 - 32768;
    auto hi = [](int d, std::int16_t c) { return (d * c) >> 16; };
    out[0] = levelOf(std::uint32_t(l + ((du * m.bWhole) >> 8) + hi(du, m.bFrac)));
    out[1] = levelOf(std::uint32_t(l + hi(du, m.guFrac) + hi(dv, m.gvFrac)));
    out[2] = levelOf(std::uint32_t(l + ((dv * m.rWhole) >> 8) + hi(dv, m.rFrac)));
    out[3] = 255;
}

#if defined(__x86_64__)
// yuvRow16's SSE2 arithmetic on 16 pixels at a time.
__attribute__((target("avx2"))) int yuvRow16Avx2(const YuvMatrix& m, const std::uint16_t* y,
                                                 const std::uint16_t* u, const std::uint16_t* v,
                                                 std::uint8_t* out, int width) {
    const __m256i yMul = _mm256_set1_epi16(m.yMul), bias = _mm256_set1_epi16(m.bias),
                  sign = _mm256_set1_epi16(-32768);
    const __m256i bFrac = _mm256_set1_epi16(m.bFrac), rFrac = _mm256_set1_epi16(m.rFrac),
                  guFrac = _mm256_set1_epi16(m.guFrac), gvFrac = _mm256_set1_epi16(m.gvFrac),
                  bKeep = _mm256_set1_epi16(m.bWhole ? -1 : 0), rKeep = _mm256_set1_epi16(m.rWhole ? -1 : 0),
                  floor = _mm256_set1_epi16(320), alpha = _mm256_set1_epi16(255);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i y16 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + x));
        const __m256i l = _mm256_add_epi16(
            _mm256_mulhi_epu16(_mm256_add_epi16(y16, _mm256_srli_epi16(y16, 8)), yMul), bias);
        const __m256i du =
            _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + x)), sign);
        const __m256i dv =
            _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + x)), sign);
        const __m256i b =
            _mm256_add_epi16(l, _mm256_add_epi16(_mm256_and_si256(_mm256_srai_epi16(du, 1), bKeep),
                                                 _mm256_mulhi_epi16(du, bFrac)));
        const __m256i g = _mm256_add_epi16(
            l, _mm256_add_epi16(_mm256_mulhi_epi16(du, guFrac), _mm256_mulhi_epi16(dv, gvFrac)));
        const __m256i r =
            _mm256_add_epi16(l, _mm256_add_epi16(_mm256_and_si256(_mm256_srai_epi16(dv, 1), rKeep),
                                                 _mm256_mulhi_epi16(dv, rFrac)));
        const __m256i bDown = _mm256_sub_epi16(_mm256_srli_epi16(b, 6), floor);
        const __m256i gDown = _mm256_sub_epi16(_mm256_srli_epi16(g, 6), floor);
        const __m256i rDown = _mm256_sub_epi16(_mm256_srli_epi16(r, 6), floor);
        // per 128-bit lane: B then R bytes, G then alpha bytes; interleaved into B, G, R, A
        const __m256i br = _mm256_packus_epi16(bDown, rDown), ga = _mm256_packus_epi16(gDown, alpha);
        const __m256i bg = _mm256_unpacklo_epi8(br, ga), ra = _mm256_unpackhi_epi8(br, ga);
        const __m256i lo = _mm256_unpacklo_epi16(bg, ra), hi = _mm256_unpackhi_epi16(bg, ra);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x + 32),
                            _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return x;
}
#endif

void yuvRow16(const YuvMatrix& m, const std::uint16_t* y, const std::uint16_t* u, const std::uint16_t* v,
              std::uint8_t* out, int width) {
    int x = 0;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && m.bWhole % 128 == 0 && m.rWhole % 128 == 0) x = yuvRow16Avx2(m, y, u, v, out, width);
#endif
#if defined(__SSE2__)
    if (m.bWhole % 128 == 0 && m.rWhole % 128 == 0) {
        const __m128i yMul = _mm_set1_epi16(m.yMul), bias = _mm_set1_epi16(m.bias),
                      sign = _mm_set1_epi16(-32768);
        const __m128i bFrac = _mm_set1_epi16(m.bFrac), rFrac = _mm_set1_epi16(m.rFrac),
                      guFrac = _mm_set1_epi16(m.guFrac), gvFrac = _mm_set1_epi16(m.gvFrac),
                      bKeep = _mm_set1_epi16(m.bWhole ? -1 : 0), rKeep = _mm_set1_epi16(m.rWhole ? -1 : 0),
                      floor = _mm_set1_epi16(320), alpha = _mm_set1_epi8(-1), zero = _mm_setzero_si128();
        for (; x + 8 <= width; x += 8) {
            const __m128i y16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
            const __m128i l =
                _mm_add_epi16(_mm_mulhi_epu16(_mm_add_epi16(y16, _mm_srli_epi16(y16, 8)), yMul), bias);
            const __m128i du = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + x)), sign);
            const __m128i dv = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + x)), sign);
            const __m128i b = _mm_add_epi16(
                l, _mm_add_epi16(_mm_and_si128(_mm_srai_epi16(du, 1), bKeep), _mm_mulhi_epi16(du, bFrac)));
            const __m128i g =
                _mm_add_epi16(l, _mm_add_epi16(_mm_mulhi_epi16(du, guFrac), _mm_mulhi_epi16(dv, gvFrac)));
            const __m128i r = _mm_add_epi16(
                l, _mm_add_epi16(_mm_and_si128(_mm_srai_epi16(dv, 1), rKeep), _mm_mulhi_epi16(dv, rFrac)));
            auto down = [&](__m128i s) { return _mm_sub_epi16(_mm_srli_epi16(s, 6), floor); };
            const __m128i bg =
                _mm_unpacklo_epi8(_mm_packus_epi16(down(b), zero), _mm_packus_epi16(down(g), zero));
            const __m128i ra = _mm_unpacklo_epi8(_mm_packus_epi16(down(r), zero), alpha);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_unpacklo_epi16(bg, ra));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x + 16), _mm_unpackhi_epi16(bg, ra));
        }
    }
#endif
    for (; x < width; ++x)
        yuvPixel16(m, y[x], u[x], v[x], out + 4 * x);
}

// `sourceRect` (within the frame's even part) of a quick-path frame onto `dstRect` of `dst`
// (inside it), with the bilinear filter's taps and edges.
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

using GraphKey = std::tuple<int, int, int, int, int, int, int, int, int, int, int, int, int,
                            int>; // src w h subsampling depth matrix transfer primaries range, dst transfer
                                  // primaries w h depth

} // namespace

struct VideoSampler::Impl {
    SampleFilter filter;
    BandPool* pool;
    int bands = 0;
    std::mutex lock;
    std::map<GraphKey, GraphPtr> graphs; // guarded by lock; each used by one band at a time

    GraphPtr graph(const zimg_image_format& src, const zimg_image_format& dst) {
        const GraphKey key{int(src.width),
                           int(src.height),
                           int(src.subsample_w),
                           int(src.subsample_h),
                           int(src.depth),
                           int(src.matrix_coefficients),
                           int(src.transfer_characteristics),
                           int(src.color_primaries),
                           int(src.pixel_range),
                           int(dst.transfer_characteristics),
                           int(dst.color_primaries),
                           int(dst.width),
                           int(dst.height),
                           int(dst.depth)};
        std::lock_guard g(lock);
        auto it = graphs.find(key);
        if (it != graphs.end()) return it->second;
        if (graphs.size() > 64) graphs.clear();
        zimg_graph_builder_params params;
        zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
        params.resample_filter = filter == SampleFilter::lanczos ? ZIMG_RESIZE_LANCZOS : ZIMG_RESIZE_BILINEAR;
        params.resample_filter_uv = params.resample_filter;
        params.filter_param_a = filter == SampleFilter::lanczos ? 3 : NAN;
        params.filter_param_a_uv = params.filter_param_a;
        params.dither_type = ZIMG_DITHER_NONE;
        params.nominal_peak_luminance = 203; // HLG reference white for SDR conversions
        // exact transfer functions: the approximate ones apply HLG's system gamma to each
        // channel, where BT.2100 applies it to the luminance (saturated colours drift)
        params.allow_approximate_gamma = 0;
        GraphPtr graph(zimg_filter_graph_build(&src, &dst, &params), GraphFreer());
        if (!graph) return nullptr;
        graphs.emplace(key, graph);
        return graph;
    }

    template <class P>
    bool run(const platform::av::VideoFrame& frame, QRectF sourceRect, Frame<P>& dst, QRect dstRect);
    // The preview's matrix for this frame when it may convert it on the quick path.
    const YuvMatrix* quickMatrix(const platform::av::VideoFrame& frame) const;
    // The matrix of an 8-bit 4:2:0 SDR frame that our own kernels convert; null for the others.
    static const YuvMatrix* ourMatrix(const platform::av::VideoFrame& frame);
    // The export's sampling of such a frame: each plane filtered at the destination's size
    // (chroma from its own sites), then converted.
    bool planeLanczos(const platform::av::VideoFrame& frame, const YuvMatrix& m, QRectF sourceRect,
                      Frame8& dst, QRect dstRect);
    void quickConvert(const platform::av::VideoFrame& frame, const YuvMatrix& m, QRect region, Frame8& dst,
                      QPoint at);
};

VideoSampler::VideoSampler(SampleFilter filter, BandPool& pool) : d_(std::make_unique<Impl>()) {
    d_->filter = filter;
    d_->pool = &pool;
}
VideoSampler::~VideoSampler() = default;

void VideoSampler::setBands(int bands) {
    d_->bands = bands;
}

const YuvMatrix* VideoSampler::Impl::quickMatrix(const platform::av::VideoFrame& frame) const {
    return filter == SampleFilter::bilinear ? ourMatrix(frame) : nullptr;
}

const YuvMatrix* VideoSampler::Impl::ourMatrix(const platform::av::VideoFrame& frame) {
    if (frame.pixelFormat() != QStringLiteral("yuv420p") && frame.pixelFormat() != QStringLiteral("yuvj420p"))
        return nullptr;
    const platform::av::ColorTags c = frame.colors();
    if (c.transfer == platform::av::TransferFunction::hlg || c.transfer == platform::av::TransferFunction::pq)
        return nullptr;
    const bool full =
        c.range == platform::av::ColorRange::full || frame.pixelFormat() == QStringLiteral("yuvj420p");
    static const YuvMatrix bt709 = makeYuvMatrix(0.2126, 0.0722, false),
                           bt709Full = makeYuvMatrix(0.2126, 0.0722, true),
                           bt2020 = makeYuvMatrix(0.2627, 0.0593, false);
    if (c.matrix == platform::av::ColorMatrix::bt2020) return full ? nullptr : &bt2020;
    if (c.matrix == platform::av::ColorMatrix::bt709 || c.matrix == platform::av::ColorMatrix::unspecified)
        return full ? &bt709Full : &bt709;
    return nullptr;
}

void VideoSampler::Impl::quickConvert(const platform::av::VideoFrame& frame, const YuvMatrix& m, QRect region,
                                      Frame8& dst, QPoint at) {
    // region starts on even coordinates; rows go in pairs (one chroma row each)
    const int h = region.height();
    pool->run((h + 1) / 2,
              [&](int r0, int r1) {
                  for (int y = r0 * 2; y < std::min(r1 * 2, h); ++y) {
                      const int sy = region.top() + y, sx = region.left();
                      yuvRow(m, frame.planeData(0) + std::ptrdiff_t(sy) * frame.lineSize(0) + sx,
                             frame.planeData(1) + std::ptrdiff_t(sy / 2) * frame.lineSize(1) + sx / 2,
                             frame.planeData(2) + std::ptrdiff_t(sy / 2) * frame.lineSize(2) + sx / 2,
                             dst.row(at.y() + y) + at.x() * 4, region.width());
                  }
              },
              bands, 8);
}

bool VideoSampler::Impl::planeLanczos(const platform::av::VideoFrame& frame, const YuvMatrix& m,
                                      QRectF sourceRect, Frame8& dst, QRect dstRect) {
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
    pool->run(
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
    pool->run(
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

template <class P>
bool VideoSampler::Impl::run(const platform::av::VideoFrame& frame, QRectF sourceRect, Frame<P>& dst,
                             QRect dstRect) {
    constexpr bool deep = P::maxValue > 255;
    if (frame.isNull() || dst.isNull()) return false;
    const QRect clipped = dstRect & dst.rect();
    if (clipped.isEmpty() || sourceRect.isEmpty()) return false;
    // the source part that maps onto the clipped destination
    const double sx = sourceRect.width() / dstRect.width(), sy = sourceRect.height() / dstRect.height();
    sourceRect = QRectF(sourceRect.left() + (clipped.left() - dstRect.left()) * sx,
                        sourceRect.top() + (clipped.top() - dstRect.top()) * sy, clipped.width() * sx,
                        clipped.height() * sy);
    dstRect = clipped;
    if constexpr (!deep) {
        // a whole frame at its own size: straight into the destination
        const auto* m = quickMatrix(frame);
        if (m && sourceRect == QRectF(0, 0, frame.width(), frame.height()) &&
            dstRect.size() == QSize(frame.width(), frame.height())) {
            quickConvert(frame, *m, QRect(0, 0, frame.width(), frame.height()), dst, dstRect.topLeft());
            return true;
        }
    }

    if constexpr (!deep) {
        // scaled or between pixels on the quick path: straight from the planes
        const auto* m = quickMatrix(frame);
        const QRectF area = sourceRect & QRectF(0, 0, frame.width() & ~1, frame.height() & ~1);
        const bool copied = sourceRect.size() == QSizeF(dstRect.size()) &&
                            sourceRect.left() == std::floor(sourceRect.left()) &&
                            sourceRect.top() == std::floor(sourceRect.top());
        if (m && !copied && !area.isEmpty()) {
            sampleQuickBilinear(frame, *m, area, dst, dstRect, *pool, bands);
            return true;
        }
    }

    if constexpr (!deep) {
        // the export's Lanczos on an 8-bit 4:2:0 SDR frame: in its planes, converted after
        if (filter == SampleFilter::lanczos)
            if (const auto* m = ourMatrix(frame)) return planeLanczos(frame, *m, sourceRect, dst, dstRect);
    }

    const SourceLayout layout = layoutOf(frame.pixelFormat());
    if (!layout.ok) {
        // Rare formats: our own converter to RGBA first, then a plain scale.
        QImage img = frame.toImage();
        if (img.isNull()) return false;
        img = img.copy(sourceRect.toAlignedRect())
                  .scaled(dstRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        img = img.convertToFormat(deep ? QImage::Format_RGBA64_Premultiplied
                                       : QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < dstRect.height(); ++y)
            std::memcpy(dst.row(dstRect.top() + y) + dstRect.left() * 4, img.constScanLine(y),
                        std::size_t(dstRect.width()) * 4 * sizeof(typename P::Channel));
        return true;
    }
    const platform::av::ColorTags tags = frame.colors();
    zimg_image_format src;
    zimg_image_format_default(&src, ZIMG_API_VERSION);
    src.width = unsigned(frame.width());
    src.height = unsigned(frame.height());
    src.pixel_type = layout.depth > 8 ? ZIMG_PIXEL_WORD : ZIMG_PIXEL_BYTE;
    src.subsample_w = unsigned(layout.subW);
    src.subsample_h = unsigned(layout.subH);
    src.color_family = ZIMG_COLOR_YUV;
    src.matrix_coefficients = matrixOf(tags.matrix);
    src.transfer_characteristics = transferOf(tags.transfer);
    src.color_primaries = primariesOf(tags.primaries);
    src.depth = unsigned(layout.depth);
    src.pixel_range =
        tags.range == platform::av::ColorRange::full || frame.pixelFormat().startsWith(QStringLiteral("yuvj"))
            ? ZIMG_RANGE_FULL
            : ZIMG_RANGE_LIMITED;
    src.chroma_location = ZIMG_CHROMA_LEFT;

    zimg_image_format out;
    zimg_image_format_default(&out, ZIMG_API_VERSION);
    out.pixel_type = deep ? ZIMG_PIXEL_WORD : ZIMG_PIXEL_BYTE;
    out.color_family = ZIMG_COLOR_RGB;
    out.matrix_coefficients = ZIMG_MATRIX_RGB;
    out.depth = deep ? 16 : 8;
    out.pixel_range = ZIMG_RANGE_FULL;
    const bool sourceHdr = src.transfer_characteristics == ZIMG_TRANSFER_ARIB_B67 ||
                           src.transfer_characteristics == ZIMG_TRANSFER_ST2084;
    if (deep) {
        out.color_primaries = ZIMG_PRIMARIES_BT2020;
        out.transfer_characteristics = ZIMG_TRANSFER_ARIB_B67;
    } else {
        out.color_primaries = sourceHdr ? ZIMG_PRIMARIES_BT709 : src.color_primaries;
        out.transfer_characteristics = sourceHdr ? ZIMG_TRANSFER_BT709 : src.transfer_characteristics;
    }
    if (!deep && !sourceHdr) {
        // Same primaries and transfer: a matrix conversion only (no linear-light round trip).
        out.color_primaries = src.color_primaries;
        out.transfer_characteristics = src.transfer_characteristics;
    }

    // Convert the source pixels the filter reaches (crop sizes rounded up to 64 so a panning
    // or zooming view keeps reusing the same conversion graphs), then resample them.
    const bool lanczos = filter == SampleFilter::lanczos;
    const int marginX = (lanczos ? int(std::ceil(3 * std::max(1.0, sx))) : 1) + 2;
    const int marginY = (lanczos ? int(std::ceil(3 * std::max(1.0, sy))) : 1) + 2;
    auto span = [](double lo, double hi, int margin, int limit) {
        const int even = limit & ~1;
        int a = std::max(0, int(std::floor(lo)) - margin) & ~1;
        int n = std::min(even, int(std::ceil(hi)) + margin) - a;
        n = std::min(even, (n + 63) / 64 * 64);
        a = std::min(a, even - n) & ~1;
        return std::pair{a, n};
    };
    const auto [cx, cw] = span(sourceRect.left(), sourceRect.right(), marginX, frame.width());
    const auto [cy, ch] = span(sourceRect.top(), sourceRect.bottom(), marginY, frame.height());
    if (cw <= 0 || ch <= 0) return false;
    Frame<P> crop;
    if constexpr (deep)
        crop = FramePool::shared().frame16(cw, ch, false);
    else
        crop = FramePool::shared().frame8(cw, ch, false);
    if (crop.isNull()) return false;
    bool converted = false;
    if constexpr (!deep) {
        if (const auto* m = quickMatrix(frame)) {
            quickConvert(frame, *m, QRect(cx, cy, cw, ch), crop, {0, 0});
            converted = true;
        }
    }
    constexpr int bandRows = 64, bandMargin = 4; // margins keep chroma upsampling seamless
    const int bytes = layout.depth > 8 ? 2 : 1;
    std::atomic<bool> failed{false};
    // one band of rows each (unless told how many), taken by whichever thread is free: the
    // threads share the rows evenly however late each one wakes
    if (!converted)
        pool->run((ch + bandRows - 1) / bandRows,
                  [&](int b0, int b1) {
                      for (int band = b0; band < b1; ++band) {
                          const int a = band * bandRows, e = std::min(a + bandRows, ch);
                          const int ra = std::max(a - bandMargin, 0), rb = std::min(e + bandMargin, ch);
                          zimg_image_format s = src, o = out;
                          s.width = o.width = unsigned(cw);
                          s.height = o.height = unsigned(rb - ra);
                          const GraphPtr holder = graph(s, o);
                          if (!holder) {
                              failed = true;
                              return;
                          }
                          std::size_t tmpSize = 0;
                          zimg_filter_graph_get_tmp_size(holder.get(), &tmpSize);
                          const std::size_t outBytes = deep ? 2 : 1;
                          const std::ptrdiff_t planeStride =
                              std::ptrdiff_t((std::size_t(cw) * outBytes + 63) / 64 * 64);
                          const std::size_t planeSize = std::size_t(planeStride) * std::size_t(rb - ra);
                          // the thread's planes and scratch, kept from band to band and frame to
                          // frame: zimg writes every byte it reads back, so they need no clearing
                          thread_local std::vector<std::uint8_t> storage;
                          if (storage.size() < 3 * planeSize + tmpSize + 128)
                              storage.resize(3 * planeSize + tmpSize + 128);
                          auto* base = reinterpret_cast<std::uint8_t*>(
                              (reinterpret_cast<std::uintptr_t>(storage.data()) + 63) & ~std::uintptr_t(63));
                          void* tmp = base + 3 * planeSize;
                          zimg_image_buffer_const in;
                          std::memset(&in, 0, sizeof in);
                          in.version = ZIMG_API_VERSION;
                          for (int p = 0; p < 3; ++p) {
                              const int shiftX = p == 0 ? 0 : layout.subW, shiftY = p == 0 ? 0 : layout.subH;
                              in.plane[p].data = frame.planeData(p) +
                                                 std::ptrdiff_t((cy + ra) >> shiftY) * frame.lineSize(p) +
                                                 std::ptrdiff_t(cx >> shiftX) * bytes;
                              in.plane[p].stride = frame.lineSize(p);
                              in.plane[p].mask = ZIMG_BUFFER_MAX;
                          }
                          zimg_image_buffer ob;
                          std::memset(&ob, 0, sizeof ob);
                          ob.version = ZIMG_API_VERSION;
                          for (int p = 0; p < 3; ++p) { // zimg's RGB plane order: R, G, B
                              ob.plane[p].data = base + std::size_t(p) * planeSize;
                              ob.plane[p].stride = planeStride;
                              ob.plane[p].mask = ZIMG_BUFFER_MAX;
                          }
                          if (zimg_filter_graph_process(holder.get(), &in, &ob, tmp, nullptr, nullptr,
                                                        nullptr, nullptr) != ZIMG_ERROR_SUCCESS) {
                              failed = true;
                              return;
                          }
                          using C = typename P::Channel;
                          for (int y = a; y < e; ++y) {
                              const std::ptrdiff_t off = std::ptrdiff_t(y - ra) * planeStride;
                              const auto* r = reinterpret_cast<const C*>(base + off);
                              const auto* g = reinterpret_cast<const C*>(base + planeSize + off);
                              const auto* bl = reinterpret_cast<const C*>(base + 2 * planeSize + off);
                              C* d = crop.row(y);
                              int x = 0;
                              if constexpr (!deep) x = interleaveBgra(r, g, bl, d, cw);
                              d += 4 * x;
                              for (; x < cw; ++x, d += 4) {
                                  if constexpr (deep) {
                                      d[0] = r[x], d[1] = g[x], d[2] = bl[x], d[3] = C(P::maxValue);
                                  } else {
                                      d[0] = bl[x], d[1] = g[x], d[2] = r[x], d[3] = C(P::maxValue);
                                  }
                              }
                          }
                      }
                  },
                  bands > 0 ? bands : (ch + bandRows - 1) / bandRows, 1);
    if (failed) return false;
    const QRectF local = sourceRect.translated(-cx, -cy);
    if (local.size() == QSizeF(dstRect.size()) && local.left() == std::floor(local.left()) &&
        local.top() == std::floor(local.top())) {
        // not scaled and on whole pixels: either filter gives the converted pixels as they are
        const int x0 = int(local.left()), y0 = int(local.top());
        pool->run(dstRect.height(), [&](int r0, int r1) {
            for (int y = r0; y < r1; ++y)
                std::memcpy(dst.row(dstRect.top() + y) + dstRect.left() * 4, crop.row(y0 + y) + x0 * 4,
                            std::size_t(dstRect.width()) * 4 * sizeof(typename P::Channel));
        });
        return true;
    }
    if constexpr (!deep) {
        if (lanczos) { // video is opaque
            resampleLanczosOpaque(crop, local, dst, dstRect, *pool);
            return true;
        }
    }
    if (lanczos)
        resampleLanczos(crop, local, dst, dstRect, *pool);
    else
        resampleBilinear(crop, local, dst, dstRect, false, *pool);
    return true;
}

bool VideoSampler::sample(const platform::av::VideoFrame& frame, QRectF sourceRect, Frame8& dst,
                          QRect dstRect) {
    return d_->run(frame, sourceRect, dst, dstRect);
}

bool VideoSampler::sample(const platform::av::VideoFrame& frame, QRectF sourceRect, Frame16& dst,
                          QRect dstRect) {
    return d_->run(frame, sourceRect, dst, dstRect);
}

} // namespace zavoro::platform::raster
