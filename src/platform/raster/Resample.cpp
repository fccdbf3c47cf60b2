#include "platform/raster/Resample.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <vector>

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

template <class P>
void resampleBilinear(const Frame<P>& src, QRectF srcRect, Frame<P>& dst, QRect dstRect, bool mirror, BandPool& pool) {
    using C = typename P::Channel;
    const auto geo = geometry(src, srcRect, dst, dstRect);
    if (!geo) return;
    const auto [clipped, area, sx, sy, minX, maxX, minY, maxY] = *geo;
    srcRect = area;
    // Per output column: the two source columns and the weight of the second (of 256).
    struct Tap {
        int a, b, w;
    };
    auto tap = [](double pos, int lo, int hi) {
        const double f = std::floor(pos);
        const int a = std::clamp(int(f), lo, hi), b = std::clamp(int(f) + 1, lo, hi);
        return Tap{a, b, int(std::lround((pos - f) * 256))};
    };
    std::vector<Tap> cols(std::size_t(clipped.width()));
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
        const int ox = mirror ? dstRect.right() - (x - dstRect.left()) : x;
        cols[std::size_t(x - clipped.left())] = tap(srcRect.left() + (ox - dstRect.left() + 0.5) * sx - 0.5, minX, maxX);
    }
    // Vertical first into a row of sums (× 256), then horizontal: the same integers as
    // weighting the four neighbours at once, in loops the compiler vectorises.
    const int spanA = cols.empty() ? 0 : std::min_element(cols.begin(), cols.end(), [](const Tap& l, const Tap& r) { return l.a < r.a; })->a;
    const int spanB = cols.empty() ? 0 : std::max_element(cols.begin(), cols.end(), [](const Tap& l, const Tap& r) { return l.b < r.b; })->b;
    pool.run(clipped.height(), [&](int y0, int y1) {
        std::vector<std::uint32_t> sums(std::size_t(spanB - spanA + 1) * 4);
        for (int y = clipped.top() + y0; y < clipped.top() + y1; ++y) {
            const Tap r = tap(srcRect.top() + (y - dstRect.top() + 0.5) * sy - 0.5, minY, maxY);
            const C* ra = src.row(r.a) + spanA * 4;
            const C* rb = src.row(r.b) + spanA * 4;
            const std::uint32_t wa = std::uint32_t(256 - r.w), wb = std::uint32_t(r.w);
            for (std::size_t i = 0; i < sums.size(); ++i) sums[i] = ra[i] * wa + rb[i] * wb;
            C* d = dst.row(y) + clipped.left() * 4;
            for (const Tap& c : cols) {
                const std::uint32_t* pa = sums.data() + (c.a - spanA) * 4;
                const std::uint32_t* pb = sums.data() + (c.b - spanA) * 4;
                const std::uint32_t ca = std::uint32_t(256 - c.w), cb = std::uint32_t(c.w); // fits: max × 2^16 < 2^32
                for (int k = 0; k < 4; ++k) d[k] = C((pa[k] * ca + pb[k] * cb + 32768) >> 16);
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

TapTable flatten(const std::vector<Taps>& taps, int lo, int hi) {
    TapTable t;
    for (const Taps& s : taps) t.count = std::max(t.count, int(s.w.size()));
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
        for (float& w : t.w) w = float(w / sum);
        // clamp the indices into [lo, hi] by folding the weights of outside taps onto the edge
        std::vector<float> folded;
        const int first = std::clamp(a, lo, hi), last = std::clamp(b, lo, hi);
        folded.assign(std::size_t(last - first + 1), 0.0f);
        for (int k = a; k <= b; ++k) folded[std::size_t(std::clamp(k, lo, hi) - first)] += t.w[std::size_t(k - a)];
        t.first = first;
        t.w = std::move(folded);
    }
    return out;
}

} // namespace

template <class P>
void resampleLanczos(const Frame<P>& src, QRectF srcRect, Frame<P>& dst, QRect dstRect, BandPool& pool) {
    using C = typename P::Channel;
    const auto geo = geometry(src, srcRect, dst, dstRect);
    if (!geo) return;
    const auto [clipped, area, sx, sy, minX, maxX, minY, maxY] = *geo;
    srcRect = area;
    const TapTable cols = flatten(lanczosTaps(srcRect.left() + (clipped.left() - dstRect.left()) * sx, sx, clipped.width(), minX, maxX), minX, maxX);
    const TapTable rows = flatten(lanczosTaps(srcRect.top() + (clipped.top() - dstRect.top()) * sy, sy, clipped.height(), minY, maxY), minY, maxY);
    // horizontal pass over every source row the vertical taps touch
    const int rowLo = *std::min_element(rows.first.begin(), rows.first.end());
    const int rowHi = *std::max_element(rows.first.begin(), rows.first.end()) + rows.count - 1;
    const int w = clipped.width();
    std::vector<float> mid(std::size_t(rowHi - rowLo + 1) * std::size_t(w) * 4);
    pool.run(rowHi - rowLo + 1, [&](int r0, int r1) {
        for (int r = r0; r < r1; ++r) {
            const C* in = src.row(rowLo + r);
            float* out = mid.data() + std::size_t(r) * std::size_t(w) * 4;
            for (int x = 0; x < w; ++x) {
                const float* wt = cols.w.data() + std::size_t(x) * std::size_t(cols.count);
                const C* p = in + cols.first[std::size_t(x)] * 4;
                float a0 = 0, a1 = 0, a2 = 0, a3 = 0;
                for (int k = 0; k < cols.count; ++k, p += 4) {
                    a0 += wt[k] * float(p[0]);
                    a1 += wt[k] * float(p[1]);
                    a2 += wt[k] * float(p[2]);
                    a3 += wt[k] * float(p[3]);
                }
                out[x * 4] = a0, out[x * 4 + 1] = a1, out[x * 4 + 2] = a2, out[x * 4 + 3] = a3;
            }
        }
    });
    pool.run(clipped.height(), [&](int y0, int y1) {
        std::vector<float> acc(std::size_t(w) * 4);
        for (int y = y0; y < y1; ++y) {
            const float* wt = rows.w.data() + std::size_t(y) * std::size_t(rows.count);
            std::fill(acc.begin(), acc.end(), 0.0f);
            for (int k = 0; k < rows.count; ++k) {
                if (wt[k] == 0.0f) continue;
                const float* in = mid.data() + std::size_t(rows.first[std::size_t(y)] + k - rowLo) * std::size_t(w) * 4;
                const float wk = wt[k];
                for (std::size_t i = 0; i < acc.size(); ++i) acc[i] += wk * in[i];
            }
            C* d = dst.row(clipped.top() + y) + clipped.left() * 4;
            for (int x = 0; x < w; ++x) {
                const float a = std::clamp(acc[std::size_t(x) * 4 + 3], 0.0f, float(P::maxValue));
                for (int c = 0; c < 3; ++c) d[x * 4 + c] = C(std::clamp(acc[std::size_t(x) * 4 + std::size_t(c)], 0.0f, a) + 0.5f);
                d[x * 4 + 3] = C(a + 0.5f);
            }
        }
    });
}

template void resampleLanczos<Bgra8>(const Frame8&, QRectF, Frame8&, QRect, BandPool&);
template void resampleLanczos<Rgba16>(const Frame16&, QRectF, Frame16&, QRect, BandPool&);

template void resampleBilinear<Bgra8>(const Frame8&, QRectF, Frame8&, QRect, bool, BandPool&);
template void resampleBilinear<Rgba16>(const Frame16&, QRectF, Frame16&, QRect, bool, BandPool&);

} // namespace zavoro::raster
