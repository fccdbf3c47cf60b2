#include "platform/raster/Resample.h"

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

namespace zavoro::raster {

namespace {
// What both filters need: the destination clipped to its frame, the source rectangle
// within its frame, the scale, and the source pixels the rectangle touches.
struct Geometry {
    QRect clipped;
    QRectF src;
    double sx = 1, sy = 1;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
};
template <class P>
std::optional<Geometry> geometry(const Frame<P>& src, QRectF srcRect, const Frame<P>& dst, QRect dstRect) {
    Geometry g;
    g.clipped = dstRect & dst.rect();
    g.src = srcRect & QRectF(src.rect());
    if (g.clipped.isEmpty() || g.src.isEmpty() || src.isNull()) return std::nullopt;
    g.sx = g.src.width() / dstRect.width();
    g.sy = g.src.height() / dstRect.height();
    g.minX = int(std::floor(g.src.left()));
    g.maxX = std::min(int(std::ceil(g.src.right())) - 1, src.width() - 1);
    g.minY = int(std::floor(g.src.top()));
    g.maxY = std::min(int(std::ceil(g.src.bottom())) - 1, src.height() - 1);
    return g;
}
} // namespace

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

namespace {

// The fixed-point form of one axis' Lanczos taps for opaque 8-bit pictures: each sample's
// weights in 14 fractional bits, rounded and summing to exactly 1 << 14 (the remainder on
// its largest weight), so a flat colour stays that colour.
constexpr int tapBits = 14, rowBits = 6; // rows between the passes keep 6 fractional bits

struct FixedTable {
    int count = 0; // taps per sample, a multiple of 4 (zero-padded)
    std::vector<int> first;
    std::vector<std::int16_t> w;    // sample i: w[i * count ...]
    std::vector<std::int16_t> wide; // horizontal use: per pair of samples and 4 taps, two
                                    // registers of [a(k), a(k + 1)] × 4, [b(k), b(k + 1)] × 4
};

// sinc(x)·sinc(x / 3) for 0 ≤ x, from a table of 4096 steps per unit, interpolated (within
// 1e-7 of the formula: far below the weights' 14 bits).
double lanczosKernel(double x) {
    constexpr int steps = 4096, lobes = 3;
    static const std::vector<double> table = [] {
        auto sinc = [](double v) { return v == 0 ? 1.0 : std::sin(M_PI * v) / (M_PI * v); };
        std::vector<double> t(lobes * steps + 2, 0.0);
        for (int i = 0; i < lobes * steps; ++i)
            t[std::size_t(i)] = sinc(double(i) / steps) * sinc(double(i) / steps / lobes);
        return t;
    }();
    if (x >= lobes) return 0;
    const double at = x * steps;
    const int i = int(at);
    const double f = at - i;
    return table[std::size_t(i)] + f * (table[std::size_t(i) + 1] - table[std::size_t(i)]);
}

// The taps as lanczosTaps and flatten make them, in double precision straight into fixed point.
FixedTable fixedTable(double srcStart, double step, int count, int lo, int hi, int padTo) {
    constexpr double lobes = 3.0;
    const double widen = std::max(step, 1.0), support = lobes * widen;
    const int most = int(std::floor(2 * support)) + 2; // taps of one sample, at most
    const std::size_t n = std::size_t(std::max(count, 0));
    std::vector<double> folded(n * std::size_t(most), 0.0), w(std::size_t(most), 0.0);
    std::vector<int> firsts(n);
    int taps = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double centre = srcStart + (double(i) + 0.5) * step - 0.5;
        const int a = int(std::floor(centre - support)) + 1, b = int(std::floor(centre + support));
        double sum = 0;
        for (int k = a; k <= b; ++k) {
            const double v = lanczosKernel(std::abs(k - centre) / widen);
            w[std::size_t(k - a)] = v;
            sum += v;
        }
        // indices clamped into [lo, hi]: outside taps' weights fold onto the edge
        const int first = std::clamp(a, lo, hi), last = std::clamp(b, lo, hi);
        double* f = folded.data() + i * std::size_t(most);
        for (int k = a; k <= b; ++k)
            f[std::clamp(k, lo, hi) - first] += w[std::size_t(k - a)] / sum;
        firsts[i] = first;
        taps = std::max(taps, last - first + 1);
    }
    taps = std::min(taps, hi - lo + 1);
    FixedTable t;
    t.count = (taps + 3) & ~3;
    const std::size_t padded = (n + std::size_t(padTo) - 1) / std::size_t(padTo) * std::size_t(padTo);
    t.first.resize(padded);
    t.w.assign(padded * std::size_t(t.count), 0);
    for (std::size_t i = 0; i < n; ++i) {
        // a sample near the end starts earlier so that its taps stay within [lo, hi]
        const int first = std::min(firsts[i], hi - taps + 1), shift = firsts[i] - first;
        t.first[i] = first;
        std::int16_t* q = t.w.data() + i * std::size_t(t.count);
        const double* f = folded.data() + i * std::size_t(most);
        int total = 0, largest = shift;
        for (int k = 0; k + shift < taps; ++k) {
            q[k + shift] = std::int16_t(std::lround(f[k] * (1 << tapBits)));
            total += q[k + shift];
            if (std::abs(q[k + shift]) > std::abs(q[largest])) largest = k + shift;
        }
        q[largest] = std::int16_t(q[largest] + (1 << tapBits) - total);
    }
    for (std::size_t i = n; i < padded; ++i)
        t.first[i] = n ? t.first[n - 1] : lo;
    if (padTo % 2 == 0) {
        t.wide.resize(padded / 2 * std::size_t(t.count) * 16);
        std::int16_t* o = t.wide.data();
        for (std::size_t i = 0; i < padded; i += 2)
            for (int k = 0; k < t.count; k += 4)
                for (int half = 0; half < 2; ++half, o += 16)
                    for (int s = 0; s < 2; ++s)
                        for (int c = 0; c < 4; ++c) {
                            const std::int16_t* q = t.w.data() + (i + std::size_t(s)) * std::size_t(t.count);
                            o[s * 8 + c * 2] = q[k + 2 * half];
                            o[s * 8 + c * 2 + 1] = q[k + 2 * half + 1];
                        }
    }
    return t;
}

// Kept per thread like lanczosTable's tables; `padTo` rounds the sample count up (the
// horizontal pass works four samples at a time).
std::shared_ptr<const FixedTable> fixedLanczosTable(double srcStart, double step, int count, int lo, int hi,
                                                    int padTo) {
    struct Entry {
        double srcStart, step;
        int count, lo, hi, padTo;
        std::shared_ptr<const FixedTable> table;
    };
    thread_local std::vector<Entry> kept;
    for (const Entry& e : kept)
        if (e.srcStart == srcStart && e.step == step && e.count == count && e.lo == lo && e.hi == hi &&
            e.padTo == padTo)
            return e.table;
    if (kept.size() >= 8) kept.erase(kept.begin());
    kept.push_back({srcStart, step, count, lo, hi, padTo,
                    std::make_shared<const FixedTable>(fixedTable(srcStart, step, count, lo, hi, padTo))});
    return kept.back().table;
}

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
// fixedColumns' work for processors with AVX2, sixteen or eight pixels at a time; returns
// where it stopped.
__attribute__((target("avx2"))) std::size_t fixedColumnsAvx2(const std::int16_t* const* in,
                                                             const std::int16_t* weight, std::size_t taps,
                                                             std::size_t j, std::size_t n, std::uint8_t* d) {
    const __m256i round = _mm256_set1_epi16(1 << (sumBits - 1));
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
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

// The vertical pass into 8-bit pixels, values [from, n) of a row: the rounded products of the
// taps summed, rounded, clamped to 0 … 255; alpha comes out opaque. `from` is a multiple of 32.
void fixedColumns(const std::int16_t* const* in, const std::int16_t* weight, std::size_t taps,
                  std::size_t from, std::size_t n, std::uint8_t* d) {
    std::size_t j = from;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) j = fixedColumnsAvx2(in, weight, taps, j, n, d);
#endif
    for (; j < n; ++j) {
        if (j % 4 == 3) {
            d[j] = 255;
            continue;
        }
        std::int16_t s = 1 << (sumBits - 1);
        for (std::size_t k = 0; k < taps; ++k)
            s = std::int16_t(s + scaled(in[k][j], weight[k]));
        d[j] = std::uint8_t(std::clamp(s >> sumBits, 0, 255));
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
        const std::size_t perRow = std::size_t(rows.count);
        std::vector<const std::int16_t*> in(std::size_t(group) * perRow);
        std::vector<std::int16_t> weight(std::size_t(group) * perRow);
        std::vector<std::size_t> taps(std::size_t(group), 0);
        const std::size_t n = std::size_t(w) * 4;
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
                    fixedColumns(in.data() + std::size_t(g) * perRow, weight.data() + std::size_t(g) * perRow,
                                 taps[std::size_t(g)], j, std::min(n, j + strip),
                                 dst.row(clipped.top() + y + g) + clipped.left() * 4);
        }
    });
}

template void resampleLanczos<Bgra8>(const Frame8&, QRectF, Frame8&, QRect, BandPool&);
template void resampleLanczos<Rgba16>(const Frame16&, QRectF, Frame16&, QRect, BandPool&);

template void resampleBilinear<Bgra8>(const Frame8&, QRectF, Frame8&, QRect, bool, BandPool&);
template void resampleBilinear<Rgba16>(const Frame16&, QRectF, Frame16&, QRect, bool, BandPool&);

} // namespace zavoro::raster
