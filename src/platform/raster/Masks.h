#pragma once
// Analytic coverage masks, antialiased from exact distances at pixel centres: rounded
// rectangles, ellipses and circles with a soft edge, and the blurred rounded rectangle of
// a drop shadow (nine-slice: only the corners are blurred, the sides are stretched).
// Geometry is in mask pixels with a top-left origin. Masks are immutable once made and are
// shared through MaskCache.

#include "platform/raster/RasterFrame.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace zavoro::platform::raster {

using MaskPtr = std::shared_ptr<const Mask>;

// `rect` with corners of `radius` (clamped to half the shorter side), the edge ramping
// over `feather` pixels (at least one, for antialiasing).
MaskPtr roundedRectMask(QSize size, QRectF rect, double radius, double feather = 1.0);
// The band of `width` pixels just inside the edge of a rounded rectangle: a border.
MaskPtr roundedRingMask(QSize size, QRectF rect, double radius, double width);
// The ellipse inscribed in `rect` (a circle when square), with a soft edge of `softEdge` pixels.
MaskPtr ellipseMask(QSize size, QRectF rect, double softEdge = 1.0);
// A radial ramp: full at `center`, falling linearly to nothing at `radius`.
MaskPtr radialMask(QSize size, QPointF center, double radius);
// A rounded rectangle of `rectSize` blurred by `sigma`, on a mask padded by 3σ on every side
// (so the shadow's rectangle starts at (pad, pad), pad = shadowPadding(sigma)).
MaskPtr shadowMask(QSize rectSize, double radius, double sigma);
int shadowPadding(double sigma);

// Masks by a key made of the inputs that shape them, bounded by an entry count and emptied
// whole when full. Thread-safe; `make` runs outside the lock.
class MaskCache {
public:
    explicit MaskCache(int capacity = 64) : capacity_(capacity) {}
    MaskPtr get(const QString& key, const std::function<MaskPtr()>& make);
    int size() const;
    void clear();

private:
    mutable std::mutex lock_;
    std::map<QString, MaskPtr> masks_;
    int capacity_;
};

} // namespace zavoro::platform::raster
