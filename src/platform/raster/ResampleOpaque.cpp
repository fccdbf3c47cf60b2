#include "platform/raster/Resample.h"
#include "platform/raster/ResampleGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zavoro::platform::raster {

using resampling::geometry;

namespace {

using resampling::fixedLanczosTable;
using resampling::FixedTable;
using resampling::rowBits;
using resampling::tapBits;

inline std::int16_t saturate16(std::int32_t v) {
    return std::int16_t(std::clamp(v, -32768, 32767));
}

#if defined(__x86_64__)
// fixedRow's work for processors with AVX2, four samples at a time: each pair of samples in
// one register, four taps of four channels per multiply-add; `Groups` of four taps (0: as
// many as the table has).
template <int Groups>
__attribute__((target("avx2"))) void fixedRowAvx2(const std::uint8_t* line, const FixedTable& t, int origin,
                                                  int width, std::int16_t* out) {
    // bytes of pixels k, k + 1 (or k + 2, k + 3) as 16-bit pairs per channel
    const __m256i pairsLo = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1, 0, -1, 4,
                                             -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m256i pairsHi = _mm256_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1, 8,
                                             -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    const __m256i round = _mm256_set1_epi32(1 << (tapBits - rowBits - 1));
    const int groups = Groups > 0 ? Groups : t.count / 4;
    const auto* wide = reinterpret_cast<const __m256i*>(t.wide.data());
    const int* first = t.first.data();
    for (int x = 0; x < width; x += 4, first += 4, wide += 4 * groups) {
        __m256i acc[2];
        for (int h = 0; h < 2; ++h) {
            const std::uint8_t* a = line + std::size_t(first[2 * h] - origin) * 4;
            const std::uint8_t* b = line + std::size_t(first[2 * h + 1] - origin) * 4;
            const __m256i* w = wide + 2 * h * groups;
            __m256i s = round;
            for (int g = 0; g < groups; ++g) {
                const __m256i p = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(b + g * 16),
                                                      reinterpret_cast<const __m128i*>(a + g * 16));
                s = _mm256_add_epi32(s,
                                     _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(p, pairsLo),
                                                                        _mm256_loadu_si256(w + 2 * g)),
                                                      _mm256_madd_epi16(_mm256_shuffle_epi8(p, pairsHi),
                                                                        _mm256_loadu_si256(w + 2 * g + 1))));
            }
            acc[h] = _mm256_srai_epi32(s, tapBits - rowBits);
        }
        // packing works within each half: samples x, x + 2 | x + 1, x + 3, put back in order
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(acc[0], acc[1]), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + std::size_t(x) * 4), packed);
    }
}
#endif

// The horizontal pass of one row of 8-bit pixels: per channel Σ w·p over the sample's taps,
// rounded to `rowBits` fractional bits and saturated to 16 bits. `line` holds the source
// span from pixel `origin` on, with room for the padded taps; `width` is a multiple of 4
// (the table's padded samples).
void fixedRow(const std::uint8_t* line, const FixedTable& t, int origin, int width, std::int16_t* out) {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        switch (t.count) {
        case 4:
            fixedRowAvx2<1>(line, t, origin, width, out);
            break;
        case 8:
            fixedRowAvx2<2>(line, t, origin, width, out);
            break;
        case 12:
            fixedRowAvx2<3>(line, t, origin, width, out);
            break;
        default:
            fixedRowAvx2<0>(line, t, origin, width, out);
            break;
        }
        return;
    }
#endif
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = line + std::size_t(t.first[std::size_t(x)] - origin) * 4;
        const std::int16_t* w = t.w.data() + std::size_t(x) * std::size_t(t.count);
        for (int c = 0; c < 4; ++c) {
            std::int32_t s = 0;
            for (int k = 0; k < t.count; ++k)
                s += w[k] * p[k * 4 + c];
            out[x * 4 + c] = saturate16((s + (1 << (tapBits - rowBits - 1))) >> (tapBits - rowBits));
        }
    }
}

// The vertical pass multiplies 16-bit rows by 14-bit weights with rounding to 5 fractional
// bits per tap (the rounding adds at most 1/64 of a level per tap) and sums in 16 bits.
constexpr int sumBits = rowBits + tapBits - 15;

inline std::int16_t scaled(std::int16_t v, std::int16_t w) {
    return std::int16_t((std::int32_t(v) * w + (1 << 14)) >> 15);
}

#if defined(__x86_64__)
// fixedColumns' work for processors with AVX2, sixty-four or thirty-two values at a time;
// returns where it stopped.
template <bool Opaque>
__attribute__((target("avx2"))) std::size_t fixedColumnsAvx2(const std::int16_t* const* in,
                                                             const std::int16_t* weight, std::size_t taps,
                                                             std::size_t j, std::size_t n, std::uint8_t* d) {
    const __m256i round = _mm256_set1_epi16(1 << (sumBits - 1));
    const __m256i alpha = _mm256_set1_epi32(Opaque ? int(0xFF000000u) : 0);
    for (; j + 64 <= n; j += 64) {
        __m256i s[4] = {round, round, round, round};
        for (std::size_t k = 0; k < taps; ++k) {
            const __m256i w = _mm256_set1_epi16(weight[k]);
            const auto* p = reinterpret_cast<const __m256i*>(in[k] + j);
            for (int i = 0; i < 4; ++i)
                s[i] = _mm256_add_epi16(s[i], _mm256_mulhrs_epi16(_mm256_loadu_si256(p + i), w));
        }
        for (int i = 0; i < 4; i += 2) {
            const __m256i bytes =
                _mm256_packus_epi16(_mm256_srai_epi16(s[i], sumBits), _mm256_srai_epi16(s[i + 1], sumBits));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j + std::size_t(i) * 16),
                                _mm256_or_si256(_mm256_permute4x64_epi64(bytes, 0xD8), alpha));
        }
    }
    for (; j + 32 <= n; j += 32) {
        __m256i s0 = round, s1 = round;
        for (std::size_t k = 0; k < taps; ++k) {
            const __m256i w = _mm256_set1_epi16(weight[k]);
            s0 = _mm256_add_epi16(
                s0, _mm256_mulhrs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in[k] + j)), w));
            s1 = _mm256_add_epi16(
                s1,
                _mm256_mulhrs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in[k] + j + 16)), w));
        }
        // packing works within halves: the bytes come as pixels 0 1 4 5 | 2 3 6 7
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_srai_epi16(s0, sumBits), _mm256_srai_epi16(s1, sumBits));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j),
                            _mm256_or_si256(_mm256_permute4x64_epi64(bytes, 0xD8), alpha));
    }
    return j;
}
#endif

// The vertical pass into 8-bit values [from, n) of a row: the rounded products of the taps
// summed, rounded, clamped to 0 … 255; with `Opaque` every fourth value (alpha) comes out 255.
// `from` is a multiple of 32.
template <bool Opaque = true>
void fixedColumns(const std::int16_t* const* in, const std::int16_t* weight, std::size_t taps,
                  std::size_t from, std::size_t n, std::uint8_t* d) {
    std::size_t j = from;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) j = fixedColumnsAvx2<Opaque>(in, weight, taps, j, n, d);
#endif
    for (; j < n; ++j) {
        if (Opaque && j % 4 == 3) {
            d[j] = 255;
            continue;
        }
        std::int16_t s = 1 << (sumBits - 1);
        for (std::size_t k = 0; k < taps; ++k)
            s = std::int16_t(s + scaled(in[k][j], weight[k]));
        d[j] = std::uint8_t(std::clamp(s >> sumBits, 0, 255));
    }
}

// The vertical pass over output rows y0 … y1: in groups, each row's non-zero taps gathered from
// the horizontally filtered source rows (`filtered(r)`), then column strip by strip, so that
// the rows a group reads stay in the first-level cache while every row of the group uses them.
// `n` values a row, into `outRow(y)`.
template <bool Opaque, class Filtered, class OutRow>
void verticalPass(const FixedTable& rows, int y0, int y1, int group, std::size_t n, std::size_t strip,
                  Filtered& filtered, const OutRow& outRow) {
    const std::size_t perRow = std::size_t(rows.count);
    std::vector<const std::int16_t*> in(std::size_t(group) * perRow);
    std::vector<std::int16_t> weight(std::size_t(group) * perRow);
    std::vector<std::size_t> taps(std::size_t(group), 0);
    for (int y = y0; y < y1; y += group) {
        const int rowsHere = std::min(group, y1 - y);
        for (int g = 0; g < rowsHere; ++g) {
            const std::int16_t* wt = rows.w.data() + std::size_t(y + g) * perRow;
            std::size_t& t = taps[std::size_t(g)];
            t = 0;
            for (int k = 0; k < rows.count; ++k) {
                if (wt[k] == 0) continue;
                in[std::size_t(g) * perRow + t] = filtered(rows.first[std::size_t(y + g)] + k);
                weight[std::size_t(g) * perRow + t++] = wt[k];
            }
        }
        for (std::size_t j = 0; j < n; j += strip)
            for (int g = 0; g < rowsHere; ++g)
                fixedColumns<Opaque>(in.data() + std::size_t(g) * perRow,
                                     weight.data() + std::size_t(g) * perRow, taps[std::size_t(g)], j,
                                     std::min(n, j + strip), outRow(y + g));
    }
}

} // namespace

void resampleLanczosOpaque(const Frame8& src, QRectF srcRect, Frame8& dst, QRect dstRect, BandPool& pool) {
    const auto geo = geometry(src, srcRect, dst, dstRect);
    if (!geo) return;
    const auto [clipped, area, sx, sy, minX, maxX, minY, maxY] = *geo;
    srcRect = area;
    const auto colTable = fixedLanczosTable(srcRect.left() + (clipped.left() - dstRect.left()) * sx, sx,
                                            clipped.width(), minX, maxX, 4);
    const auto rowTable = fixedLanczosTable(srcRect.top() + (clipped.top() - dstRect.top()) * sy, sy,
                                            clipped.height(), minY, maxY, 1);
    const FixedTable &cols = *colTable, &rows = *rowTable;
    // As in resampleLanczos: per band, a ring of horizontally filtered source rows.
    const int w = clipped.width(), wPadded = int(cols.first.size());
    const int spanLo = *std::min_element(cols.first.begin(), cols.first.end());
    const int spanHi = *std::max_element(cols.first.begin(), cols.first.end()) + cols.count - 1;
    // the padded taps may reach past the picture: then rows go through a line with room behind
    const bool direct = spanHi <= src.width() - 1;
    const int spanEnd = std::min(spanHi, src.width() - 1);
    const std::size_t rowValues = std::size_t(wPadded) * 4;
    // Output rows go in groups, column strip by strip, so that the rows a group reads stay in
    // the first-level cache while every row of the group uses them; the ring holds them all.
    const int group = std::max(1, int(8 / std::max(1.0, sy)));
    const int ringRows = rows.count + int(std::ceil(group * sy)) + 2;
    constexpr std::size_t strip = 512; // values of a row per pass
    pool.run(clipped.height(), [&](int y0, int y1) {
        std::vector<std::int16_t> ring(std::size_t(ringRows) * rowValues);
        std::vector<std::uint8_t> line(direct ? 0 : std::size_t(spanHi - spanLo + 1) * 4, 0);
        std::vector<int> held(std::size_t(ringRows), -1); // the source row in each slot
        auto filtered = [&](int r) -> const std::int16_t* {
            const std::size_t slot = std::size_t(r % ringRows);
            std::int16_t* out = ring.data() + slot * rowValues;
            if (held[slot] == r) return out;
            held[slot] = r;
            const std::uint8_t* in = src.row(r) + spanLo * 4;
            if (!direct) {
                std::memcpy(line.data(), in, std::size_t(spanEnd - spanLo + 1) * 4);
                in = line.data();
            }
            fixedRow(in, cols, spanLo, wPadded, out);
            return out;
        };
        verticalPass<true>(rows, y0, y1, group, std::size_t(w) * 4, strip, filtered,
                           [&](int y) { return dst.row(clipped.top() + y) + clipped.left() * 4; });
    });
}

namespace {
// Four rows of samples side by side as the four channels of one row of pixels, so that the
// horizontal pass filters them together: pixel x holds rows[0][x] … rows[3][x]; `count`
// samples, then `room` zero pixels.
void interleaveRows(const std::uint8_t* const* rows, int count, int room, std::uint8_t* out) {
    int x = 0;
#if defined(__x86_64__)
    for (; x + 16 <= count; x += 16) {
        const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[0] + x));
        const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[1] + x));
        const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2] + x));
        const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[3] + x));
        const __m128i a = _mm_unpacklo_epi8(r0, r1), b = _mm_unpackhi_epi8(r0, r1);
        const __m128i c = _mm_unpacklo_epi8(r2, r3), d = _mm_unpackhi_epi8(r2, r3);
        auto* o = reinterpret_cast<__m128i*>(out + std::size_t(x) * 4);
        _mm_storeu_si128(o, _mm_unpacklo_epi16(a, c));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(a, c));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(b, d));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(b, d));
    }
#endif
    for (; x < count; ++x)
        for (int c = 0; c < 4; ++c)
            out[std::size_t(x) * 4 + std::size_t(c)] = rows[c][x];
    std::memset(out + std::size_t(count) * 4, 0, std::size_t(room) * 4);
}
} // namespace

namespace {
#if defined(__x86_64__)
// splitChannels' work for processors with AVX2, eight pixels at a time; returns where it stopped.
__attribute__((target("avx2"))) std::size_t splitChannelsAvx2(const std::int16_t* in, std::size_t count,
                                                              std::int16_t* out) {
    // per pixel pair: c0 c0' c1 c1' c2 c2' c3 c3'
    const __m128i pairs = _mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    std::size_t x = 0;
    for (; x + 8 <= count; x += 8) {
        const auto* p = reinterpret_cast<const __m128i*>(in + x * 4);
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(p), pairs);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(p + 1), pairs);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(p + 2), pairs);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(p + 3), pairs);
        // pixels 0-3 and 4-7: channels 0, 1 and channels 2, 3
        const __m128i ab01 = _mm_unpacklo_epi32(a, b), ab23 = _mm_unpackhi_epi32(a, b);
        const __m128i cd01 = _mm_unpacklo_epi32(c, d), cd23 = _mm_unpackhi_epi32(c, d);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi64(ab01, cd01));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + count + x), _mm_unpackhi_epi64(ab01, cd01));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * count + x), _mm_unpacklo_epi64(ab23, cd23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * count + x), _mm_unpackhi_epi64(ab23, cd23));
    }
    return x;
}
#endif

// The reverse for the filtered values: `count` pixels of four 16-bit channels into four rows
// of `count` values, channel c at out + c · count.
void splitChannels(const std::int16_t* in, std::size_t count, std::int16_t* out) {
    std::size_t x = 0;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) x = splitChannelsAvx2(in, count, out);
#endif
    for (; x < count; ++x)
        for (std::size_t c = 0; c < 4; ++c)
            out[c * count + x] = in[x * 4 + c];
}
} // namespace

struct PlaneLanczos::Prepared {
    Plane8 src;
    MutablePlane8 dst;
    QRect clipped;
    std::shared_ptr<const FixedTable> cols, rows;
    int spanLo = 0, spanHi = 0, spanEnd = 0, group = 1, ringGroups = 0;
};

PlaneLanczos::PlaneLanczos(Plane8 src, QRectF srcRect, MutablePlane8 dst, QRect dstRect, QRect reach) {
    const QRect clipped = dstRect & QRect(0, 0, dst.width, dst.height);
    if (clipped.isEmpty() || !src.data || !dst.data || src.width <= 0 || src.height <= 0 ||
        !(srcRect.width() > 0) || !(srcRect.height() > 0))
        return;
    const double sx = srcRect.width() / dstRect.width(), sy = srcRect.height() / dstRect.height();
    // the taps reach the samples under the rectangle (or those of `reach`), at most the plane's edges
    const bool under = reach.isEmpty();
    const int minX = std::clamp(under ? int(std::floor(srcRect.left())) : reach.left(), 0, src.width - 1);
    const int maxX =
        std::clamp(under ? int(std::ceil(srcRect.right())) - 1 : reach.right(), minX, src.width - 1);
    const int minY = std::clamp(under ? int(std::floor(srcRect.top())) : reach.top(), 0, src.height - 1);
    const int maxY =
        std::clamp(under ? int(std::ceil(srcRect.bottom())) - 1 : reach.bottom(), minY, src.height - 1);
    auto d = std::make_shared<Prepared>();
    d->src = src;
    d->dst = dst;
    d->clipped = clipped;
    d->cols = fixedLanczosTable(srcRect.left() + (clipped.left() - dstRect.left()) * sx, sx, clipped.width(),
                                minX, maxX, 4);
    d->rows = fixedLanczosTable(srcRect.top() + (clipped.top() - dstRect.top()) * sy, sy, clipped.height(),
                                minY, maxY, 1);
    const FixedTable& cols = *d->cols;
    d->spanLo = *std::min_element(cols.first.begin(), cols.first.end());
    d->spanHi = *std::max_element(cols.first.begin(), cols.first.end()) + cols.count - 1;
    d->spanEnd = std::min(d->spanHi, src.width - 1);
    // As in resampleLanczosOpaque, with source rows filtered four at a time (as the channels
    // of one row of pixels) into a ring of whole groups.
    d->group = std::max(1, int(8 / std::max(1.0, sy)));
    d->ringGroups = (d->rows->count + int(std::ceil(d->group * sy)) + 2) / 4 + 3;
    d_ = std::move(d);
}

int PlaneLanczos::rows() const {
    return d_ ? d_->clipped.height() : 0;
}

void PlaneLanczos::band(int y0, int y1) const {
    if (!d_) return;
    const Prepared& d = *d_;
    const FixedTable &cols = *d.cols, &rows = *d.rows;
    const Plane8 src = d.src;
    const int spanLo = d.spanLo, spanHi = d.spanHi, spanEnd = d.spanEnd, ringGroups = d.ringGroups;
    const std::size_t rowValues = cols.first.size();
    constexpr std::size_t strip = 512;
    std::vector<std::int16_t> ring(std::size_t(ringGroups) * 4 * rowValues);
    std::vector<std::int16_t> four(rowValues * 4);
    std::vector<std::uint8_t> line(std::size_t(spanHi - spanLo + 1) * 4 + 64);
    std::vector<int> held(std::size_t(ringGroups), -1); // the group of source rows in each slot
    auto filtered = [&](int r) -> const std::int16_t* {
        const int g = r / 4;
        const std::size_t slot = std::size_t(g % ringGroups);
        std::int16_t* out = ring.data() + slot * 4 * rowValues;
        if (held[slot] != g) {
            held[slot] = g;
            const std::uint8_t* in[4];
            for (int c = 0; c < 4; ++c)
                in[c] = src.data + std::ptrdiff_t(std::min(4 * g + c, src.height - 1)) * src.stride + spanLo;
            interleaveRows(in, spanEnd - spanLo + 1, spanHi - spanEnd, line.data());
            fixedRow(line.data(), cols, spanLo, int(rowValues), four.data());
            splitChannels(four.data(), rowValues, out);
        }
        return out + std::size_t(r % 4) * rowValues;
    };
    verticalPass<false>(rows, y0, y1, d.group, std::size_t(d.clipped.width()), strip, filtered, [&](int y) {
        return d.dst.data + std::ptrdiff_t(d.clipped.top() + y) * d.dst.stride + d.clipped.left();
    });
}

void resampleLanczosPlane(Plane8 src, QRectF srcRect, MutablePlane8 dst, QRect dstRect, BandPool& pool) {
    const PlaneLanczos filter(src, srcRect, dst, dstRect);
    pool.run(filter.rows(), [&](int y0, int y1) { filter.band(y0, y1); });
}

} // namespace zavoro::platform::raster
