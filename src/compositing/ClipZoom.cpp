/*
 * Works out how far a layer is magnified at one moment, from two independent sources. Zoom effects
 * inside a clip are ramped one by one and multiplied into a scale, which then picks the source
 * rectangle to show. Zoom clips on the timeline go through a timed lookup that yields at most one
 * clip, whose target is shaped by a ramp with that clip's own easing. Nothing is kept between
 * calls, and a factor of 1 means no zoom throughout.
 */
#include "compositing/ClipZoom.h"

#include "compositing/Easing.h"

#include <algorithm>
#include <cmath>

namespace zavoro::compositing {

namespace {
double clampedEase(double p) { // below 0 gives 0, above 1 or undefined gives 1
    if (p < 0) return 0;
    if (!(p <= 1)) return 1;
    return easeInOutCubic(p);
}
} // namespace

double clipZoomEffectScale(const std::vector<timeline::ClipEffect>& effects, double t) {
    double total = 1.0;
    for (const timeline::ClipEffect& e : effects) {
        if (!coversTime(e.startTime, e.duration, t)) continue;
        // A 5 s effect gets r = 1, so it rises for 1 s, holds for 3 s and falls for 1 s; a 1 s
        // effect gets r = 0.5 and has no hold.
        const double r = std::clamp(e.duration / 2, 0.01, 1.0);
        double g;
        if (t < e.startTime + r)
            g = 1 + (e.zoomScale - 1) * clampedEase((t - e.startTime) / r);
        else if (t < e.startTime + e.duration - r)
            g = e.zoomScale;
        else
            g = e.zoomScale - (e.zoomScale - 1) * clampedEase((t - (e.startTime + e.duration - r)) / r);
        // One unusable factor is dropped instead of spoiling the product. Overlapping effects
        // multiply: 2 and 1.5 give 3.
        if (g == 1.0 || !std::isfinite(g) || g <= 0) continue;
        total *= g;
    }
    return total;
}

QRectF applyClipZoomEffects(QRectF extent, const std::vector<timeline::ClipEffect>& effects, double t) {
    const double g = clipZoomEffectScale(effects, t);
    if (g == 1.0) return extent;
    const QPointF c = extent.center();
    // Divides because the result is the source window: at g = 2 a 1920 × 1080 extent at the origin
    // gives 960 × 540 at (480, 270).
    const QSizeF s = extent.size() / g;
    return {c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height()};
}

QRectF zoomedRect(QRectF rect, QRectF extent, double scale) {
    if (scale == 1.0) return rect;
    // The opposite mapping to applyClipZoomEffects: with the same extent and scale 2, its window
    // (480, 270, 960, 540) lands on the full 1920 × 1080.
    const QPointF c = extent.center();
    return {c.x() + (rect.x() - c.x()) * scale, c.y() + (rect.y() - c.y()) * scale, rect.width() * scale,
            rect.height() * scale};
}

const CameraZoomClipInfo* activeZoomClip(const TimedList<CameraZoomClipInfo>& clips, double t) {
    return clips.latestActive(t, std::nullopt);
}

double zoomClipRamp(double s, double d, double target, double t, const std::function<double(double)>& ease) {
    // A NaN duration fails this test too and takes the short-clip path below.
    if (d >= 0.0001) {
        if (!coversTime(s, d, t)) return 1.0;
        const double top = std::max(target, 1.0);
        if (top <= 1.0) return 1.0;
        const double r = std::min(d / 2, 1.0);
        const double u = std::max(t - s, 0.0); // the frame at the start may lie a grid step before it
        if (u < r) return 1 + (top - 1) * ease(u / r);
        if (t >= s + d - r) return top - (top - 1) * ease(std::min((t - (s + d - r)) / r, 1.0));
        return top;
    }
    // The length is replaced by 0.0001 s here, so a zero or negative duration still has a span to
    // ramp over.
    if (!(coversTime(s, 0.0001, t) && target > 1)) return 1.0;
    constexpr double r = 0.00005;
    if (t - s < r) return 1 + (target - 1) * ease(std::max(t - s, 0.0) / r);
    return target - (target - 1) * ease(std::min((t - (s + 0.0001 - r)) / r, 1.0));
}

double zoomClipFactor(const TimedList<CameraZoomClipInfo>& clips, double t) {
    const CameraZoomClipInfo* c = activeZoomClip(clips, t);
    if (!c) return 1.0;
    return zoomClipRamp(c->startTime, c->duration, c->targetScale, t,
                        [easing = c->easing](double p) { return cameraZoomEasing(easing, p); });
}

std::vector<const OverlayClipInfo*> activeOverlayClips(const TimedList<OverlayClipInfo>& clips, double t) {
    // A clip that starts before this bound has already ended. The floor of 0 keeps the bound from
    // passing t.
    return clips.allActive(t, t - std::max(clips.maxDuration(), 0.0));
}

TimedList<CameraZoomClipInfo> zoomClipList(std::vector<CameraZoomClipInfo> clips) {
    return {std::move(clips), [](const CameraZoomClipInfo& c) { return c.startTime; },
            [](const CameraZoomClipInfo& c) { return c.duration; }};
}

TimedList<OverlayClipInfo> overlayClipList(std::vector<OverlayClipInfo> clips) {
    return {std::move(clips), [](const OverlayClipInfo& c) { return c.startTime; },
            [](const OverlayClipInfo& c) { return c.duration; }};
}

double applyCameraPositionEasing(timeline::CameraPositionClipData::CameraPositionEasing easing, double p) {
    return cameraPositionEasing(easing, p);
}

std::vector<timeline::CursorEvent> keyframesAsCursorEvents(const timeline::MagicZoomSegment& segment) {
    std::vector<timeline::CursorEvent> out;
    // Only time, position and type are filled in; the event's other fields keep their defaults.
    for (const auto& k : segment.keyframes) {
        timeline::CursorEvent e;
        e.timestamp = k.time;
        e.position = k.center;
        e.eventType = timeline::CursorEvent::EventType::move;
        out.push_back(e);
    }
    return out;
}

} // namespace zavoro::compositing
