#include "platform/raster/Resample.h"
#include "platform/raster/ResampleGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zavoro::platform::raster {

using resampling::geometry;

namespace {
// Per output column of the bilinear filter: the two source columns and the weight of the
// second (of 256).
struct Tap {
    int a, b, w;
};

#if defined(__x86_64__)
#define ZAVORO_BILINEAR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZAVORO_BILINEAR_CLONES
#endif
// One output row of 8-bit pixels: the vertical sums of the two source rows, then each output
// pixel from its two columns of sums. Plain loops, built for AVX2 and the baseline.
ZAVORO_BILINEAR_CLONES void bilinearRow8(const std::uint8_t* ra, const std::uint8_t* rb, std::uint32_t wa,
                                         std::uint32_t wb, std::uint32_t* sums, std::size_t n,
                                         const Tap* cols, std::size_t width, int spanA, std::uint8_t* d) {
    for (std::size_t i = 0; i < n; ++i)
        sums[i] = ra[i] * wa + rb[i] * wb;
    for (std::size_t x = 0; x < width; ++x, d += 4) {
        const std::uint32_t* pa = sums + (cols[x].a - spanA) * 4;
        const std::uint32_t* pb = sums + (cols[x].b - spanA) * 4;
        const std::uint32_t ca = std::uint32_t(256 - cols[x].w), cb = std::uint32_t(cols[x].w);
        for (int k = 0; k < 4; ++k)
            d[k] = std::uint8_t((pa[k] * ca + pb[k] * cb + 32768) >> 16);
    }
}
} // namespace

template <class P>
void resampleBilinear(const Frame<P>& src, QRectF srcRect, Frame<P>& dst, QRect dstRect, bool mirror,
                      BandPool& pool) {
    using C = typename P::Channel;
    const auto geo = geometry(src, srcRect, dst, dstRect);
    if (!geo) return;
    const auto [clipped, area, sx, sy, minX, maxX, minY, maxY] = *geo;
    srcRect = area;
    auto tap = [](double pos, int lo, int hi) {
        const double f = std::floor(pos);
        const int a = std::clamp(int(f), lo, hi), b = std::clamp(int(f) + 1, lo, hi);
        return Tap{a, b, int(std::lround((pos - f) * 256))};
    };
    std::vector<Tap> cols(std::size_t(clipped.width()));
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
        const int ox = mirror ? dstRect.right() - (x - dstRect.left()) : x;
        cols[std::size_t(x - clipped.left())] =
            tap(srcRect.left() + (ox - dstRect.left() + 0.5) * sx - 0.5, minX, maxX);
    }
    // Vertical first into a row of sums (× 256), then horizontal: the same integers as
    // weighting the four neighbours at once, in loops the compiler vectorises.
    const int spanA =
        cols.empty() ? 0 : std::min_element(cols.begin(), cols.end(), [](const Tap& l, const Tap& r) {
                               return l.a < r.a;
                           })->a;
    const int spanB =
        cols.empty() ? 0 : std::max_element(cols.begin(), cols.end(), [](const Tap& l, const Tap& r) {
                               return l.b < r.b;
                           })->b;
    pool.run(clipped.height(), [&](int y0, int y1) {
        std::vector<std::uint32_t> sums(std::size_t(spanB - spanA + 1) * 4);
        for (int y = clipped.top() + y0; y < clipped.top() + y1; ++y) {
            const Tap r = tap(srcRect.top() + (y - dstRect.top() + 0.5) * sy - 0.5, minY, maxY);
            const C* ra = src.row(r.a) + spanA * 4;
            const C* rb = src.row(r.b) + spanA * 4;
            const std::uint32_t wa = std::uint32_t(256 - r.w), wb = std::uint32_t(r.w);
            C* d = dst.row(y) + clipped.left() * 4;
            if constexpr (sizeof(C) == 1) {
                bilinearRow8(ra, rb, wa, wb, sums.data(), sums.size(), cols.data(), cols.size(), spanA, d);
                continue;
            }
            for (std::size_t i = 0; i < sums.size(); ++i)
                sums[i] = ra[i] * wa + rb[i] * wb;
            for (const Tap& c : cols) {
                const std::uint32_t* pa = sums.data() + (c.a - spanA) * 4;
                const std::uint32_t* pb = sums.data() + (c.b - spanA) * 4;
                const std::uint32_t ca = std::uint32_t(256 - c.w),
                                    cb = std::uint32_t(c.w); // fits: max × 2^16 < 2^32
                for (int k = 0; k < 4; ++k)
                    d[k] = C((pa[k] * ca + pb[k] * cb + 32768) >> 16);
                d += 4;
            }
        }
    });
}

namespace {

// The taps of one output sample: the first source index and its weights (sum 1).
struct Taps {
    int first = 0;
    std::vector<float> w;
};

// All samples' taps in one block: sample i reads `count` sources from first[i] with
// weights w[i * count ...] (zero-padded).
struct TapTable {
    int count = 0;
    std::vector<int> first;
    std::vector<float> w;
};

std::vector<Taps> lanczosTaps(double srcStart, double step, int count, int lo, int hi);

// One pixel's four channels in one register: the same per-lane arithmetic as four floats.
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

Float4 load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// acc[j] = 0 + w[0]·in[0][j] + w[1]·in[1][j] + … for j < n, the taps added in order: the
// vertical pass of a whole row at once. Built for AVX2 as well as the baseline and chosen
// at load time; multiplies and adds stay separate (no fused multiply-add), so both builds
// give every element the same float operations and the same bytes.
typedef float Float8 __attribute__((vector_size(32)));
#if defined(__x86_64__)
#define ZAVORO_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZAVORO_ROW_CLONES
#endif

#if defined(__x86_64__)
// weightedRows' whole blocks for processors with AVX2, straight from registers to the row.
__attribute__((target("avx2"))) std::size_t weightedRowsAvx2(const float* const* in, const float* weight,
                                                             std::size_t taps, float* acc, std::size_t n) {
    std::size_t j = 0;
    for (; j + 32 <= n; j += 32) {
        __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps(), s2 = _mm256_setzero_ps(),
               s3 = _mm256_setzero_ps();
        for (std::size_t k = 0; k < taps; ++k) {
            const __m256 w = _mm256_set1_ps(weight[k]);
            const float* p = in[k] + j;
            s0 = _mm256_add_ps(s0, _mm256_mul_ps(w, _mm256_loadu_ps(p)));
            s1 = _mm256_add_ps(s1, _mm256_mul_ps(w, _mm256_loadu_ps(p + 8)));
            s2 = _mm256_add_ps(s2, _mm256_mul_ps(w, _mm256_loadu_ps(p + 16)));
            s3 = _mm256_add_ps(s3, _mm256_mul_ps(w, _mm256_loadu_ps(p + 24)));
        }
        _mm256_storeu_ps(acc + j, s0);
        _mm256_storeu_ps(acc + j + 8, s1);
        _mm256_storeu_ps(acc + j + 16, s2);
        _mm256_storeu_ps(acc + j + 24, s3);
    }
    return j;
}
#endif

ZAVORO_ROW_CLONES void weightedRows(const float* const* in, const float* weight, std::size_t taps, float* acc,
                                    std::size_t n) {
    std::size_t j = 0;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) j = weightedRowsAvx2(in, weight, taps, acc, n);
#endif
    for (; j + 32 <= n; j += 32) {
        Float8 s[4] = {};
        for (std::size_t k = 0; k < taps; ++k) {
            const float w = weight[k];
            for (int i = 0; i < 4; ++i) {
                Float8 v;
                std::memcpy(&v, in[k] + j + std::size_t(i) * 8, sizeof v);
                s[i] += w * v;
            }
        }
        std::memcpy(acc + j, s, sizeof s);
    }
    for (; j < n; ++j) {
        float s = 0;
        for (std::size_t k = 0; k < taps; ++k)
            s += weight[k] * in[k][j];
        acc[j] = s;
    }
}

// The horizontal pass of one row: out[x] = 0 + w[x][0]·line[first[x]] + w[x][1]·line[first[x] + 1]
// + … per channel, the taps added in order; `first` counts floats into `line`. Four pixels
// are summed at once (independent chains keep the adder busy). Built for AVX2 and the
// baseline like weightedRows, with the same bytes.
#if defined(__x86_64__)
// filterRow's work for processors with AVX2: two pixels per register, each lane with its own
// pixel's taps in the same order, multiplied and added apart as in the plain loop.
__attribute__((target("avx2"))) int filterRowAvx2(const float* line, const int* first, const float* weights,
                                                  int count, int width, float* out) {
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const float* p[4] = {line + first[x], line + first[x + 1], line + first[x + 2], line + first[x + 3]};
        const float* w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = weights + std::size_t(x + i) * std::size_t(count);
        __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps();
        for (int k = 0; k < count; ++k) {
            const __m256 v0 = _mm256_loadu2_m128(p[1] + k * 4, p[0] + k * 4);
            const __m256 v1 = _mm256_loadu2_m128(p[3] + k * 4, p[2] + k * 4);
            const __m256 w0 = _mm256_set_m128(_mm_set1_ps(w[1][k]), _mm_set1_ps(w[0][k]));
            const __m256 w1 = _mm256_set_m128(_mm_set1_ps(w[3][k]), _mm_set1_ps(w[2][k]));
            s0 = _mm256_add_ps(s0, _mm256_mul_ps(w0, v0));
            s1 = _mm256_add_ps(s1, _mm256_mul_ps(w1, v1));
        }
        _mm256_storeu_ps(out + std::size_t(x) * 4, s0);
        _mm256_storeu_ps(out + std::size_t(x) * 4 + 8, s1);
    }
    return x;
}
#endif

ZAVORO_ROW_CLONES void filterRow(const float* line, const int* first, const float* weights, int count,
                                 int width, float* out) {
    int x = 0;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) x = filterRowAvx2(line, first, weights, count, width, out);
#endif
    for (; x + 4 <= width; x += 4) {
        const float* p[4] = {line + first[x], line + first[x + 1], line + first[x + 2], line + first[x + 3]};
        const float* w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = weights + std::size_t(x + i) * std::size_t(count);
        Float4 s[4] = {};
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < 4; ++i)
                s[i] += w[i][k] * load4(p[i] + k * 4);
        std::memcpy(out + std::size_t(x) * 4, s, sizeof s);
    }
    for (; x < width; ++x) {
        Float4 s = {};
        const float* w = weights + std::size_t(x) * std::size_t(count);
        for (int k = 0; k < count; ++k)
            s += w[k] * load4(line + first[x] + k * 4);
        std::memcpy(out + std::size_t(x) * 4, &s, sizeof s);
    }
}

#if defined(__x86_64__)
// storeRow's 8-bit work eight pixels at a time, for processors with AVX2: the same clamps,
// the same truncation of the sums plus one half.
__attribute__((target("avx2"))) int storeRow8Avx2(const float* sums, int width, float maxValue,
                                                  std::uint8_t* d) {
    const __m256 zero = _mm256_setzero_ps(), top = _mm256_set1_ps(maxValue), half = _mm256_set1_ps(0.5f);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m256i v[4]; // pixels 2i and 2i + 1
        for (int i = 0; i < 4; ++i) {
            __m256 s = _mm256_loadu_ps(sums + std::size_t(x + 2 * i) * 4);
            const __m256 a = _mm256_min_ps(_mm256_max_ps(_mm256_permute_ps(s, 0xFF), zero), top);
            s = _mm256_min_ps(_mm256_max_ps(s, zero), a);
            v[i] = _mm256_cvttps_epi32(_mm256_add_ps(s, half));
        }
        // packing works within each half: pixels 0 2 4 6 | 1 3 5 7, put back in order
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packs_epi32(v[0], v[1]), _mm256_packs_epi32(v[2], v[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x * 4), _mm256_permutevar8x32_epi32(bytes, order));
    }
    return x;
}
#endif

// Premultiplied output of a row of sums: alpha clamped to the channel's range, colours to
// [0, alpha], rounded.
template <class C> void storeRow(const float* sums, int width, float maxValue, C* d) {
    const Float4 zero = {0, 0, 0, 0}, top = {maxValue, maxValue, maxValue, maxValue};
    int x = 0;
#if defined(__x86_64__)
    if constexpr (sizeof(C) == 1) {
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (avx2) x = storeRow8Avx2(sums, width, maxValue, d);
    }
#endif
    for (; x < width; ++x) {
        Float4 s = load4(sums + std::size_t(x) * 4);
        Float4 a = __builtin_shuffle(s, Int4{3, 3, 3, 3});
        a = a < zero ? zero : a;
        a = top < a ? top : a;
        s = s < zero ? zero : s;
        s = a < s ? a : s;
        const Int4 v = __builtin_convertvector(s + 0.5f, Int4);
        if constexpr (sizeof(C) == 1) {
#if defined(__SSE2__)
            __m128i packed;
            std::memcpy(&packed, &v, sizeof v);
            packed = _mm_packus_epi16(_mm_packs_epi32(packed, packed), packed); // values lie in 0 … 255
            const int bytes = _mm_cvtsi128_si32(packed);
            std::memcpy(d + x * 4, &bytes, 4);
            continue;
#endif
        }
        for (int c = 0; c < 4; ++c)
            d[x * 4 + c] = C(v[c]);
    }
}

TapTable flatten(const std::vector<Taps>& taps, int lo, int hi) {
    TapTable t;
    for (const Taps& s : taps)
        t.count = std::max(t.count, int(s.w.size()));
    t.count = std::min(t.count, hi - lo + 1);
    t.first.resize(taps.size());
    t.w.assign(taps.size() * std::size_t(t.count), 0.0f);
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const int first = std::min(taps[i].first, hi - t.count + 1);
        t.first[i] = first;
        for (std::size_t k = 0; k < taps[i].w.size(); ++k)
            t.w[i * std::size_t(t.count) + std::size_t(taps[i].first - first) + k] = taps[i].w[k];
    }
    return t;
}

std::vector<Taps> lanczosTaps(double srcStart, double step, int count, int lo, int hi) {
    constexpr double lobes = 3.0;
    const double widen = std::max(step, 1.0), support = lobes * widen;
    auto sinc = [](double x) { return x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x); };
    std::vector<Taps> out(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const double centre = srcStart + (i + 0.5) * step - 0.5;
        const int a = int(std::floor(centre - support)) + 1, b = int(std::floor(centre + support));
        Taps& t = out[std::size_t(i)];
        t.first = a;
        double sum = 0;
        for (int k = a; k <= b; ++k) {
            const double x = (k - centre) / widen;
            const double w = std::abs(x) < lobes ? sinc(x) * sinc(x / lobes) : 0.0;
            t.w.push_back(float(w));
            sum += w;
        }
        for (float& w : t.w)
            w = float(w / sum);
        // clamp the indices into [lo, hi] by folding the weights of outside taps onto the edge
        std::vector<float> folded;
        const int first = std::clamp(a, lo, hi), last = std::clamp(b, lo, hi);
        folded.assign(std::size_t(last - first + 1), 0.0f);
        for (int k = a; k <= b; ++k)
            folded[std::size_t(std::clamp(k, lo, hi) - first)] += t.w[std::size_t(k - a)];
        t.first = first;
        t.w = std::move(folded);
    }
    return out;
}

// The flattened taps of one axis, kept per thread for the last few geometries: a picture that
// holds still (or a camera bubble) is filtered with the same tables frame after frame.
std::shared_ptr<const TapTable> lanczosTable(double srcStart, double step, int count, int lo, int hi) {
    struct Entry {
        double srcStart, step;
        int count, lo, hi;
        std::shared_ptr<const TapTable> table;
    };
    thread_local std::vector<Entry> kept;
    for (const Entry& e : kept)
        if (e.srcStart == srcStart && e.step == step && e.count == count && e.lo == lo && e.hi == hi)
            return e.table;
    if (kept.size() >= 8) kept.erase(kept.begin());
    kept.push_back(
        {srcStart, step, count, lo, hi,
         std::make_shared<const TapTable>(flatten(lanczosTaps(srcStart, step, count, lo, hi), lo, hi))});
    return kept.back().table;
}

} // namespace

template <class P>
void resampleLanczos(const Frame<P>& src, QRectF srcRect, Frame<P>& dst, QRect dstRect, BandPool& pool) {
    using C = typename P::Channel;
    const auto geo = geometry(src, srcRect, dst, dstRect);
    if (!geo) return;
    const auto [clipped, area, sx, sy, minX, maxX, minY, maxY] = *geo;
    srcRect = area;
    const auto colTable = lanczosTable(srcRect.left() + (clipped.left() - dstRect.left()) * sx, sx,
                                       clipped.width(), minX, maxX);
    const auto rowTable =
        lanczosTable(srcRect.top() + (clipped.top() - dstRect.top()) * sy, sy, clipped.height(), minY, maxY);
    const TapTable &cols = *colTable, &rows = *rowTable;
    // Per band, horizontally filtered source rows live in a ring of rows.count slots: the
    // rows one output row reads are consecutive, so they never share a slot, and the first
    // row only grows, so each source row is filtered once per band. A row's values are the
    // same whichever band computes it, so the split never changes the picture.
    const int w = clipped.width();
    const int spanLo = *std::min_element(cols.first.begin(), cols.first.end());
    const int spanHi = *std::max_element(cols.first.begin(), cols.first.end()) + cols.count - 1;
    const std::size_t rowFloats = std::size_t(w) * 4;
    const int ringRows = rows.count;
    std::vector<int> offsets(cols.first.size()); // each column's first tap, in floats into a band's line
    for (std::size_t x = 0; x < offsets.size(); ++x)
        offsets[x] = (cols.first[x] - spanLo) * 4;
    pool.run(clipped.height(), [&](int y0, int y1) {
        std::vector<float> ring(std::size_t(ringRows) * rowFloats),
            line(std::size_t(spanHi - spanLo + 1) * 4);
        std::vector<int> held(std::size_t(ringRows), -1); // the source row in each slot
        auto filtered = [&](int r) -> const float* {
            const std::size_t slot = std::size_t(r % ringRows);
            float* out = ring.data() + slot * rowFloats;
            if (held[slot] == r) return out;
            held[slot] = r;
            const C* in = src.row(r) + spanLo * 4;
            for (std::size_t i = 0; i < line.size(); ++i)
                line[i] = float(in[i]);
            filterRow(line.data(), offsets.data(), cols.w.data(), cols.count, w, out);
            return out;
        };
        std::vector<const float*> in(std::size_t(rows.count));
        std::vector<float> weight(std::size_t(rows.count)), sums(rowFloats);
        for (int y = y0; y < y1; ++y) {
            const float* wt = rows.w.data() + std::size_t(y) * std::size_t(rows.count);
            std::size_t taps = 0;
            for (int k = 0; k < rows.count; ++k) {
                if (wt[k] == 0.0f) continue;
                in[taps] = filtered(rows.first[std::size_t(y)] + k);
                weight[taps++] = wt[k];
            }
            weightedRows(in.data(), weight.data(), taps, sums.data(), rowFloats);
            C* d = dst.row(clipped.top() + y) + clipped.left() * 4;
            const float maxValue = float(P::maxValue);
            storeRow(sums.data(), w, maxValue, d);
        }
    });
}

template void resampleLanczos<Bgra8>(const Frame8&, QRectF, Frame8&, QRect, BandPool&);
template void resampleLanczos<Rgba16>(const Frame16&, QRectF, Frame16&, QRect, BandPool&);

template void resampleBilinear<Bgra8>(const Frame8&, QRectF, Frame8&, QRect, bool, BandPool&);
template void resampleBilinear<Rgba16>(const Frame16&, QRectF, Frame16&, QRect, bool, BandPool&);

} // namespace zavoro::platform::raster
