/*
 * Lays a B, G, R, A layer whose colour already carries its alpha over 8-bit 4:2:0 planes, in place
 * and in integers with 16 fractional bits. overYuv420 checks the sizes, derives the matrix weights
 * once and hands pairs of rows to the band pool; a pair is the unit because its two luma rows
 * share one chroma row. Each pair is walked in stretches: one without alpha is skipped, any other
 * is blended into the planes and then zeroed in the layer. That clearing uses the layer up, and it
 * lets areas that meet or overlap in a stretch be laid in turn without adding the layer twice.
 */
#include "platform/raster/YuvBlendRows.h"
#include "platform/raster/YuvConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zavoro::platform::raster {

namespace yuvblend {

// The picture beneath keeps (255 − α) / 255 of itself, taken as (255 − α)·257 / 65536 (within
// 1/256 of a level).
OverCoefficients overCoefficients(platform::av::ColorMatrix matrix) {
    const double kr = matrix == platform::av::ColorMatrix::bt2020 ? 0.2627 : 0.2126;
    const double kb = matrix == platform::av::ColorMatrix::bt2020 ? 0.0593 : 0.0722;
    const double kg = 1 - kr - kb;
    const double one = 65536;
    // Chroma weights are divided by 4 because they multiply sums over 2 × 2 pixels, not averages.
    const double ys = 219.0 / 255 * one, cs = 224.0 / 255 * one / 4;
    const double yk[3] = {kr, kg, kb};
    const double uk[3] = {-kr / (2 * (1 - kb)), -kg / (2 * (1 - kb)), 0.5};
    const double vk[3] = {0.5, -kg / (2 * (1 - kr)), -kb / (2 * (1 - kr))};
    OverCoefficients c{};
    for (int i = 0; i < 3; ++i) {
        // For BT.709 the luma weights come to 11966, 40254 and 4064, together 56284: opaque white
        // over anything gives 16 + 219 = 235. Green's 40254 is above 32767, the limit of a signed
        // 16-bit factor, which is why the AVX2 form splits it.
        c.y[i] = std::int32_t(std::lround(yk[i] * ys));
        c.u[i] = std::int32_t(std::lround(uk[i] * cs));
        c.v[i] = std::int32_t(std::lround(vk[i] * cs));
    }
    return c;
}

namespace {

// Whether any pixel of `n` pixels has coverage.
inline bool covered(const std::uint8_t* p, int n) {
    // Alpha is the fourth byte of a pixel, so in a little-endian 64-bit load of two pixels it sits
    // in bits 24–31 and 56–63, the bits of the final mask. An odd last pixel has its alpha shifted
    // to the lower of these places.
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

// Drops the 16 fractional bits; callers have already added the half (32768) that makes this round
// to nearest. The clamp catches sums outside a byte, such as a layer colour larger than its alpha
// allows.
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
                // The layer's colour is added without multiplying by a, so it must be
                // premultiplied. 16·a·257 is the black level's share of the layer. White at a =
                // 128 (channels 128) over y = 16 gives 8285680 >> 16 = 126. With a = 0 and no
                // colour, y = 200 gives 13139768 >> 16 = 200, so clear pixels inside a laid
                // stretch keep their luma.
                y[k] = level(std::int32_t(y[k]) * (255 - a) * 257 + 16 * a * 257 + c.y[0] * r + c.y[1] * g +
                             c.y[2] * b + 32768);
                su += c.u[0] * r + c.u[1] * g + c.u[2] * b;
                sv += c.v[0] * r + c.v[1] * g + c.v[2] * b;
                alpha += a;
            }
        }
        // the picture beneath keeps (1020 − Σα) / 1020 of its distance from grey
        const std::int32_t keep = 1020 - alpha;
        // Chroma is blended as a distance from 128, so grey needs no share by alpha as luma's 16
        // does; 32768 is the rounding half. Four opaque blue pixels leave keep = 0 and su = 1020 ·
        // 7196, which gives U = 240.
        const std::int32_t grey = 128 * 65536 + 32768;
        u[i / 2] = level((std::int32_t(u[i / 2]) - 128) * keep * 257 / 4 + grey + su);
        v[i / 2] = level((std::int32_t(v[i / 2]) - 128) * keep * 257 / 4 + grey + sv);
    }
}

#if defined(__x86_64__)
// Two 16-bit factors (low, high) of a multiply-add lane.
inline std::int32_t words(std::int32_t low, std::int32_t high) {
    // Going through uint16 keeps the sign bits of a negative low weight out of the high half.
    return std::int32_t(std::uint32_t(std::uint16_t(low)) | std::uint32_t(std::uint16_t(high)) << 16);
}

// Luma of eight pixels (32-bit B, G, R, A lanes) over their eight samples (32-bit lanes), in
// the portable form's integers: (B, R) and (G, A) as 16-bit pairs through multiply-adds, the
// green weight (above 16 bits) split in two halves.
struct LumaWeights {
    __m256i br, ga, g;
};
__attribute__((target("avx2"))) inline __m256i luma8(__m256i p, __m256i y, const LumaWeights& w) {
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i br = _mm256_and_si256(p, low);
    const __m256i ga = _mm256_and_si256(_mm256_srli_epi32(p, 8), low);
    const __m256i keep = _mm256_sub_epi32(_mm256_set1_epi32(255), _mm256_srli_epi32(p, 24));
    // Both operands have zero high words, so the multiply-add yields just y · keep in each lane;
    // the shift by 8 plus the value itself then makes the factor 257.
    __m256i beneath = _mm256_madd_epi16(y, keep);
    beneath = _mm256_add_epi32(_mm256_slli_epi32(beneath, 8), beneath);
    const __m256i layer =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(br, w.br), _mm256_madd_epi16(ga, w.ga)),
                         _mm256_madd_epi16(ga, w.g));
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(beneath, layer), _mm256_set1_epi32(32768)),
                             16);
}

// Sixteen 32-bit levels (before clamping) to sixteen bytes in order.
__attribute__((target("avx2"))) inline __m128i levels16(__m256i first, __m256i second) {
    // packing works within each half: 0–3, 8–11 | 4–7, 12–15
    const __m256i packed = _mm256_packs_epi32(first, second);
    // The two saturating packs, to signed 16 bits and then to unsigned bytes, do the work of the
    // portable form's clamp.
    const __m128i bytes =
        _mm_packus_epi16(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1));
    return _mm_shuffle_epi8(bytes, _mm_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15));
}

// Eight chroma samples (32-bit lanes) over their 2 × 2 pixels: Σ(B, R) and Σ(G, A) as 16-bit pairs.
__attribute__((target("avx2"))) inline __m256i chroma8(__m256i beneath, __m256i sumBr, __m256i sumGa,
                                                       __m256i keep, __m256i wBr, __m256i wG) {
    // (c − 128)·keep·257 / 4, the division rounding towards zero
    __m256i kept = _mm256_madd_epi16(_mm256_sub_epi32(beneath, _mm256_set1_epi32(128)), keep);
    // An arithmetic shift rounds down while the portable form's division truncates, so negative
    // values get 3 added first: −5 becomes −2 >> 2 = −1, as −5 / 4 does, where a bare shift would
    // give −2. Without this the two forms could differ in their bytes.
    kept = _mm256_add_epi32(_mm256_slli_epi32(kept, 8), kept);
    kept = _mm256_srai_epi32(_mm256_add_epi32(kept, _mm256_srli_epi32(_mm256_srai_epi32(kept, 31), 30)), 2);
    const __m256i layer = _mm256_add_epi32(_mm256_madd_epi16(sumBr, wBr), _mm256_madd_epi16(sumGa, wG));
    return _mm256_srai_epi32(
        _mm256_add_epi32(_mm256_add_epi32(kept, layer), _mm256_set1_epi32(128 * 65536 + 32768)), 16);
}
#endif

} // namespace

void overRowPairPortable(const RowPair& rows, int from, int to, int width, const OverCoefficients& c) {
    for (int x = from; x < to; x += stretch) {
        // The length is bounded by the row's width and not by `to`, so a stretch that `to` cuts is
        // still laid whole. In a row 1918 pixels wide the last stretch starts at 1904 and has 14
        // pixels.
        const int n = std::min(stretch, width - x);
        std::uint8_t* top = rows.top + 4 * x;
        std::uint8_t* bottom = rows.bottom + 4 * x;
        if (!covered(top, n) && !covered(bottom, n)) continue;
        overStretch(top, bottom, rows.y0 + x, rows.y1 + x, rows.u + x / 2, rows.v + x / 2, n, c);
        // Cleared only after the blend has read both rows; a later area that reaches this stretch
        // then finds no coverage and skips it.
        std::memset(top, 0, std::size_t(n) * 4);
        std::memset(bottom, 0, std::size_t(n) * 4);
    }
}

#if defined(__x86_64__)
// Whole stretches sixteen pixels of a row at a time in 32-bit lanes; the last, shorter
// stretch of a row goes the portable way.
__attribute__((target("avx2"))) void overRowPairAvx2(const RowPair& rows, int from, int to, int width,
                                                     const OverCoefficients& c) {
    // The word order matches the masked pixels: B low and R high, G low and A high. Alpha's weight
    // 16 · 257 adds the black level's share in the same multiply-add as half of green; the other
    // half of green is paired with a zero weight so that alpha counts once.
    const LumaWeights lw{_mm256_set1_epi32(words(c.y[2], c.y[0])),
                         _mm256_set1_epi32(words(c.y[1] / 2, 16 * 257)),
                         _mm256_set1_epi32(words(c.y[1] - c.y[1] / 2, 0))};
    const __m256i uBr = _mm256_set1_epi32(words(c.u[2], c.u[0])), uG = _mm256_set1_epi32(words(c.u[1], 0));
    const __m256i vBr = _mm256_set1_epi32(words(c.v[2], c.v[0])), vG = _mm256_set1_epi32(words(c.v[1], 0));
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i alphas = _mm256_set1_epi32(std::int32_t(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    int x = from;
    // Full vectors are read and written, so a stretch must fit inside the row; it may run past
    // `to`, as in the portable form.
    for (; x < to && x + stretch <= width; x += stretch) {
        auto* top = reinterpret_cast<__m256i*>(rows.top + 4 * x);
        auto* bottom = reinterpret_cast<__m256i*>(rows.bottom + 4 * x);
        const __m256i t0 = _mm256_loadu_si256(top), t1 = _mm256_loadu_si256(top + 1);
        const __m256i b0 = _mm256_loadu_si256(bottom), b1 = _mm256_loadu_si256(bottom + 1);
        if (_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(t0, t1), _mm256_or_si256(b0, b1)), alphas))
            continue;

        std::uint8_t* y0 = rows.y0 + x;
        std::uint8_t* y1 = rows.y1 + x;
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y0));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y0),
                         levels16(luma8(t0, _mm256_cvtepu8_epi32(s0), lw),
                                  luma8(t1, _mm256_cvtepu8_epi32(_mm_srli_si128(s0, 8)), lw)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y1),
                         levels16(luma8(b0, _mm256_cvtepu8_epi32(s1), lw),
                                  luma8(b1, _mm256_cvtepu8_epi32(_mm_srli_si128(s1, 8)), lw)));

        // both rows' channels as 16-bit pairs, summed over each pair of pixels (no carry: at
        // most 1020), put back in order (the sums work within each half: 0, 1, 4, 5 | 2, 3, 6, 7)
        const __m256i br0 = _mm256_add_epi16(_mm256_and_si256(t0, low), _mm256_and_si256(b0, low));
        const __m256i br1 = _mm256_add_epi16(_mm256_and_si256(t1, low), _mm256_and_si256(b1, low));
        const __m256i ga0 = _mm256_add_epi16(_mm256_and_si256(_mm256_srli_epi32(t0, 8), low),
                                             _mm256_and_si256(_mm256_srli_epi32(b0, 8), low));
        const __m256i ga1 = _mm256_add_epi16(_mm256_and_si256(_mm256_srli_epi32(t1, 8), low),
                                             _mm256_and_si256(_mm256_srli_epi32(b1, 8), low));
        const __m256i sumBr = _mm256_permute4x64_epi64(_mm256_hadd_epi32(br0, br1), 0xD8);
        const __m256i sumGa = _mm256_permute4x64_epi64(_mm256_hadd_epi32(ga0, ga1), 0xD8);
        // The high word of each G, A sum is Σα over the 2 × 2 pixels, at most 1020, so keep never
        // goes negative.
        const __m256i keep = _mm256_sub_epi32(_mm256_set1_epi32(1020), _mm256_srli_epi32(sumGa, 16));

        std::uint8_t* u = rows.u + x / 2;
        std::uint8_t* v = rows.v + x / 2;
        const __m256i cu = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u)));
        const __m256i cv = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)));
        // U and V go through one packing: U's eight samples come out in the low half and V's in
        // the high half.
        const __m128i uv =
            levels16(chroma8(cu, sumBr, sumGa, keep, uBr, uG), chroma8(cv, sumBr, sumGa, keep, vBr, vG));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(u), uv);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(v), _mm_srli_si128(uv, 8));

        _mm256_storeu_si256(top, zero);
        _mm256_storeu_si256(top + 1, zero);
        _mm256_storeu_si256(bottom, zero);
        _mm256_storeu_si256(bottom + 1, zero);
    }
    if (x < to) overRowPairPortable(rows, x, to, width, c);
}
#endif

void overRowPair(const RowPair& rows, int from, int to, int width, const OverCoefficients& c) {
#if defined(__x86_64__)
    // The processor is asked once, on the first call; initialising a local static is thread-safe,
    // so bands may arrive here together.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return overRowPairAvx2(rows, from, to, width, c);
#endif
    overRowPairPortable(rows, from, to, width, c);
}

} // namespace yuvblend

// Returns false before touching anything unless the planes are 8-bit, even in both directions and
// exactly the layer's size, with a BT.709 or BT.2020 matrix. A null `within` means the whole
// picture, while an empty list lays nothing and still returns true.
bool overYuv420(Frame8& layer, YuvPlanes dst, platform::av::ColorMatrix matrix,
                const std::vector<QRect>* within, BandPool& pool) {
    if (layer.isNull() || dst.bitDepth != 8 || dst.width != layer.width() || dst.height != layer.height() ||
        dst.width % 2 || dst.height % 2 ||
        (matrix != platform::av::ColorMatrix::bt709 && matrix != platform::av::ColorMatrix::bt2020))
        return false;
    const yuvblend::OverCoefficients c = yuvblend::overCoefficients(matrix);
    const int w = dst.width;
    auto lay = [&](QRect area) {
        // Clipping comes first so that the edges are not negative and the divisions below round
        // down.
        area &= QRect(0, 0, dst.width, dst.height);
        if (area.isEmpty()) return;
        // QRect's bottom and right are inclusive. An area at (37, 3) of 20 × 4 pixels covers rows
        // 3–6, hence pairs 1–3 (rows 2–7), and columns 37–56, hence from = 32 and to = 57: the
        // stretches at 32 and 48. More than the area is laid, but only where the layer has
        // coverage.
        const int first = area.top() / 2, last = area.bottom() / 2;
        const int from = area.left() / yuvblend::stretch * yuvblend::stretch, to = area.right() + 1;
        pool.run(
            last - first + 1,
            [&](int begin, int end) {
                for (int pair = first + begin; pair < first + end; ++pair) {
                    std::uint8_t* y0 = dst.data[0] + std::ptrdiff_t(dst.lineSize[0]) * 2 * pair;
                    const yuvblend::RowPair rows{layer.row(2 * pair),
                                                 layer.row(2 * pair + 1),
                                                 y0,
                                                 y0 + dst.lineSize[0],
                                                 dst.data[1] + std::ptrdiff_t(dst.lineSize[1]) * pair,
                                                 dst.data[2] + std::ptrdiff_t(dst.lineSize[2]) * pair};
                    yuvblend::overRowPair(rows, from, to, w, c);
                }
            },
            0, 8);
    };
    if (!within) {
        lay(QRect(0, 0, dst.width, dst.height));
        return true;
    }
    // Rectangles may share stretches or row pairs: whichever comes first lays the shared stretch
    // and clears it.
    for (const QRect& r : *within)
        lay(r);
    return true;
}

} // namespace zavoro::platform::raster
