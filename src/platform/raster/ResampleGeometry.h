#pragma once
// Internal to the resamplers: what every filter needs of its rectangles.

#include "platform/raster/RasterFrame.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

#include <optional>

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

} // namespace zavoro::platform::raster::resampling
