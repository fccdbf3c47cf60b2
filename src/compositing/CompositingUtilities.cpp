/*
 * Makes the canvases, colour matrices and rectangles that a composed frame is built from. Drawing
 * functions turn sizes given as doubles into bounded pixel sides, take a frame from the shared
 * pool and paint into it. Colour settings are folded into a single matrix, so the pixels are
 * visited once however many settings have moved. The crop and face helpers only compute rectangles
 * and touch no pixels. Beyond the frame pool, the lasting state is in the blur-kernel caches,
 * which take their own lock on each call.
 */
#include "compositing/CompositingUtilities.h"

#include "platform/raster/Blend.h"
#include "platform/raster/Gaussian.h"
#include "platform/raster/PainterBridge.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zavoro::compositing {

std::int64_t truncatedInt64(double v) {
    if (std::isnan(v)) return 0;
    // Casting an out-of-range double to an integer is undefined in C++, so both ends are tested
    // before the cast. The largest 64-bit integer has no exact double and would round up to 2^63,
    // hence the bound just below it.
    constexpr double hi = 9223372036854774784.0; // the largest double below 2^63
    if (v >= hi) return std::numeric_limits<std::int64_t>::max();
    if (v <= -hi) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

int bitmapSide(double v) {
    // NaN would pass through clamp unchanged and make the cast undefined. Infinity is handled by
    // the clamp: it gives 16384.
    if (std::isnan(v)) return 1;
    return int(std::clamp(std::ceil(v), 1.0, 16384.0));
}

platform::raster::Rgba toRgba(const timeline::Color& c) {
    return {c.red, c.green, c.blue, c.alpha};
}

platform::raster::Frame8 makeSolidColorImage(const timeline::Color& color, double width, double height) {
    platform::raster::Frame8 f =
        platform::raster::FramePool::shared().frame8(bitmapSide(width), bitmapSide(height), false);
    platform::raster::fill(f, f.rect(), toRgba(color));
    return f;
}

platform::raster::Frame8 makeGradientImage(const std::vector<timeline::Color>& colors, double width,
                                           double height) {
    if (colors.size() < 2)
        return makeSolidColorImage(colors.empty() ? timeline::Color::black() : colors.front(), width, height);
    platform::raster::Frame8 f =
        platform::raster::FramePool::shared().frame8(bitmapSide(width), bitmapSide(height), false);
    platform::raster::verticalGradient(f, f.rect(), toRgba(colors[0]), toRgba(colors[1]));
    return f;
}

double overReference(double canvasWidth, double canvasHeight) {
    // Using the short side makes orientation irrelevant: 1920 × 1080 and 1080 × 1920 both give 1,
    // and 1280 × 720 gives about 0.667. An unusable side gives 1, so lengths stay as stored.
    const double shortSide = std::min(canvasWidth, canvasHeight);
    return std::isfinite(shortSide) && shortSide > 0 ? shortSide / referenceShortSide : 1.0;
}

std::optional<platform::raster::Frame8> renderShapeImage(const timeline::ShapeClipData& shape,
                                                         double canvasWidth, double canvasHeight,
                                                         double scale) {
    // Checked here because the centre below uses the raw canvas sizes, not the bounded pixel
    // sides.
    if (!std::isfinite(canvasWidth) || !std::isfinite(canvasHeight)) return std::nullopt;
    if (!std::isfinite(scale) || !(scale > 0)) scale = 1.0;
    platform::raster::Frame8 f =
        platform::raster::FramePool::shared().frame8(bitmapSide(canvasWidth), bitmapSide(canvasHeight));
    if (f.isNull()) return std::nullopt;
    // The painter writes through this view into the pixels of f, which is what gets returned.
    QImage view = platform::raster::painterImage(f);
    QPainter p(&view);
    p.setRenderHint(QPainter::Antialiasing);
    // Centre in top-left pixels; a positive rotation turns counter-clockwise on screen.
    const QPointF c(canvasWidth * shape.position.x, canvasHeight * shape.position.y);
    // Moves the pivot to the shape's centre, turns, and moves back, so the drawing below can use
    // plain unrotated canvas coordinates. QPainter turns clockwise for positive angles, hence the
    // minus sign.
    p.translate(c);
    p.rotate(-shape.rotation);
    p.translate(-c);
    // The alpha of both fill and stroke comes from the shape's opacity, held within 0 to 1; the
    // alpha stored in the colour is not read.
    auto colour = [&](const timeline::Color& k) {
        return QColor::fromRgbF(float(k.red), float(k.green), float(k.blue),
                                float(std::clamp(shape.opacity, 0.0, 1.0)));
    };
    const QColor fill = colour(shape.fillColor), stroke = colour(shape.strokeColor);
    // Line width and sides never fall below one pixel, so a shape stays visible on a small canvas:
    // a width of 2 at scale 0.25 would be 0.5 and becomes 1.
    const double lineWidth = std::max(shape.strokeWidth * scale, 1.0);
    const QSizeF s(std::max(shape.size.width * scale, 1.0), std::max(shape.size.height * scale, 1.0));
    const QRectF r(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height());
    QPen pen(stroke, lineWidth);
    using Type = timeline::ShapeClipData::ShapeType;
    switch (shape.shapeType) {
    case Type::circle:
        p.setPen(pen);
        p.setBrush(fill);
        p.drawEllipse(r);
        break;
    case Type::roundedRect: {
        // Half the shorter side is the most a corner can take: a 200 × 40 box with a radius of 30
        // at scale 1 is drawn with 20.
        const double radius = std::min(std::min(r.width(), r.height()) * 0.5, shape.cornerRadius * scale);
        p.setPen(pen);
        p.setBrush(fill);
        p.drawRoundedRect(r, radius, radius);
        break;
    }
    case Type::arrow: {
        // Shaft height and head length. A 300 × 100 arrow at scale 1 has a shaft 201 long and 30
        // high, then a head 99 long over the full height.
        const double sh = std::max(0.3 * r.height(), 6.0 * scale), hl = 0.33 * r.width();
        QPainterPath path;
        path.addRect(QRectF(r.left(), r.center().y() - sh / 2, r.width() - hl, sh));
        QPolygonF head({QPointF(r.right(), r.center().y()), QPointF(r.right() - hl, r.top()),
                        QPointF(r.right() - hl, r.bottom())});
        path.addPolygon(head);
        path.closeSubpath();
        path.setFillRule(Qt::WindingFill);
        p.fillPath(path, fill);
        p.strokePath(path, pen);
        break;
    }
    case Type::line:
        // Round caps reach half the line width beyond each end. The line uses the stroke colour
        // only, and the shape's height has no effect on it.
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        break;
    case Type::rectangle:
    default:
        p.setPen(pen);
        p.setBrush(fill);
        p.drawRect(r);
        break;
    }
    // Painting must be finished before f is handed to the caller.
    p.end();
    return f;
}

namespace {

bool neutral(const timeline::ColorAdjustments& a) {
    // The settings rest at two different values, 50 for the first group and 0 for the second, so
    // each is compared with its own.
    const double fifty[] = {a.exposure,   a.brilliance, a.highlights, a.shadows, a.contrast, a.brightness,
                            a.blackPoint, a.saturation, a.vibrance,   a.warmth,  a.tint};
    const double zero[] = {a.hue, a.sharpness, a.definition, a.noiseReduction, a.vignette};
    return std::all_of(std::begin(fifty), std::end(fifty),
                       [](double v) { return std::abs(v - 50) <= 0.001; }) &&
           std::all_of(std::begin(zero), std::end(zero), [](double v) { return std::abs(v) <= 0.001; });
}

// The colour of black-body light at `kelvin` (0 to 1 per channel).
std::array<double, 3> blackBody(double kelvin) {
    const double t = std::clamp(kelvin, 1000.0, 40000.0) / 100.0;
    const double r = t <= 66 ? 255 : 329.698727446 * std::pow(t - 60, -0.1332047592);
    const double g = t <= 66 ? 99.4708025861 * std::log(t) - 161.1195681661
                             : 288.1221695283 * std::pow(t - 60, -0.0755148492);
    // The branch for t up to 19 also keeps the logarithm away from zero, since t can be as low as
    // 10.
    const double b = t >= 66 ? 255 : (t <= 19 ? 0 : 138.5177312231 * std::log(t - 10) - 305.0447927307);
    // The floor of 1 keeps each channel above zero; colorAdjustmentMatrix divides by these values.
    return {std::clamp(r, 1.0, 255.0) / 255, std::clamp(g, 1.0, 255.0) / 255,
            std::clamp(b, 1.0, 255.0) / 255};
}

} // namespace

std::array<double, 2> temperatureTargetNeutral(const timeline::ColorAdjustments& a) {
    // A warmth of 60 gives 7000 K, and a tint of 60 gives 20.
    return {6500 + (a.warmth - 50) * 50, (a.tint - 50) * 2};
}

std::optional<platform::raster::ColorMatrix> colorAdjustmentMatrix(const timeline::ColorAdjustments& a) {
    if (neutral(a)) return std::nullopt;
    using platform::raster::ColorMatrix;
    // saturation about Rec. 709 luma, then brightness, then contrast about mid-grey
    const double s = a.saturation / 50, b = (a.brightness - 50) / 50, k = a.contrast / 50;
    const double lr = 0.2126, lg = 0.7152, lb = 0.0722;
    // Each row adds up to 1, so greys keep their value at any saturation. With s = 1 this is the
    // identity; with s = 0 each channel becomes the luma.
    ColorMatrix m{{lr + s * (1 - lr), lg * (1 - s), lb * (1 - s), 0, lr * (1 - s), lg + s * (1 - lg),
                   lb * (1 - s), 0, lr * (1 - s), lg * (1 - s), lb + s * (1 - lb), 0}};
    m = m.then({{1, 0, 0, b, 0, 1, 0, b, 0, 0, 1, b}});
    // The offset holds 0.5 in place: at contrast 75, k is 1.5 and 0.5 × 1.5 - 0.25 is 0.5 again.
    // Coming after brightness, it also scales the brightness shift.
    m = m.then({{k, 0, 0, 0.5 * (1 - k), 0, k, 0, 0.5 * (1 - k), 0, 0, k, 0.5 * (1 - k)}});
    // Ten units are one stop: an exposure of 60 multiplies the encoded channels by 2^(1 / 2.2),
    // about 1.37.
    if (std::abs(a.exposure - 50) > 0.01) {
        // EV steps in linear light, applied to the encoded signal (gamma 2.2)
        const double g = std::pow(2.0, ((a.exposure - 50) / 10) / 2.2);
        m = m.then(ColorMatrix::scale(g, g, g));
    }
    if (std::abs(a.warmth - 50) > 0.01 || std::abs(a.tint - 50) > 0.01) {
        const auto target = temperatureTargetNeutral(a);
        const auto from = blackBody(6500), to = blackBody(target[0]);
        const double green = 1.0 - target[1] * 0.005; // positive tint leans magenta
        // The gains are reference over target, so a target above 6500 K, whose light is bluer,
        // raises red and warms the picture. Warmth 100 aims at 9000 K and multiplies red by about
        // 1.22; tint 60 multiplies green by 0.9.
        m = m.then(ColorMatrix::scale(from[0] / to[0], from[1] / to[1] * green, from[2] / to[2]));
    }
    return m;
}

void applyColorAdjustments(platform::raster::Frame8& frame, QRect roi,
                           const timeline::ColorAdjustments& adjustments) {
    if (auto m = colorAdjustmentMatrix(adjustments)) platform::raster::applyColorMatrix(frame, roi, *m);
}

double cameraOverlayCornerRadius(const timeline::TransformSettings& s, double ow, double oh, double w,
                                 double h) {
    const double half = std::min(ow, oh) * 0.5;
    if (s.cameraShape == timeline::CameraShape::circle) return half;
    // The stored radius follows the output's short side: 40 becomes about 26.7 at 1280 × 720. The
    // cap stays one pixel under the circle's radius.
    return std::min(half - 1, std::min(w, h) / 1080 * s.cameraCornerRadius);
}

std::optional<timeline::Rect>
interpolatedFaceBounds(const std::vector<timeline::FaceBlurClipData::FaceBlurKeyframe>& input, double t) {
    if (input.empty() || !std::isfinite(t)) return std::nullopt;
    // Sorts a copy, so the caller's track keeps its order; keyframes with equal times stay in
    // their given order.
    auto track = input;
    std::stable_sort(track.begin(), track.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    if (t < track.front().time - 2 || t > track.back().time + 2) return std::nullopt;
    // Within the 2 s margins the nearest end keyframe is held, not extrapolated.
    if (track.size() == 1 || t <= track.front().time) return track.front().bounds;
    if (t > track.back().time) return track.back().bounds;
    std::size_t k = 0;
    // The returns above leave t after the first keyframe and no later than the last, so k stops
    // between 1 and size - 1 and both neighbours exist.
    while (k < track.size() && t > track[k].time)
        ++k;
    const auto& a = track[k - 1];
    const auto& b = track[k];
    // Avoids dividing by a gap of almost zero when two keyframes share a time.
    if (b.time - a.time <= 0.0001) return a.bounds;
    // With keyframes at 1 s and 3 s, t = 1.5 gives f = 0.25, so an x going from 100 to 200 is 125.
    const double f = (t - a.time) / (b.time - a.time);
    auto norm = [](const timeline::Rect& r) {
        timeline::Rect n = r;
        // A negative size is turned into the same rectangle with a positive one: x 50 and width
        // -20 become x 30 and width 20. Blending mixed signs would otherwise shrink the rectangle
        // through zero.
        if (n.size.width < 0) n.origin.x += n.size.width, n.size.width = -n.size.width;
        if (n.size.height < 0) n.origin.y += n.size.height, n.size.height = -n.size.height;
        return n;
    };
    const timeline::Rect ra = norm(a.bounds), rb = norm(b.bounds);
    timeline::Rect out;
    out.origin = {ra.origin.x + (rb.origin.x - ra.origin.x) * f,
                  ra.origin.y + (rb.origin.y - ra.origin.y) * f};
    out.size = {ra.size.width + (rb.size.width - ra.size.width) * f,
                ra.size.height + (rb.size.height - ra.size.height) * f};
    return out;
}

QRectF centerCropToSize(QRectF e, double width, double height) {
    if (std::abs(e.width() - width) < 0.5 && std::abs(e.height() - height) < 0.5) return e;
    // A side already smaller than asked is kept whole: 1920 × 1080 cropped to 1000 × 1200 gives
    // (460, 0, 1000, 1080).
    return {e.x() + std::max((e.width() - width) / 2, 0.0), e.y() + std::max((e.height() - height) / 2, 0.0),
            std::min(e.width(), width), std::min(e.height(), height)};
}

QRectF cropToAspect(QRectF e, std::optional<QPointF> offset, double aspect) {
    const double w = e.width(), h = e.height();
    if (!(w > 0) || !(h > 0) || !(aspect > 0) || !std::isfinite(aspect)) return e;
    // Start of the kept part along the cut side. With 400 to cut, no offset gives 200 and an
    // offset of 0.5 gives 300; offsets beyond ±1 stop at the edges, and NaN gives 0.
    auto place = [](double excess, std::optional<double> o) {
        double v = excess / 2;
        if (o) v = v + *o * v;
        v = std::min(v, excess);
        return std::isnan(v) || v < 0 ? 0.0 : v;
    };
    // Too wide, so only the sides are cut and only the x offset counts: 1920 × 1080 to aspect 1
    // keeps 1080 from x = 420. Otherwise the height is cut using y.
    if (w / h > aspect) {
        const double cw = aspect * h;
        return {place(w - cw, offset ? std::optional(offset->x()) : std::nullopt), 0, cw, h};
    }
    const double ch = w / aspect;
    return {0, place(h - ch, offset ? std::optional(offset->y()) : std::nullopt), w, ch};
}

std::optional<AspectFill> aspectFillImage(QRectF e, double width, double height) {
    if (!(e.width() > 0) || !(e.height() > 0)) return std::nullopt;
    // The larger ratio covers both sides and lets the other overflow: 1600 × 1200 into 1920 × 1080
    // scales by 1.2 and shows the 1600 × 900 part from y = 150.
    const double scale = std::max(width / e.width(), height / e.height());
    // the centred width × height window of the scaled image, in the image's coordinates
    const double sw = width / scale, sh = height / scale;
    return AspectFill{scale, QRectF(e.x() + (e.width() - sw) / 2, e.y() + (e.height() - sh) / 2, sw, sh)};
}

QString roundedMaskCacheKey(double x, double y, double width, double height, double radius,
                            double canvasWidth, double canvasHeight) {
    // A rectangle given with negative sides gets the same key as its normalised form.
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
    QStringList parts;
    for (double v : {x, y, width, height, radius, canvasWidth, canvasHeight})
        parts << QString::number(truncatedInt64(v));
    return parts.join(QLatin1Char('_'));
}

BlurFilterPtr CompositorBlurFilterCache::blurFilter(double radius) {
    // Rejecting NaN here also protects the map, whose ordering would break with a NaN key.
    if (!std::isfinite(radius) || radius <= 0) return nullptr;
    // Held from lookup to insertion, so two threads asking for the same radius share one kernel.
    std::lock_guard g(lock_);
    auto it = cache_.find(radius);
    if (it != cache_.end()) return it->second;
    auto f = std::make_shared<BlurFilter>(BlurFilter{radius, platform::raster::boxSizesForSigma(radius)});
    cache_.emplace(radius, f);
    return f;
}

void CompositorBlurFilterCache::reset() {
    std::lock_guard g(lock_);
    // Kernels already handed out stay valid, because their holders share ownership.
    cache_.clear();
}

int CompositorBlurFilterCache::size() const {
    std::lock_guard g(lock_);
    return int(cache_.size());
}

CompositorBlurFilterCache& CompositorBlurFilterCache::preview() {
    // Created on first use, which C++ makes thread-safe, and separate from the export cache, so
    // resetting one leaves the other filled.
    static CompositorBlurFilterCache cache;
    return cache;
}

CompositorBlurFilterCache& CompositorBlurFilterCache::exportCache() {
    static CompositorBlurFilterCache cache;
    return cache;
}

} // namespace zavoro::compositing
