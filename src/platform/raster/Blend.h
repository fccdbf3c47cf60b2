#pragma once
// Blend kernels on premultiplied frames, in integer arithmetic with exact rounding. Each
// output pixel depends on its inputs alone, so any band split gives the same bytes.
// Rectangles are clipped to the frames; `at` places the source's top-left corner.

#include "platform/raster/BandPool.h"
#include "platform/raster/RasterFrame.h"

#include <QColor>
#include <QPoint>

namespace zavoro::platform::raster {

// A colour with straight (not premultiplied) components from 0 to 1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    static Rgba fromQColor(const QColor& c) { return {c.redF(), c.greenF(), c.blueF(), c.alphaF()}; }
    bool operator==(const Rgba&) const = default;
};

// The whole `rect` set to `color` (premultiplied; replaces what was there).
template <class P> void fill(Frame<P>& dst, QRect rect, Rgba color, BandPool& pool = BandPool::shared());
// `color` drawn over what `rect` holds.
template <class P> void fillOver(Frame<P>& dst, QRect rect, Rgba color, BandPool& pool = BandPool::shared());
// `src` over `dst` at `opacity` (0 to 1), only inside `clip` (in dst coordinates).
template <class P>
void over(Frame<P>& dst, const Frame<P>& src, QPoint at, double opacity = 1.0, QRect clip = QRect(),
          BandPool& pool = BandPool::shared());
// `src` over `dst` through a coverage mask laid over the source (mask size = src size).
template <class P>
void overMasked(Frame<P>& dst, const Frame<P>& src, QPoint at, const Mask& mask, double opacity = 1.0,
                QRect clip = QRect(), BandPool& pool = BandPool::shared());
// dst = dst + (src - dst) × mask: `src` replaces `dst` where the mask covers it.
template <class P>
void lerpMasked(Frame<P>& dst, const Frame<P>& src, QPoint at, const Mask& mask, QRect clip = QRect(),
                BandPool& pool = BandPool::shared());
// `color` at `opacity` over `dst` through `mask` placed at `at`.
template <class P>
void fillMasked(Frame<P>& dst, const Mask& mask, QPoint at, Rgba color, double opacity = 1.0,
                QRect clip = QRect(), BandPool& pool = BandPool::shared());

// fillMasked everywhere but `hole` (dst coordinates): a shadow under an opaque picture
// that will cover its middle anyway.
template <class P>
void fillMaskedAround(Frame<P>& dst, const Mask& mask, QPoint at, Rgba color, double opacity, QRect hole,
                      BandPool& pool = BandPool::shared());

} // namespace zavoro::platform::raster
