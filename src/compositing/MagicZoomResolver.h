#pragma once
// The Vuzev Adaz state of a frame: which segment's zoom applies at a time, with short gaps
// between segments bridged so the view pans from one zoomed area to the next instead of
// dropping back to the whole picture. Pure functions, any thread.

#include "timeline/MagicZoomSegment.h"

#include <optional>
#include <vector>

namespace zavoro::compositing {

using timeline::MagicZoomSegment;
using timeline::MagicZoomState;

// Longest gap between two segments that is bridged.
inline constexpr double magicZoomBridgeGap = 1.2;

// At least one keyframe; finite start and end, start not after end; every keyframe with a
// finite time and centre and a finite scale above 0.
bool isValidMagicZoomSegment(const MagicZoomSegment& segment);

// The zoom at t (none: draw the unzoomed picture). Every time inside a bridged gap (0 < gap
// <= 1.2 s) has a state, so a caller asking "is Vuzev Adaz acting now" must ask this
// function, not whether a segment covers t.
std::optional<MagicZoomState> resolveMagicZoomState(const std::vector<MagicZoomSegment>& segments, double t);

// The time of the last keyframe (list order) zoomed above 1; else endTime - 1 s.
double zoomOutStartTime(const MagicZoomSegment& segment);

// The camera overlay's scale b eased back toward 1 while Vuzev Adaz zooms to z, for
// overlays at least `fullScale` large (both compositors pass 1.4).
double zoomAdjustedCameraScale(std::optional<double> zoomScale, double baseScale, double fullScale);

} // namespace zavoro::compositing
