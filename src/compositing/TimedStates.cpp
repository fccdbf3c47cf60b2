/*
 * Works out how far a camera-only stretch, a camera move or a face-centring move has come at time
 * t and turns that into values to draw with. Nothing is kept between calls, so frames can be asked
 * for in any order. Each function takes the seconds since the clip's start, divides by a length
 * with a lower limit, eases the result and blends between two ends.
 */
#include "compositing/TimedStates.h"

#include "compositing/Easing.h"

#include <algorithm>
#include <cmath>

namespace zavoro::compositing {

CameraOnlyState cameraOnlyStateAt(double start, double duration, const timeline::CameraOnlyClipData& d,
                                  double t) {
    const double local = t - start;
    const double D = std::max(duration, 0.01), half = 0.5 * D;
    // Both ramps are capped at half the stretch, so they can't overlap: with a 1 s stretch and a
    // 0.8 s entry the ramp takes 0.5 s, and p is 0.5 at 0.25 s.
    const double enter = std::min(half, d.enterDuration);
    double p;
    if (local < enter) {
        p = local / std::max(enter, 0.01);
    } else {
        const double exit = std::min(half, d.exitDuration), r = D - local;
        p = r < exit ? r / std::max(exit, 0.01) : 1.0;
    }
    p = p < 0 ? 0 : (p >= 1 ? 1 : p);
    const double e = easeInOutCubic(p);
    return {e, d.blurRadius * (1 - e), 0.35 * d.blurRadius * (1 - e)};
}

std::optional<CameraPositionState>
cameraPositionStateAt(double start, const timeline::CameraPositionClipData& d, QPointF from, double t) {
    const double a = std::max(d.animationDuration, 0.0001);
    const double local = t - start;
    if (!std::isfinite(a) || !std::isfinite(local)) return std::nullopt;
    if (local >= a) return CameraPositionState{d.positionX, d.positionY, 1};
    const double e = cameraPositionEasing(d.easing, std::clamp(local / a, 0.0, 1.0));
    if (!std::isfinite(e)) return std::nullopt;
    CameraPositionState out;
    // The jump between positions happens at scale 0: e = 0.25 gives half size at `from`, e = 0.75
    // half size at the target.
    if (d.transitionType == timeline::CameraPositionClipData::CameraPositionTransitionType::scale)
        out = e < 0.5 ? CameraPositionState{from.x(), from.y(), 1 - 2 * e}
                      : CameraPositionState{d.positionX, d.positionY, (e - 0.5) * 2};
    else
        out = {from.x() + (d.positionX - from.x()) * e, from.y() + (d.positionY - from.y()) * e, 1};
    if (!std::isfinite(out.positionX) || !std::isfinite(out.positionY) || !std::isfinite(out.scale))
        return std::nullopt;
    return out;
}

QPointF faceCenterOffsetAt(double start, const timeline::FaceCenterClipData& d, QPointF from, double t) {
    const double a = d.animationDuration > 0.18 ? d.animationDuration : 0.18;
    const double local = std::max(t - start, 0.0); // the frame at the start may lie a grid step before it
    const QPointF target(d.offsetX, d.offsetY);
    if (local >= a) return target;
    return from + (target - from) * faceCenterEasing(d.easing, local / a);
}

} // namespace zavoro::compositing
