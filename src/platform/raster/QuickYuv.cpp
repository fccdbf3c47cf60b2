/*
 * Turns luma and chroma samples of 4:2:0 SDR frames into opaque B, G, R, A bytes with integer
 * arithmetic. quickMatrixOf picks a frame's coefficients or answers null when this arithmetic
 * doesn't cover it. convertQuick takes such a matrix, splits the region into bands and sends each
 * row through yuvRow; yuvRow16 does the same work for samples that carry 8 fractional bits. Both
 * row functions run vector blocks first and let a per-pixel loop finish from the same x, so a
 * change to the arithmetic has to be made in every variant, or the end of a row would no longer
 * match its start.
 */
#include "platform/raster/QuickYuv.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>

namespace zavoro::platform::raster::sampling {

// The factors are in 1/64 levels. BT.709 in limited range gives ys = 74.52 and yMul = 19003;
// blue's factor 135.19 is split into bWhole 128 and bFrac 1842, while red's 114.74 stays under 128
// and goes entirely into rFrac as 29372.
YuvMatrix makeYuvMatrix(double kr, double kb, bool full) {
    const double kg = 1 - kr - kb, yRange = full ? 255 : 219, cRange = full ? 255 : 224;
    const double ys = 64 * 255 / yRange, cs = 64 * 255 / cRange;
    const double b = cs * 2 * (1 - kb), r = cs * 2 * (1 - kr);
    const double gu = -cs * 2 * (1 - kb) * kb / kg, gv = -cs * 2 * (1 - kr) * kr / kg;
    // A factor times 256 has to fit a signed 16-bit lane, so it must be below 128: 135.19 × 256
    // would be 34610, above 32767. Taking 128 off first leaves 7.19.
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
    // The 320 levels keep sums with negative chroma terms above zero, and the 32 is half a level,
    // so the later shift by 6 rounds to nearest. Limited BT.709: 20480 − 1192 + 32 = 19320.
    m.bias = std::int16_t(std::uint16_t(64 * 320 - std::lround((full ? 0 : 16) * ys) + 32));
    return m;
}

namespace {

// Takes the 320 levels off again and clamps. In limited BT.709 with neutral chroma, Y = 16 sums to
// 1192 + 19320 = 20512, which is 320 after the division and so level 0; Y = 235 sums to 17512 +
// 19320 = 36832, which is 575 and so 255.
inline std::uint8_t levelOf(std::uint32_t sum) {
    return std::uint8_t(std::clamp(int(sum & 0xFFFF) / 64 - 320, 0, 255));
}

inline void yuvPixel(const YuvMatrix& m, int y, int u, int v, std::uint8_t* out) {
    const int l = int((std::uint32_t(y) * 257u * std::uint16_t(m.yMul)) >> 16) + std::uint16_t(m.bias);
    const int du = u - 128, dv = v - 128;
    // The shift rounds negative products down, as _mm_mulhi_epi16 does; a division would round
    // them towards zero and part from the vector loop by one.
    auto hi = [](int d, std::int16_t c) { return (d * 256 * c) >> 16; };
    out[0] = levelOf(std::uint32_t(l + du * m.bWhole + hi(du, m.bFrac)));
    out[1] = levelOf(std::uint32_t(l + hi(du, m.guFrac) + hi(dv, m.gvFrac)));
    out[2] = levelOf(std::uint32_t(l + dv * m.rWhole + hi(dv, m.rFrac)));
    out[3] = 255;
}

} // namespace

// The pointers need no alignment, and `out` takes 4 × width bytes. With Pairs the row has to begin
// on an even luma column, since x / 2 is counted from `u` and `v` as passed; an odd width reads
// one more chroma sample for its last pixel alone (width 5 reads 3).
template <bool Pairs>
void yuvRow(const YuvMatrix& m, const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v,
            std::uint8_t* out, int width) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i yMul = _mm_set1_epi16(m.yMul), bias = _mm_set1_epi16(m.bias), sign = _mm_set1_epi16(-32768);
    const __m128i bWhole = _mm_set1_epi16(m.bWhole), bFrac = _mm_set1_epi16(m.bFrac),
                  rWhole = _mm_set1_epi16(m.rWhole), rFrac = _mm_set1_epi16(m.rFrac),
                  guFrac = _mm_set1_epi16(m.guFrac), gvFrac = _mm_set1_epi16(m.gvFrac),
                  floor = _mm_set1_epi16(320), alpha = _mm_set1_epi8(-1), zero = _mm_setzero_si128();
    // Only whole blocks are taken, so no load reaches past the row. x stays a multiple of 16, so x
    // / 2 falls exactly on a pair's chroma sample.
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
            // A byte interleaved with itself is Y × 257, which spreads 0 … 255 over the whole 0 …
            // 65535 for the unsigned high multiply.
            const __m128i y16 = half ? _mm_unpackhi_epi8(ys, ys) : _mm_unpacklo_epi8(ys, ys);
            const __m128i l = _mm_add_epi16(_mm_mulhi_epu16(y16, yMul), bias);
            // The zero goes in the low byte, which makes C × 256; flipping the top bit then
            // subtracts 32768. C = 128 becomes 0 and C = 0 becomes −32768, the signed operand the
            // fraction's high multiply needs.
            const __m128i du256 =
                _mm_xor_si128(half ? _mm_unpackhi_epi8(zero, u2) : _mm_unpacklo_epi8(zero, u2), sign);
            const __m128i dv256 =
                _mm_xor_si128(half ? _mm_unpackhi_epi8(zero, v2) : _mm_unpacklo_epi8(zero, v2), sign);
            const __m128i du = _mm_srai_epi16(du256, 8), dv = _mm_srai_epi16(dv256, 8);
            // The low multiply is exact here: du lies in −128 … 127, so du × 128 stays within
            // −16384 … 16256.
            const __m128i b =
                _mm_add_epi16(l, _mm_add_epi16(_mm_mullo_epi16(du, bWhole), _mm_mulhi_epi16(du256, bFrac)));
            const __m128i g = _mm_add_epi16(
                l, _mm_add_epi16(_mm_mulhi_epi16(du256, guFrac), _mm_mulhi_epi16(dv256, gvFrac)));
            const __m128i r =
                _mm_add_epi16(l, _mm_add_epi16(_mm_mullo_epi16(dv, rWhole), _mm_mulhi_epi16(dv256, rFrac)));
            // The shift must be logical: sums are unsigned and may pass 32767 (Y = 255 in limited
            // BT.709 already gives 38322). Afterwards the value is small enough to be signed, and
            // the saturating pack does levelOf's clamp.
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
    // Finishes the up to 15 pixels left over, or the whole row where there is no SSE2.
    for (; x < width; ++x)
        yuvPixel(m, y[x], u[Pairs ? x >> 1 : x], v[Pairs ? x >> 1 : x], out + 4 * x);
}

// The template's body is visible only in this file and the header declares both forms extern, so
// other files link against these two instantiations.
template void yuvRow<true>(const YuvMatrix&, const std::uint8_t*, const std::uint8_t*, const std::uint8_t*,
                           std::uint8_t*, int);
template void yuvRow<false>(const YuvMatrix&, const std::uint8_t*, const std::uint8_t*, const std::uint8_t*,
                            std::uint8_t*, int);

namespace {

// The quick conversion of samples with 8 fractional bits: Y·257 becomes Y16 + Y16 / 256 and
// (C − 128)·256 becomes C16 − 32768, so whole samples give yuvPixel's bytes.
inline void yuvPixel16(const YuvMatrix& m, int y16, int u16, int v16, std::uint8_t* out) {
    // Whole samples come as Y × 256, and adding the top byte gives Y × 257. Samples must not
    // exceed 65280 (255 × 256): that sum is exactly 65535, and the vector versions add in 16 bits,
    // where more would wrap.
    const int l =
        int((std::uint32_t(y16 + (y16 >> 8)) * std::uint16_t(m.yMul)) >> 16) + std::uint16_t(m.bias);
    const int du = u16 - 32768, dv = v16 - 32768;
    auto hi = [](int d, std::int16_t c) { return (d * c) >> 16; };
    // du is already scaled by 256, so the whole part's product is shifted back by 8. With a factor
    // of 128 this is du >> 1, the form the vector versions use.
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
    // With a whole part of 0 or 128 the product reduces to du >> 1 or nothing, so these masks of
    // all ones or zeros stand in for the multiply.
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
        // The unpacks work within lanes: `lo` holds pixels 0–3 and 8–11, `hi` 4–7 and 12–15.
        // Joining the two low lanes, then the two high ones, restores the row's order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x + 32),
                            _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    // The number of pixels written, a multiple of 16, from which the caller goes on.
    return x;
}
#endif

} // namespace

void yuvRow16(const YuvMatrix& m, const std::uint16_t* y, const std::uint16_t* u, const std::uint16_t* v,
              std::uint8_t* out, int width) {
    int x = 0;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    // The vector forms replace the whole part's multiply by a shift that fits only 0 and 128, the
    // two values makeYuvMatrix produces. A matrix that fails the test goes through the plain loop
    // for the entire row.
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
        // Starts where the AVX2 blocks ended, so after them it runs at most once, and leaves up to
        // 7 pixels to the plain loop.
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

// The result points to a static matrix that lives as long as the program: callers neither free it
// nor copy it, but must test for null before use.
const YuvMatrix* quickMatrixOf(const platform::av::VideoFrame& frame) {
    if (frame.pixelFormat() != QStringLiteral("yuv420p") && frame.pixelFormat() != QStringLiteral("yuvj420p"))
        return nullptr;
    const platform::av::ColorTags c = frame.colors();
    if (c.transfer == platform::av::TransferFunction::hlg || c.transfer == platform::av::TransferFunction::pq)
        return nullptr;
    // The yuvj420p format means full range by itself, so it wins over a tag that says otherwise.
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

void convertQuick(const platform::av::VideoFrame& frame, const YuvMatrix& m, QRect region, Frame8& dst,
                  QPoint at, BandPool& pool, int bands) {
    // region starts on even coordinates; rows go in pairs (one chroma row each)
    const int h = region.height();
    pool.run((h + 1) / 2,
             [&](int r0, int r1) {
                 // An odd height leaves the last pair with one row: 5 rows make 3 pairs, and the
                 // bound 6 is cut to 5.
                 for (int y = r0 * 2; y < std::min(r1 * 2, h); ++y) {
                     const int sy = region.top() + y, sx = region.left();
                     // Chroma planes have half the rows and columns, so both rows of a pair read
                     // chroma row sy / 2. An odd left edge would shift the pairing by one pixel.
                     yuvRow(m, frame.planeData(0) + std::ptrdiff_t(sy) * frame.lineSize(0) + sx,
                            frame.planeData(1) + std::ptrdiff_t(sy / 2) * frame.lineSize(1) + sx / 2,
                            frame.planeData(2) + std::ptrdiff_t(sy / 2) * frame.lineSize(2) + sx / 2,
                            dst.row(at.y() + y) + at.x() * 4, region.width());
                 }
             },
             bands, 8);
}

} // namespace zavoro::platform::raster::sampling
