/*
 * Decides the zoom at a time in two passes over the valid segments, sorted by start. The first
 * looks for a segment that has a state at that time and, while it zooms out, leans its centre
 * toward a following segment close enough to bridge. Only if none has a state does the second look
 * for a short gap between neighbours and pan across it. A separate helper shrinks the camera
 * overlay as the zoom grows.
 */
#include "compositing/MagicZoomResolver.h"

#include "compositing/Easing.h"

#include <algorithm>
#include <cmath>

namespace zavoro::compositing {

using Keyframe = MagicZoomSegment::ZoomKeyframe;

namespace {
// Gaps are differences of stored seconds: 5.2 - 4.0 is 1.2000000000000002, which must
// still count as a gap of 1.2 s.
bool bridgeable(double gap) {
    // Zero and negative gaps pass as well, so overlapping segments count as bridgeable; code that
    // needs a real gap tests for it separately.
    return gap <= magicZoomBridgeGap + 1e-9;
}
} // namespace

// The resolver relies on this filter: the keyframe helpers take front() or back() of a list that
// must not be empty, and a NaN start would break the sort order.
bool isValidMagicZoomSegment(const MagicZoomSegment& s) {
    if (s.keyframes.empty() || !std::isfinite(s.startTime) || !std::isfinite(s.endTime) ||
        s.startTime > s.endTime)
        return false;
    return std::all_of(s.keyframes.begin(), s.keyframes.end(), [](const Keyframe& k) {
        return std::isfinite(k.time) && std::isfinite(k.center.x) && std::isfinite(k.center.y) &&
               std::isfinite(k.scale) && k.scale > 0;
    });
}

double zoomOutStartTime(const MagicZoomSegment& s) {
    for (auto it = s.keyframes.rbegin(); it != s.keyframes.rend(); ++it)
        if (it->scale > 1.0) return it->time;
    // For a segment shorter than a second this lies before its start.
    return s.endTime - 1.0;
}

namespace {
const Keyframe& firstZoomed(const MagicZoomSegment& s) {
    for (const Keyframe& k : s.keyframes)
        if (k.scale > 1.0) return k;
    return s.keyframes.front();
}
const Keyframe& lastZoomed(const MagicZoomSegment& s) {
    for (auto it = s.keyframes.rbegin(); it != s.keyframes.rend(); ++it)
        if (it->scale > 1.0) return *it;
    return s.keyframes.back();
}
bool anyZoomed(const MagicZoomSegment& s) {
    return std::any_of(s.keyframes.begin(), s.keyframes.end(),
                       [](const Keyframe& k) { return k.scale > 1.0; });
}
} // namespace

std::optional<MagicZoomState> resolveMagicZoomState(const std::vector<MagicZoomSegment>& segments, double t) {
    std::vector<const MagicZoomSegment*> sorted;
    for (const MagicZoomSegment& s : segments)
        if (isValidMagicZoomSegment(s)) sorted.push_back(&s);
    // Stable, so segments with equal starts keep their list order and the earlier one wins.
    std::stable_sort(sorted.begin(), sorted.end(), [](const MagicZoomSegment* a, const MagicZoomSegment* b) {
        return a->startTime < b->startTime;
    });

    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const MagicZoomSegment& s = *sorted[i];
        const auto z = s.zoomState(t);
        if (!z) continue;
        const double a = zoomOutStartTime(s);
        if (t < a || i + 1 == sorted.size()) return z;
        const MagicZoomSegment& n = *sorted[i + 1];
        // The second test also guards the division below, for a last zoomed keyframe at or after
        // the segment's end.
        if (!bridgeable(n.startTime - s.endTime) || s.endTime - a <= 0) return z;
        const double e = easeInOutCubic((t - a) / (s.endTime - a));
        const Keyframe& target = firstZoomed(n);
        double largest = 0;
        for (const Keyframe& k : s.keyframes)
            largest = std::max(largest, k.scale);
        // If the next segment never zooms, this one's largest scale stands in.
        const double l = anyZoomed(n) ? target.scale : largest;
        MagicZoomState out = *z;
        out.center = {z->center.x + e * (target.center.x - z->center.x),
                      z->center.y + e * (target.center.y - z->center.y)};
        // Never lowers the scale, and covers at most 18% of the way up: from 1.5 toward 2.5 at e =
        // 0.5 it gives 1.59.
        out.scale = z->scale + (std::max(z->scale, l) - z->scale) * e * 0.18;
        return out;
    }
    if (sorted.size() < 2) return std::nullopt;
    for (std::size_t k = 1; k < sorted.size(); ++k) {
        const MagicZoomSegment& p = *sorted[k - 1];
        const MagicZoomSegment& n = *sorted[k];
        const double g = n.startTime - p.endTime;
        if (!(g > 0 && bridgeable(g) && p.endTime < t && t < n.startTime)) continue;
        const double e = easeInOutCubic((t - p.endTime) / g);
        const Keyframe& from = lastZoomed(p);
        const Keyframe& to = firstZoomed(n);
        MagicZoomState out;
        out.center = {from.center.x + e * (to.center.x - from.center.x),
                      from.center.y + e * (to.center.y - from.center.y)};
        // Held through the whole gap: between scales 2 and 1.5 it stays 2 while only the centre
        // moves.
        out.scale = std::max(from.scale, to.scale);
        return out;
    }
    return std::nullopt;
}

double zoomAdjustedCameraScale(std::optional<double> z, double b, double fullScale) {
    if (!z || b < fullScale || b <= 1.0 || *z <= 1.0) return b;
    // With fullScale 1.4, a zoom of 1.2 gives f = 0.5, and from 1.4 on the result is 1. A
    // fullScale of exactly 1 makes f infinite, which also ends at 1.
    const double f = (*z - 1) / (fullScale - 1);
    const double e = f < 0 ? 0 : (f >= 1 ? 1 : easeInOutCubic(f));
    return b + (1 - b) * e;
}

} // namespace zavoro::compositing
