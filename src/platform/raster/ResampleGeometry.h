#pragma once
// Internal to the resamplers: what every filter needs of its rectangles.

#include "platform/raster/RasterFrame.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zavoro::platform::raster::resampling {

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

// The fixed-point form of one axis' Lanczos taps for opaque 8-bit pictures: each sample's
// weights in 14 fractional bits, rounded and summing to exactly 1 << 14 (the remainder on
// its largest weight), so a flat colour stays that colour.
constexpr int tapBits = 14, rowBits = 6; // rows between the passes keep 6 fractional bits

// An allocator whose resize leaves new elements unset, for buffers written whole right after.
template <class T> struct UnsetAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UnsetAllocator<U>; };
    UnsetAllocator() = default;
    template <class U> UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T> using UnsetVector = std::vector<T, UnsetAllocator<T>>;

struct FixedTable {
    int count = 0; // taps per sample, a multiple of 4 (zero-padded)
    UnsetVector<int> first;
    UnsetVector<std::int16_t> w;    // sample i: w[i * count ...]
    UnsetVector<std::int16_t> wide; // horizontal use: per pair of samples and 4 taps, two
                                    // registers of [a(k), a(k + 1)] × 4, [b(k), b(k + 1)] × 4
};

// The taps of `count` samples from `srcStart` on, `step` apart, reading sources lo … hi;
// `padTo` rounds the sample count up (the horizontal pass works four samples at a time).
// With `reusePhases`, a sample whose centre lies at the same fraction of a pixel as an earlier
// one's, both away from the edges, takes that sample's weights instead of working them out
// again: the same operations on the same numbers, so the same table.
FixedTable fixedTable(double srcStart, double step, int count, int lo, int hi, int padTo,
                      bool reusePhases = true);

// fixedTable's tables, the last few kept for every thread to share: a picture that holds still
// (or the camera bubble) is filtered with the same tables frame after frame, on whichever
// thread composes the frame.
std::shared_ptr<const FixedTable> fixedLanczosTable(double srcStart, double step, int count, int lo, int hi,
                                                    int padTo);

} // namespace zavoro::platform::raster::resampling
