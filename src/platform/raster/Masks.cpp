/*
 * Builds coverage masks by measuring a distance at each pixel centre and turning it into a value
 * from 0 to 255. The shape functions start from a zeroed mask, so degenerate geometry can return
 * early with nothing covered. Rings subtract one rounded rectangle from another, while shadows
 * blur one and stretch it. Finished masks can be kept by string key in a mutex-guarded cache.
 */
#include "platform/raster/Masks.h"

#include "platform/raster/Gaussian.h"

#include <algorithm>
#include <cmath>

namespace zavoro::platform::raster {

namespace {

// Negative sizes become zero, giving an empty mask whose pixel loops never run.
std::shared_ptr<Mask> blank(QSize size) {
    auto m = std::make_shared<Mask>();
    m->width = std::max(size.width(), 0);
    m->height = std::max(size.height(), 0);
    m->data.assign(std::size_t(m->width) * std::size_t(m->height), 0);
    return m;
}

// The ramp is centred on the edge: with a feather of 1, distance -0.5 gives 255, 0 gives 128 and
// 0.5 gives 0.
std::uint8_t coverage(double distance, double feather) { // distance < 0 inside
    const double c = std::clamp(0.5 - distance / std::max(feather, 1.0), 0.0, 1.0);
    return std::uint8_t(std::lround(c * 255.0));
}

// Signed distance from (px, py) to a rounded rectangle centred at (cx, cy).
double roundedRectDistance(double px, double py, double cx, double cy, double hw, double hh, double r) {
    // qx and qy tell how far the point lies beyond the box of corner centres. Past it on both axes
    // the distance is to a corner arc, otherwise to the nearest side. At the centre of a 20 × 20
    // square with r = 3 both are -7, giving -7 - 3 = -10.
    const double qx = std::abs(px - cx) - (hw - r), qy = std::abs(py - cy) - (hh - r);
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

} // namespace

MaskPtr roundedRectMask(QSize size, QRectF rect, double radius, double feather) {
    auto m = blank(size);
    rect = rect.normalized();
    const double hw = rect.width() / 2, hh = rect.height() / 2;
    const double r = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, std::min(hw, hh));
    const double cx = rect.center().x(), cy = rect.center().y();
    for (int y = 0; y < m->height; ++y) {
        std::uint8_t* row = m->row(y);
        for (int x = 0; x < m->width; ++x)
            row[x] = coverage(roundedRectDistance(x + 0.5, y + 0.5, cx, cy, hw, hh, r), feather);
    }
    return m;
}

MaskPtr roundedRingMask(QSize size, QRectF rect, double radius, double width) {
    // Dropping const is allowed because roundedRectMask has just allocated this mask as non-const
    // and nobody else holds it.
    auto outer = std::const_pointer_cast<Mask>(roundedRectMask(size, rect, radius));
    if (!(width > 0)) return outer;
    // Taking the width off the radius keeps both arcs on the same centres: radius 8 and width 3
    // give an inner radius of 5.
    const auto inner =
        roundedRectMask(size, rect.adjusted(width, width, -width, -width), std::max(radius - width, 0.0));
    for (std::size_t i = 0; i < outer->data.size(); ++i)
        outer->data[i] = std::uint8_t(std::max(0, int(outer->data[i]) - int(inner->data[i])));
    return outer;
}

MaskPtr ellipseMask(QSize size, QRectF rect, double softEdge) {
    auto m = blank(size);
    rect = rect.normalized();
    const double a = rect.width() / 2, b = rect.height() / 2;
    if (a <= 0 || b <= 0) return m;
    const double cx = rect.center().x(), cy = rect.center().y(), k = std::min(a, b);
    for (int y = 0; y < m->height; ++y) {
        std::uint8_t* row = m->row(y);
        for (int x = 0; x < m->width; ++x) {
            const double dx = (x + 0.5 - cx) / a, dy = (y + 0.5 - cy) / b;
            // distance scaled by the shorter semi-axis: exact for circles
            row[x] = coverage((std::sqrt(dx * dx + dy * dy) - 1.0) * k, softEdge);
        }
    }
    return m;
}

MaskPtr radialMask(QSize size, QPointF center, double radius) {
    auto m = blank(size);
    if (!(radius > 0)) return m;
    for (int y = 0; y < m->height; ++y) {
        std::uint8_t* row = m->row(y);
        for (int x = 0; x < m->width; ++x) {
            const double d = std::hypot(x + 0.5 - center.x(), y + 0.5 - center.y());
            row[x] = std::uint8_t(std::lround(std::clamp(1.0 - d / radius, 0.0, 1.0) * 255.0));
        }
    }
    return m;
}

int shadowPadding(double sigma) {
    return sigma > 0 && std::isfinite(sigma) ? int(std::ceil(3.0 * std::min(sigma, 1000.0))) + 1 : 0;
}

MaskPtr shadowMask(QSize rectSize, double radius, double sigma) {
    const int pad = shadowPadding(sigma);
    const int w = rectSize.width(), h = rectSize.height();
    const QSize full(w + 2 * pad, h + 2 * pad);
    if (w <= 0 || h <= 0) return blank(full);
    radius = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, std::min(w, h) / 2.0);
    // The corner reach: beyond it from every edge the blurred mask is constant along the side.
    const int c = int(std::ceil(radius)) + 2 * pad + 1;
    // Sides this short leave no constant middle to stretch, so the whole mask is blurred instead.
    if (w <= 2 * c || h <= 2 * c) {
        auto m = std::const_pointer_cast<Mask>(roundedRectMask(full, QRectF(pad, pad, w, h), radius));
        gaussianBlur(*m, QRect(0, 0, full.width(), full.height()), sigma);
        return m;
    }
    // A small template with the same corners, blurred, then stretched along the sides.
    const int tw = 2 * c + 1 + 2 * pad;
    auto t = std::const_pointer_cast<Mask>(
        roundedRectMask(QSize(tw, tw), QRectF(pad, pad, 2 * c + 1, 2 * c + 1), radius));
    gaussianBlur(*t, QRect(0, 0, tw, tw), sigma);
    auto m = blank(full);
    const int mid = pad + c; // the template's constant middle row and column
    // With radius 10 and sigma 4, pad is 13, c 37, tw 101 and mid 50. A side of 300 makes n 326:
    // positions 0 to 49 copy the template's start, 276 to 325 its columns 51 to 100, and those
    // between repeat 50.
    auto source = [&](int v, int n) { return v < mid ? v : (v >= n - mid ? v - (n - tw) : mid); };
    for (int y = 0; y < full.height(); ++y) {
        const std::uint8_t* in = t->row(source(y, full.height()));
        std::uint8_t* out = m->row(y);
        for (int x = 0; x < full.width(); ++x)
            out[x] = in[source(x, full.width())];
    }
    return m;
}

MaskPtr MaskCache::get(const QString& key, const std::function<MaskPtr()>& make) {
    {
        std::lock_guard g(lock_);
        auto it = masks_.find(key);
        if (it != masks_.end()) return it->second;
    }
    // Two threads missing the same key may both build it; emplace keeps the first entry and the
    // later caller still gets its own mask.
    MaskPtr m = make();
    std::lock_guard g(lock_);
    // Masks already handed out survive the clearing, since callers share ownership.
    if (int(masks_.size()) >= capacity_) masks_.clear();
    masks_.emplace(key, m);
    return m;
}

int MaskCache::size() const {
    std::lock_guard g(lock_);
    return int(masks_.size());
}

void MaskCache::clear() {
    std::lock_guard g(lock_);
    masks_.clear();
}

} // namespace zavoro::platform::raster
