#include "platform/raster/YuvConversion.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zavoro::platform::raster {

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
Coefficients coefficients(platform::av::ColorMatrix matrix, int bitDepth, int inputMax) {
    const double kr = matrix == platform::av::ColorMatrix::bt2020 ? 0.2627 : 0.2126;
    const double kb = matrix == platform::av::ColorMatrix::bt2020 ? 0.0593 : 0.0722;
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

#if defined(__x86_64__)
// lumaRow and chromaRow of 8-bit B, G, R, X pixels into 8-bit planes for processors with
// AVX2, 16 pixels at a time, in the same integers: the products summed by multiply-adds (green's
// coefficient split in two halves that fit 16 bits, each half taking green in the place of X).
// Each returns how many pixels (or chroma samples) it did.
bool fits16(std::int32_t v) {
    return v >= -32768 && v <= 32767;
}
bool lumaFitsAvx2(const Coefficients& c) {
    return fits16(c.y[0]) && fits16(c.y[2]) && fits16(c.y[1] / 2) && fits16(c.y[1] - c.y[1] / 2);
}
bool chromaFitsAvx2(const Coefficients& c) {
    for (int i = 0; i < 3; ++i)
        if (!fits16(c.u[i]) || !fits16(c.v[i])) return false;
    return true;
}

__attribute__((target("avx2"))) int lumaRowBgrx8Avx2(const std::uint8_t* src, std::uint8_t* dst, int width,
                                                     const Coefficients& c) {
    // per pixel B, G, R, G as 16 bits against kb, kg / 2, kr, kg − kg / 2
    const __m128i spread = _mm_setr_epi8(0, 1, 2, 1, 4, 5, 6, 5, 8, 9, 10, 9, 12, 13, 14, 13);
    const std::int32_t kgA = c.y[1] / 2, kgB = c.y[1] - kgA;
    const __m256i k =
        _mm256_setr_epi16(std::int16_t(c.y[2]), std::int16_t(kgA), std::int16_t(c.y[0]), std::int16_t(kgB),
                          std::int16_t(c.y[2]), std::int16_t(kgA), std::int16_t(c.y[0]), std::int16_t(kgB),
                          std::int16_t(c.y[2]), std::int16_t(kgA), std::int16_t(c.y[0]), std::int16_t(kgB),
                          std::int16_t(c.y[2]), std::int16_t(kgA), std::int16_t(c.y[0]), std::int16_t(kgB));
    const __m256i offset = _mm256_set1_epi32(c.yOffset);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m256i m[4]; // pixels 4i … 4i + 3: two sums each
        for (int i = 0; i < 4; ++i) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * (x + 4 * i)));
            m[i] = _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_shuffle_epi8(p, spread)), k);
        }
        // the sums per pixel: 0 1 4 5 | 2 3 6 7 and 8 9 12 13 | 10 11 14 15
        const __m256i lo =
            _mm256_srai_epi32(_mm256_add_epi32(_mm256_hadd_epi32(m[0], m[1]), offset), fraction);
        const __m256i hi =
            _mm256_srai_epi32(_mm256_add_epi32(_mm256_hadd_epi32(m[2], m[3]), offset), fraction);
        // words 0 1 4 5 8 9 12 13 | 2 3 6 7 10 11 14 15, put in order, then bytes
        const __m256i words = _mm256_permutevar8x32_epi32(_mm256_packs_epi32(lo, hi), order);
        const __m256i bytes = _mm256_packus_epi16(words, words);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08)));
    }
    return x;
}

// The pixels' R, G, B times the luma coefficients in 32 bits, eight pixels at a time, into
// 16-bit samples (the 10-bit luma, whose coefficients do not fit 16 bits).
__attribute__((target("avx2"))) int lumaRowBgrx8To16Avx2(const std::uint8_t* src, std::uint16_t* dst,
                                                         int width, const Coefficients& c) {
    const __m256i kr = _mm256_set1_epi32(c.y[0]), kg = _mm256_set1_epi32(c.y[1]),
                  kb = _mm256_set1_epi32(c.y[2]);
    const __m256i offset = _mm256_set1_epi32(c.yOffset), low = _mm256_set1_epi32(0xff);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m256i sums[2];
        for (int i = 0; i < 2; ++i) {
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * (x + 8 * i)));
            const __m256i b = _mm256_and_si256(p, low);
            const __m256i g = _mm256_and_si256(_mm256_srli_epi32(p, 8), low);
            const __m256i r = _mm256_and_si256(_mm256_srli_epi32(p, 16), low);
            const __m256i sum =
                _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(r, kr), _mm256_mullo_epi32(g, kg)),
                                 _mm256_add_epi32(_mm256_mullo_epi32(b, kb), offset));
            sums[i] = _mm256_srai_epi32(sum, fraction);
        }
        // words 0…3 8…11 | 4…7 12…15, put in order
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(sums[0], sums[1]), 0xd8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), words);
    }
    return x;
}

// Chroma into 8-bit or 16-bit samples: the coefficients of both depths fit 16 bits.
template <class Out>
__attribute__((target("avx2"))) int chromaRowBgrx8Avx2(const std::uint8_t* top, const std::uint8_t* bottom,
                                                       Out* u, Out* v, int pairs, const Coefficients& c) {
    const __m256i ku = _mm256_setr_epi16(std::int16_t(c.u[2]), std::int16_t(c.u[1]), std::int16_t(c.u[0]), 0,
                                         std::int16_t(c.u[2]), std::int16_t(c.u[1]), std::int16_t(c.u[0]), 0,
                                         std::int16_t(c.u[2]), std::int16_t(c.u[1]), std::int16_t(c.u[0]), 0,
                                         std::int16_t(c.u[2]), std::int16_t(c.u[1]), std::int16_t(c.u[0]), 0);
    const __m256i kv = _mm256_setr_epi16(std::int16_t(c.v[2]), std::int16_t(c.v[1]), std::int16_t(c.v[0]), 0,
                                         std::int16_t(c.v[2]), std::int16_t(c.v[1]), std::int16_t(c.v[0]), 0,
                                         std::int16_t(c.v[2]), std::int16_t(c.v[1]), std::int16_t(c.v[0]), 0,
                                         std::int16_t(c.v[2]), std::int16_t(c.v[1]), std::int16_t(c.v[0]), 0);
    const __m256i offset = _mm256_set1_epi32(c.cOffset), zero = _mm256_setzero_si256();
    const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    const __m256i split = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; x + 8 <= pairs; x += 8) {
        __m256i sums[2]; // samples 4i, 4i + 1 | 4i + 2, 4i + 3: B, G, R, X over their 2×2 pixels
        for (int i = 0; i < 2; ++i) {
            const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + 8 * (x + 4 * i)));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + 8 * (x + 4 * i)));
            // pixels 0 1 | 4 5 and 2 3 | 6 7 of these eight, top and bottom added
            const __m256i lo = _mm256_add_epi16(_mm256_unpacklo_epi8(t, zero), _mm256_unpacklo_epi8(b, zero));
            const __m256i hi = _mm256_add_epi16(_mm256_unpackhi_epi8(t, zero), _mm256_unpackhi_epi8(b, zero));
            // each pixel pair added: samples 0 | 2 in lo, 1 | 3 in hi
            const __m256i pairLo = _mm256_add_epi16(lo, _mm256_srli_si256(lo, 8));
            const __m256i pairHi = _mm256_add_epi16(hi, _mm256_srli_si256(hi, 8));
            sums[i] = _mm256_unpacklo_epi64(pairLo, pairHi);
        }
        // per sample two products each, added: samples 0 1 4 5 | 2 3 6 7, put in order
        __m256i planes[2];
        for (int i = 0; i < 2; ++i) {
            const __m256i k = i ? kv : ku;
            const __m256i s = _mm256_hadd_epi32(_mm256_madd_epi16(sums[0], k), _mm256_madd_epi16(sums[1], k));
            planes[i] =
                _mm256_permutevar8x32_epi32(_mm256_srai_epi32(_mm256_add_epi32(s, offset), fraction), order);
        }
        // words u0 … u3 v0 … v3 | u4 … u7 v4 … v7
        const __m256i words = _mm256_packs_epi32(planes[0], planes[1]);
        if constexpr (sizeof(Out) == 1) { // then bytes, then u0 … u7 v0 … v7
            const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), split);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x), _mm256_castsi256_si128(bytes));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(v + x),
                             _mm_srli_si128(_mm256_castsi256_si128(bytes), 8));
        } else { // u0 … u7 | v0 … v7
            const __m256i ordered = _mm256_permute4x64_epi64(words, 0xd8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(u + x), _mm256_castsi256_si128(ordered));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v + x), _mm256_extracti128_si256(ordered, 1));
        }
    }
    return x;
}
#endif

// Which rows take the AVX2 loops: the processor has AVX2 and (but for the 16-bit luma, which
// multiplies in 32 bits) the coefficients fit its 16-bit multiply-adds.
struct Avx2Paths {
    bool luma = false, wide = false, chroma = false;
};

template <class In, class Out>
void convertRows(const QImage& source, const YuvPlanes& dst, const Coefficients& c, Avx2Paths avx2,
                 int pairBegin, int pairEnd) {
    using Channel = typename In::Channel;
    const int w = dst.width, h = dst.height;
    const int pairs = w / 2;
    // An odd last column or row repeats its neighbour: 4:2:0 of an odd size covers it whole.
    Channel edge[2][8];
    for (int cy = pairBegin; cy < pairEnd; ++cy) {
        const int y0 = 2 * cy, y1 = std::min(y0 + 1, h - 1);
        const auto* top = reinterpret_cast<const Channel*>(source.constScanLine(y0));
        const auto* bottom = reinterpret_cast<const Channel*>(source.constScanLine(y1));
        Out* u = reinterpret_cast<Out*>(dst.data[1] + std::ptrdiff_t(dst.lineSize[1]) * cy);
        Out* v = reinterpret_cast<Out*>(dst.data[2] + std::ptrdiff_t(dst.lineSize[2]) * cy);
        int done = 0, donePairs = 0;
        if constexpr (std::is_same_v<In, Bgrx8>) {
            Out* luma0 = reinterpret_cast<Out*>(dst.data[0] + std::ptrdiff_t(dst.lineSize[0]) * y0);
            Out* luma1 = reinterpret_cast<Out*>(dst.data[0] + std::ptrdiff_t(dst.lineSize[0]) * y1);
            if constexpr (std::is_same_v<Out, std::uint8_t>) {
                if (avx2.luma) {
                    done = lumaRowBgrx8Avx2(top, luma0, w, c);
                    if (y1 != y0) lumaRowBgrx8Avx2(bottom, luma1, w, c);
                }
            } else if (avx2.wide) {
                done = lumaRowBgrx8To16Avx2(top, luma0, w, c);
                if (y1 != y0) lumaRowBgrx8To16Avx2(bottom, luma1, w, c);
            }
            if (avx2.chroma) donePairs = chromaRowBgrx8Avx2(top, bottom, u, v, pairs, c);
        }
        lumaRow<In, Out>(top + 4 * done,
                         reinterpret_cast<Out*>(dst.data[0] + std::ptrdiff_t(dst.lineSize[0]) * y0) + done,
                         w - done, c);
        if (y1 != y0)
            lumaRow<In, Out>(bottom + 4 * done,
                             reinterpret_cast<Out*>(dst.data[0] + std::ptrdiff_t(dst.lineSize[0]) * y1) +
                                 done,
                             w - done, c);
        chromaRow<In, Out>(top + 8 * donePairs, bottom + 8 * donePairs, u + donePairs, v + donePairs,
                           pairs - donePairs, c);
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

bool convertToYuv420(const QImage& source, YuvPlanes dst, platform::av::ColorMatrix matrix, BandPool& pool,
                     int bands) {
    const InputKind kind = inputKind(source);
    if (kind == InputKind::none || dst.width <= 0 || dst.height <= 0 || source.width() < dst.width ||
        source.height() < dst.height || (dst.bitDepth != 8 && dst.bitDepth != 10) ||
        (matrix != platform::av::ColorMatrix::bt709 && matrix != platform::av::ColorMatrix::bt2020))
        return false;
    const Coefficients c =
        coefficients(matrix, dst.bitDepth, kind == InputKind::bgrx8 ? Bgrx8::max : Rgbx16::max);
    const int chromaRows = (dst.height + 1) / 2;
    Avx2Paths avx2;
#if defined(__x86_64__)
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    avx2.luma = hasAvx2 && lumaFitsAvx2(c);
    avx2.wide = hasAvx2;
    avx2.chroma = hasAvx2 && chromaFitsAvx2(c);
#endif
    pool.run(
        chromaRows,
        [&](int begin, int end) {
            if (kind == InputKind::bgrx8 && dst.bitDepth == 8)
                convertRows<Bgrx8, std::uint8_t>(source, dst, c, avx2, begin, end);
            else if (kind == InputKind::bgrx8)
                convertRows<Bgrx8, std::uint16_t>(source, dst, c, avx2, begin, end);
            else if (dst.bitDepth == 8)
                convertRows<Rgbx16, std::uint8_t>(source, dst, c, avx2, begin, end);
            else
                convertRows<Rgbx16, std::uint16_t>(source, dst, c, avx2, begin, end);
        },
        bands, 8);
    return true;
}

platform::av::VideoFrame convertToYuv420(const QImage& source, platform::av::VideoFramePool& framePool,
                                         platform::av::ColorMatrix matrix, BandPool& pool) {
    const QString format = framePool.pixelFormat();
    const int depth = format == QLatin1String("yuv420p")       ? 8
                      : format == QLatin1String("yuv420p10le") ? 10
                                                               : 0;
    if (depth == 0) return {};
    platform::av::VideoFramePool::Picture picture = framePool.acquire();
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

} // namespace zavoro::platform::raster
