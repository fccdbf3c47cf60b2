#pragma once
// Bilinear scaling of a 32-bit picture onto the whole of another, into the target's own
// memory. Weights are of 256 with rounding, so a plain colour stays exactly that colour.
// For showing frames at the size they are drawn on screen, where a frame is grown or shrunk
// by at most half (beyond that bilinear skips source pixels: scale by area instead).

#include <QImage>

namespace zavoro::platform::raster {

// True when `scaleInto` takes `src` onto a picture of `size`: 32-bit pixels of four 8-bit
// channels (RGB32, ARGB32, ARGB32_Premultiplied), at least 2 × 2 pixels, and `size` at least
// half of `src` each way.
bool scalesInto(const QImage& src, QSize size);
// `src` stretched over all of `dst` (of the same format; `scalesInto(src, dst.size())`).
void scaleInto(const QImage& src, QImage& dst);

} // namespace zavoro::platform::raster
