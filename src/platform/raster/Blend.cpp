/*
 * Draws solid colours, images and coverage masks into four-channel premultiplied frames. Each
 * operation first cuts its rectangle down to what lies inside the destination, then hands the rows
 * to the band pool; bands write separate rows, so they need no locking among themselves. Within a
 * row, x86-64 machines with AVX2 take 8-bit pixels eight at a time, and a scalar loop does the
 * rest, as well as the whole row for other formats or processors. Masked fills work out the colour
 * for every coverage value once per call and share that table between the bands.
 */
#include "platform/raster/Blend.h"

#include "platform/raster/PixelMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zavoro::platform::raster {

namespace {
// `op(d, px)` on every pixel of `rect`.
template <class P, class Op> void eachPixel(Frame<P>& dst, QRect rect, Rgba color, BandPool& pool, Op op) {
    // Clipping comes first because the row pointers below are not checked again; a rectangle
    // wholly outside the frame ends here.
    rect &= dst.rect();
    if (rect.isEmpty()) return;
    const auto px = premultiplied<P>(color);
    // The pool counts rows from 0, so y0 and y1 are offsets from the top of the clipped rectangle:
    // with top 10, the band 4 to 8 covers rows 10 + 4 to 10 + 7.
    pool.run(rect.height(), [&](int y0, int y1) {
        for (int y = rect.top() + y0; y < rect.top() + y1; ++y) {
            auto* d = dst.row(y) + rect.left() * 4;
            for (int x = 0; x < rect.width(); ++x, d += 4)
                op(d, px.data());
        }
    });
}
} // namespace

template <class P> void fill(Frame<P>& dst, QRect rect, Rgba color, BandPool& pool) {
    rect &= dst.rect();
    if (rect.isEmpty()) return;
    // The colour is converted once, outside the bands, which then only read it.
    const auto px = premultiplied<P>(color);
    pool.run(rect.height(), [&](int y0, int y1) {
        for (int y = rect.top() + y0; y < rect.top() + y1; ++y)
            fillRow<P>(dst.row(y) + rect.left() * 4, px, rect.width());
    });
}

template <class P> void fillOver(Frame<P>& dst, QRect rect, Rgba color, BandPool& pool) {
    // Unlike fill, this mixes with what is already there; the full channel value as opacity leaves
    // the colour's own alpha as the only weight.
    eachPixel(dst, rect, color, pool, [](auto* d, const auto* px) { blendOver<P>(d, px, P::maxValue); });
}

namespace {
// The next index at or after x whose coverage is not zero (8 bytes at a time).
inline int nextCovered(const std::uint8_t* m, int x, int n) {
    // The word is only tested against zero, so byte order does not matter, and memcpy allows any
    // alignment. With n = 20 and only m[13] set, the first word is skipped, the second stops this
    // loop at x = 8, and the byte loop walks on to 13. Without any coverage left the result is n,
    // which ends the callers' loops.
    while (x + 8 <= n) {
        std::uint64_t w;
        std::memcpy(&w, m + x, 8);
        if (w) break;
        x += 8;
    }
    while (x < n && !m[x])
        ++x;
    return x;
}

// The part of the source placed at `at` that falls inside dst and the clip, in dst coordinates.
template <class P> QRect placed(const Frame<P>& dst, int w, int h, QPoint at, QRect clip) {
    // A 10 × 10 source at (−3, 2) in a 100 × 50 frame gives columns 0 to 6 and rows 2 to 11.
    // Callers subtract `at` from these to find the source pixel, so column 0 reads source column
    // 3.
    QRect r(at, QSize(w, h));
    r &= dst.rect();
    // A default QRect is not valid and so means no clip; fillMaskedAround relies on this.
    if (clip.isValid()) r &= clip;
    return r;
}
} // namespace

namespace {
#if defined(__x86_64__)
// (a × b + 127) / 255 in 16-bit lanes, as mulChannel rounds it (a × b + 128 stays below 2^16).
__attribute__((target("avx2"))) inline __m256i mul255(__m256i a, __m256i b) {
    // Adding t / 256 before the final shift replaces the division by 255. For 200 × 128, t is
    // 25728, t >> 8 is 100, and 25828 >> 8 gives 100. The largest case, 255 × 255, reaches 65407
    // and still fits the unsigned lane.
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// The row kernels below work on eight 8-bit pixels at a time, their channels widened to 16
// bits as unpacking gives them: the low half holds pixels 0, 1 | 4, 5, the high half 2, 3 | 6, 7.
// Each coverage byte of eight is spread over its pixel's four channels in those lanes.
__attribute__((target("avx2"))) inline void spreadCoverage(const std::uint8_t* m, __m256i* spread) {
    // An index of −1 makes the shuffle write a zero byte, which widens each coverage byte to a
    // 16-bit lane.
    const __m256i spreadLo = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1, 4, -1,
                                              4, -1, 4, -1, 4, -1, 5, -1, 5, -1, 5, -1, 5, -1);
    const __m256i spreadHi = _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1, 6, -1,
                                              6, -1, 6, -1, 6, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    std::uint64_t cover;
    std::memcpy(&cover, m, 8);
    // The byte shuffle cannot cross the 128-bit halves, so both halves get all eight coverage
    // bytes and pick their own.
    const __m256i mb = _mm256_broadcastsi128_si256(_mm_cvtsi64_si128(std::int64_t(cover)));
    spread[0] = _mm256_shuffle_epi8(mb, spreadLo);
    spread[1] = _mm256_shuffle_epi8(mb, spreadHi);
}

// Each pixel's alpha over its four channels (16-bit lanes of two pixels per half).
__attribute__((target("avx2"))) inline __m256i alphaOverChannels(__m256i v) {
    // 0xFF selects lane 3, the alpha, for all four lanes; one shuffle does the first pixel of each
    // half and the other the second.
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
}

// blendOver on eight pixels: the source (16-bit lanes) scaled by `scale` where `Scaled`, then
// drawn over the destination's; pixels whose scaled alpha is zero keep the destination.
template <bool Scaled>
__attribute__((target("avx2"))) inline __m256i overEight(__m256i dv, __m256i sv, const __m256i* scale) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    __m256i out[2], src[2];
    for (int i = 0; i < 2; ++i) {
        __m256i sc = i == 0 ? _mm256_unpacklo_epi8(sv, zero) : _mm256_unpackhi_epi8(sv, zero);
        if constexpr (Scaled) sc = mul255(sc, scale[i]);
        const __m256i dc = i == 0 ? _mm256_unpacklo_epi8(dv, zero) : _mm256_unpackhi_epi8(dv, zero);
        // The source is already premultiplied, so only the destination is multiplied, by the
        // inverse of the scaled alpha. A source channel of 60 with alpha 128 over 200 gives 60 +
        // 200 × 127 / 255 = 60 + 100 = 160.
        out[i] = _mm256_add_epi16(sc, mul255(dc, _mm256_sub_epi16(full, alphaOverChannels(sc))));
        src[i] = sc;
    }
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    // Packing works within the same 128-bit halves as unpacking did, so the pixels come back in
    // their first order. The test looks at the alpha after scaling: a pixel whose alpha rounds
    // down to zero keeps its destination bytes exactly, whatever its colour channels hold.
    const __m256i clear =
        _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_packus_epi16(src[0], src[1]), alpha), zero);
    return _mm256_blendv_epi8(_mm256_packus_epi16(out[0], out[1]), dv, clear);
}

// over's row of 8-bit pixels at opacity k; returns where it stopped (fewer than eight left).
// Eight transparent source pixels leave the row as it is; eight opaque ones at full opacity
// replace it.
__attribute__((target("avx2"))) int overRow8Avx2(std::uint8_t* d, const std::uint8_t* s, int n, int k) {
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    // overEight reads one scale for each unpacked half; here both are the same opacity.
    const __m256i opacity[2] = {_mm256_set1_epi16(std::int16_t(k)), _mm256_set1_epi16(std::int16_t(k))};
    int x = 0;
    // Only whole groups of eight are touched, so nothing is read or written past the row. For n =
    // 21 this returns 16 and the caller's scalar loop draws the last five pixels.
    for (; x + 8 <= n; x += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
        const __m256i sa = _mm256_and_si256(sv, alpha);
        if (_mm256_testz_si256(sa, sa)) continue;
        auto* dp = reinterpret_cast<__m256i*>(d + 4 * x);
        // A mask of −1 means all 32 bytes compared equal, that is, all eight alphas are 255. Below
        // full opacity even opaque pixels must be blended, hence the test of k.
        if (k == 255 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alpha)) == -1) {
            _mm256_storeu_si256(dp, sv);
            continue;
        }
        const __m256i dv = _mm256_loadu_si256(dp);
        _mm256_storeu_si256(dp,
                            k == 255 ? overEight<false>(dv, sv, nullptr) : overEight<true>(dv, sv, opacity));
    }
    return x;
}

// overMasked's row: each pixel's opacity k × its coverage; returns where it stopped.
__attribute__((target("avx2"))) int overMaskedRow8Avx2(std::uint8_t* d, const std::uint8_t* s,
                                                       const std::uint8_t* m, int n, int k) {
    const __m256i opacity = _mm256_set1_epi16(std::int16_t(k));
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        std::uint64_t cover;
        std::memcpy(&cover, m + x, 8);
        if (cover == 0) continue;
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
        auto* dp = reinterpret_cast<__m256i*>(d + 4 * x);
        // The plain copy needs all three: full opacity, full coverage and opaque source pixels. If
        // one of the eight pixels fails, the whole group is blended, which gives the others the
        // same result.
        if (k == 255 && cover == ~std::uint64_t(0) &&
            _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(sv, alpha), alpha)) == -1) {
            _mm256_storeu_si256(dp, sv);
            continue;
        }
        __m256i spread[2];
        spreadCoverage(m + x, spread);
        // Opacity and coverage are multiplied first and the source by their product, the order the
        // scalar loop uses, so that both round alike. Opacity 128 at coverage 128 gives a scale of
        // 64.
        const __m256i scale[2] = {mul255(opacity, spread[0]), mul255(opacity, spread[1])};
        _mm256_storeu_si256(dp, overEight<true>(_mm256_loadu_si256(dp), sv, scale));
    }
    return x;
}

// lerpMasked's row: d + (s − d) × coverage; returns where it stopped.
__attribute__((target("avx2"))) int lerpMaskedRow8Avx2(std::uint8_t* d, const std::uint8_t* s,
                                                       const std::uint8_t* m, int n) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        std::uint64_t cover;
        std::memcpy(&cover, m + x, 8);
        if (cover == 0) continue;
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
        auto* dp = reinterpret_cast<__m256i*>(d + 4 * x);
        // Full coverage copies the source whatever its alpha, so transparent source pixels clear
        // the destination here, where over would leave it.
        if (cover == ~std::uint64_t(0)) {
            _mm256_storeu_si256(dp, sv);
            continue;
        }
        const __m256i dv = _mm256_loadu_si256(dp);
        __m256i spread[2];
        spreadCoverage(m + x, spread);
        __m256i out[2];
        for (int i = 0; i < 2; ++i) {
            const __m256i sc = i == 0 ? _mm256_unpacklo_epi8(sv, zero) : _mm256_unpackhi_epi8(sv, zero);
            const __m256i dc = i == 0 ? _mm256_unpacklo_epi8(dv, zero) : _mm256_unpackhi_epi8(dv, zero);
            // Both sides are weighted by the coverage and its complement, and the source's alpha
            // plays no part. With source 200, destination 100 and coverage 51 this is 40 + 80 =
            // 120.
            out[i] = _mm256_add_epi16(mul255(sc, spread[i]), mul255(dc, _mm256_sub_epi16(full, spread[i])));
        }
        _mm256_storeu_si256(dp, _mm256_packus_epi16(out[0], out[1]));
    }
    return x;
}

bool hasAvx2() {
    // The processor is asked once and the answer kept. The AVX2 functions are compiled for that
    // instruction set whatever the build's own target, so each call to them must stand behind this
    // test.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif
} // namespace

template <class P>
void over(Frame<P>& dst, const Frame<P>& src, QPoint at, double opacity, QRect clip, BandPool& pool) {
    const QRect r = placed(dst, src.width(), src.height(), at, clip);
    if (r.isEmpty()) return;
    const int k = unitToChannel<P>(opacity);
    // Nothing would be drawn, so the pool is not woken.
    if (k == 0) return;
    pool.run(r.height(), [&](int y0, int y1) {
        for (int y = r.top() + y0; y < r.top() + y1; ++y) {
            auto* d = dst.row(y) + r.left() * 4;
            const auto* s = src.row(y - at.y()) + (r.left() - at.x()) * 4;
            int x = 0;
#if defined(__x86_64__)
            // Decided at compile time because the AVX2 row takes byte pointers, which a wider
            // channel type could not be passed as.
            if constexpr (P::maxValue == 255) {
                if (hasAvx2()) {
                    x = overRow8Avx2(d, s, r.width(), k);
                    // Moves the pointers past the finished pixels so the scalar loop goes on at x;
                    // without AVX2, x stays 0 and it does the whole row.
                    d += 4 * x, s += 4 * x;
                }
            }
#endif
            for (; x < r.width(); ++x, d += 4, s += 4)
                blendOver<P>(d, s, k);
        }
    });
}

template <class P>
void overMasked(Frame<P>& dst, const Frame<P>& src, QPoint at, const Mask& mask, double opacity, QRect clip,
                BandPool& pool) {
    // Source and mask share the origin `at`, and only the area both of them cover is drawn, so
    // neither is read beyond its size.
    const QRect r =
        placed(dst, std::min(src.width(), mask.width), std::min(src.height(), mask.height), at, clip);
    if (r.isEmpty()) return;
    const int k = unitToChannel<P>(opacity);
    pool.run(r.height(), [&](int y0, int y1) {
        for (int y = r.top() + y0; y < r.top() + y1; ++y) {
            auto* d = dst.row(y) + r.left() * 4;
            const auto* s = src.row(y - at.y()) + (r.left() - at.x()) * 4;
            const std::uint8_t* m = mask.row(y - at.y()) + (r.left() - at.x());
            const int n = r.width();
            int from = 0;
#if defined(__x86_64__)
            if constexpr (P::maxValue == 255)
                if (hasAvx2()) from = overMaskedRow8Avx2(d, s, m, n, k);
#endif
            // Here d, s and m stay at the start of the row and are indexed by x, so the AVX2
            // result only sets where to begin.
            for (int x = nextCovered(m, from, n); x < n; x = nextCovered(m, x, n)) {
                // a span of opaque, fully covered pixels: the source replaces dst
                int j = x;
                // With coverages 0, 255, 255, 90 over opaque pixels at full opacity, x starts at 1
                // and j stops at 3: two pixels are copied, and the one at 3 is blended by the next
                // pass.
                if (k == P::maxValue)
                    while (j < n && m[j] == 255 && s[j * 4 + 3] == P::maxValue)
                        ++j;
                if (j > x) {
                    std::copy_n(s + x * 4, (j - x) * 4, d + x * 4);
                    x = j;
                    continue;
                }
                blendOver<P>(d + x * 4, s + x * 4, mulChannel<P>(k, coverageToChannel<P>(m[x])));
                ++x;
            }
        }
    });
}

template <class P>
void lerpMasked(Frame<P>& dst, const Frame<P>& src, QPoint at, const Mask& mask, QRect clip, BandPool& pool) {
    const QRect r =
        placed(dst, std::min(src.width(), mask.width), std::min(src.height(), mask.height), at, clip);
    if (r.isEmpty()) return;
    pool.run(r.height(), [&](int y0, int y1) {
        for (int y = r.top() + y0; y < r.top() + y1; ++y) {
            auto* d = dst.row(y) + r.left() * 4;
            const auto* s = src.row(y - at.y()) + (r.left() - at.x()) * 4;
            const std::uint8_t* m = mask.row(y - at.y()) + (r.left() - at.x());
            int x = 0;
#if defined(__x86_64__)
            if constexpr (P::maxValue == 255) {
                if (hasAvx2()) {
                    x = lerpMaskedRow8Avx2(d, s, m, r.width());
                    // m is left where it is because the loop below indexes it with x; advancing it
                    // too would skip coverage.
                    d += 4 * x, s += 4 * x;
                }
            }
#endif
            for (; x < r.width(); ++x, d += 4, s += 4)
                blendLerp<P>(d, s, coverageToChannel<P>(m[x]));
        }
    });
}

namespace {
#if defined(__x86_64__)
// fillMasked's sum on the pixels of an 8-bit row from x on, eight at a time: the colour at each
// coverage and its inverse alpha computed per pixel, with mulChannel's rounding, the bytes of
// the table's (no coverage leaves a pixel as it is). Returns where it stopped: fewer than eight
// left, or eight without coverage.
__attribute__((target("avx2"))) int fillMaskedRow8Avx2(std::uint8_t* d, const std::uint8_t* m, int x, int end,
                                                       const std::array<std::uint8_t, 4>& px, int k) {
    const __m256i zero = _mm256_setzero_si256();
    // The channels are listed in memory order, once for each of the four pixels an unpacked half
    // holds, so they line up with the destination's lanes.
    const __m256i colour = _mm256_setr_epi16(px[0], px[1], px[2], px[3], px[0], px[1], px[2], px[3], px[0],
                                             px[1], px[2], px[3], px[0], px[1], px[2], px[3]);
    const __m256i alpha = _mm256_set1_epi16(px[3]), opacity = _mm256_set1_epi16(std::int16_t(k));
    const __m256i full = _mm256_set1_epi16(255);
    // each coverage spread over its pixel's four channels, in the lanes unpacking gives:
    // pixels 0, 1 | 4, 5 and 2, 3 | 6, 7
    const __m256i spreadLo = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1, 4, -1,
                                              4, -1, 4, -1, 4, -1, 5, -1, 5, -1, 5, -1, 5, -1);
    const __m256i spreadHi = _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1, 6, -1,
                                              6, -1, 6, -1, 6, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    for (; x + 8 <= end; x += 8) {
        std::uint64_t cover;
        std::memcpy(&cover, m + x, 8);
        // Stops instead of skipping the group: row() then looks for the next covered pixel with
        // nextCovered and calls again from there.
        if (!cover) break;
        const __m256i mb = _mm256_broadcastsi128_si256(_mm_cvtsi64_si128(std::int64_t(cover)));
        std::uint8_t* p = d + 4 * x;
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i out[2];
        int i = 0;
        for (const __m256i& spread : {spreadLo, spreadHi}) {
            // A pixel without coverage inside a mixed group gets f = 0 and an inverse of 255, so
            // its destination bytes come out unchanged and need no separate mask.
            const __m256i f = mul255(opacity, _mm256_shuffle_epi8(mb, spread));
            const __m256i inv = _mm256_sub_epi16(full, mul255(alpha, f));
            const __m256i dc = i == 0 ? _mm256_unpacklo_epi8(dv, zero) : _mm256_unpackhi_epi8(dv, zero);
            out[i++] = _mm256_add_epi16(mul255(colour, f), mul255(dc, inv));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(out[0], out[1]));
    }
    return x;
}
#endif
} // namespace

namespace {
// fillMasked's sum on rows: the colour at each coverage, premultiplied, with its inverse alpha.
template <class P> class MaskedFill {
    using C = typename P::Channel;

public:
    // Coverage is one byte, so 256 entries hold every colour this fill can need. In 8 bits, a
    // colour channel of 200 with alpha 255 at a combined factor of 51 is stored as 40 with alpha
    // 51 and inverse 204; over a destination of 100, row() then makes 40 + 80 = 120.
    MaskedFill(Rgba color, double opacity) : px_(premultiplied<P>(color)), k_(unitToChannel<P>(opacity)) {
        for (int m = 0; m < 256; ++m) {
            const int f = mulChannel<P>(k_, coverageToChannel<P>(std::uint8_t(m)));
            Entry& e = lut_[std::size_t(m)];
            for (int c = 0; c < 4; ++c)
                e.c[std::size_t(c)] = C(mulChannel<P>(px_[std::size_t(c)], f));
            // Taken from the alpha as rounded and stored, so that the two add up to exactly the
            // full value.
            e.inv = P::maxValue - e.c[3];
        }
    }

    // `n` pixels from `d`, their coverage from `m`.
    void row(C* d, const std::uint8_t* m, int n) const {
        // Each pass starts on a covered pixel, so it always moves forward. A width of 0 ends at
        // once, which fillMaskedAround needs when the hole touches an edge.
        for (int x = nextCovered(m, 0, n); x < n; x = nextCovered(m, x, n)) {
#if defined(__x86_64__)
            if constexpr (P::maxValue == 255)
                if (avx2_) x = fillMaskedRow8Avx2(d, m, x, n, px_, k_);
#endif
            // Takes over where the AVX2 part stopped and runs to the next uncovered pixel. If that
            // part stopped at a gap, this loop does nothing and nextCovered crosses the gap.
            for (; x < n && m[x]; ++x) {
                const Entry& e = lut_[m[x]];
                auto* dp = d + x * 4;
                for (int c = 0; c < 4; ++c)
                    dp[c] = C(e.c[std::size_t(c)] + mulChannel<P>(dp[c], e.inv));
            }
        }
    }

private:
    struct Entry {
        std::array<C, 4> c;
        int inv;
    };
    std::array<C, 4> px_;
    int k_;
    std::array<Entry, 256> lut_;
#if defined(__x86_64__)
    // Read once for each fill, so row() only tests a member.
    const bool avx2_ = hasAvx2();
#endif
};
} // namespace

template <class P>
void fillMasked(Frame<P>& dst, const Mask& mask, QPoint at, Rgba color, double opacity, QRect clip,
                BandPool& pool) {
    const QRect r = placed(dst, mask.width, mask.height, at, clip);
    if (r.isEmpty()) return;
    // Built before the bands start; row() is const, so the threads can share the table without a
    // lock.
    const MaskedFill<P> fill(color, opacity);
    pool.run(r.height(), [&](int y0, int y1) {
        for (int y = r.top() + y0; y < r.top() + y1; ++y)
            fill.row(dst.row(y) + r.left() * 4, mask.row(y - at.y()) + (r.left() - at.x()), r.width());
    });
}

template <class P>
void fillMaskedAround(Frame<P>& dst, const Mask& mask, QPoint at, Rgba color, double opacity, QRect hole,
                      BandPool& pool) {
    const QRect r = placed(dst, mask.width, mask.height, at, QRect());
    if (r.isEmpty()) return;
    // Cutting the hole to the drawn area keeps both side widths below from going negative. A hole
    // wholly outside becomes empty, and every row is then filled across.
    hole &= r;
    const MaskedFill<P> fill(color, opacity);
    // one run over every row: beside the hole only its left and right parts
    pool.run(r.height(), [&](int y0, int y1) {
        for (int y = r.top() + y0; y < r.top() + y1; ++y) {
            auto* d = dst.row(y);
            // Shifted by the mask's position so that one destination column indexes both d and m.
            const std::uint8_t* m = mask.row(y - at.y()) - at.x();
            if (hole.isEmpty() || y < hole.top() || y > hole.bottom()) {
                fill.row(d + r.left() * 4, m + r.left(), r.width());
                continue;
            }
            fill.row(d + r.left() * 4, m + r.left(), hole.left() - r.left());
            // QRect's right edge is the last column inside it, hence the + 1. With columns 0 to 99
            // drawn and a hole from 20 to 59, the left part is 20 pixels wide and the right one
            // starts at 60 with 99 − 59 = 40.
            fill.row(d + (hole.right() + 1) * 4, m + hole.right() + 1, r.right() - hole.right());
        }
    });
}

// The templates are defined in this source file, so other files can link only to the pixel formats
// instantiated here. A new format needs its own line below, and a new or changed function its
// entry in this list.
#define ZAVORO_BLEND_INSTANCES(P)                                                                            \
    template void fill<P>(Frame<P>&, QRect, Rgba, BandPool&);                                                \
    template void fillOver<P>(Frame<P>&, QRect, Rgba, BandPool&);                                            \
    template void over<P>(Frame<P>&, const Frame<P>&, QPoint, double, QRect, BandPool&);                     \
    template void overMasked<P>(Frame<P>&, const Frame<P>&, QPoint, const Mask&, double, QRect, BandPool&);  \
    template void lerpMasked<P>(Frame<P>&, const Frame<P>&, QPoint, const Mask&, QRect, BandPool&);          \
    template void fillMasked<P>(Frame<P>&, const Mask&, QPoint, Rgba, double, QRect, BandPool&);             \
    template void fillMaskedAround<P>(Frame<P>&, const Mask&, QPoint, Rgba, double, QRect, BandPool&);
ZAVORO_BLEND_INSTANCES(Bgra8)
ZAVORO_BLEND_INSTANCES(Rgba16)
#undef ZAVORO_BLEND_INSTANCES

} // namespace zavoro::platform::raster
