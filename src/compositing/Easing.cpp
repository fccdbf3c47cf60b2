/*
 * Maps linear progress from 0 to 1 onto eased progress, with one selector per clip kind choosing
 * the curve. Nothing is clamped, so callers must pass progress within that range.
 */
#include "compositing/Easing.h"

#include <cmath>
#include <numbers>

namespace zavoro::compositing {

// The halves meet at 0.5 and mirror each other: 0.25 gives 0.0625 and 0.75 gives 0.9375.
double easeInOutCubic(double p) {
    return p < 0.5 ? 4 * p * p * p : 1 - std::pow(2 - 2 * p, 3) / 2;
}
double easeInOutQuad(double p) {
    return p < 0.5 ? 2 * p * p : 1 - std::pow(2 - 2 * p, 2) / 2;
}
double easeInQuad(double p) {
    return p * p;
}
double easeOutQuad(double p) {
    return 1 - (1 - p) * (1 - p);
}
double easeOutCubic(double p) {
    return 1 - std::pow(1 - p, 3);
}
// A decaying sine around 1 that overshoots: p = 0.15 gives about 1.35, so results may exceed 1.
// The ends are pinned because at p = 1 the formula alone leaves about 1.0005.
double springEase(double p) {
    if (p == 0) return 0;
    if (p == 1) return 1;
    return std::pow(2.0, -10 * p) * std::sin((10 * p - 0.75) * 2 * std::numbers::pi / 3) + 1;
}

// smooth is the cubic curve and easeInOut the gentler quadratic one: at 0.25 they give 0.0625 and
// 0.125.
double cameraPositionEasing(timeline::CameraPositionClipData::CameraPositionEasing easing, double x) {
    using E = timeline::CameraPositionClipData::CameraPositionEasing;
    switch (easing) {
    case E::linear:
        return x;
    case E::smooth:
        return easeInOutCubic(x);
    case E::easeIn:
        return easeInQuad(x);
    case E::easeOut:
        return easeOutQuad(x);
    case E::easeInOut:
        return easeInOutQuad(x);
    case E::snappy:
        return easeOutCubic(x);
    case E::spring:
        return springEase(x);
    }
    // Reached only by a value outside the enum, which is then treated as linear.
    return x;
}

double cameraZoomEasing(timeline::CameraZoomClipData::CameraZoomEasing easing, double p) {
    using E = timeline::CameraZoomClipData::CameraZoomEasing;
    switch (easing) {
    case E::linear:
        return p;
    case E::easeIn:
        return easeInQuad(p);
    case E::easeOut:
        return easeOutQuad(p);
    case E::easeInOut:
        return easeInOutQuad(p);
    case E::spring:
        return springEase(p);
    }
    return p;
}

// Has no spring, so progress within 0 to 1 stays within 0 to 1.
double faceCenterEasing(timeline::FaceCenterClipData::FaceCenterEasing easing, double x) {
    using E = timeline::FaceCenterClipData::FaceCenterEasing;
    switch (easing) {
    case E::linear:
        return x;
    case E::easeIn:
        return easeInQuad(x);
    case E::easeOut:
        return easeOutQuad(x);
    case E::easeInOut:
        return easeInOutQuad(x);
    case E::smooth:
        return easeInOutCubic(x);
    }
    return x;
}

} // namespace zavoro::compositing
