#pragma once
// The animated states of the clip acting at a time, shared by the preview's and the
// export's instructions: each finds its clip with its own lookup (TimedList) and hands the
// clip's start, length and payload here. Pure functions.

#include "timeline/FaceCenterClipData.h"
#include "timeline/RegionClipData.h"

#include <QPointF>

#include <optional>

namespace zavoro::compositing {

struct CameraOnlyState {
    double progress = 0;           // eased: 0 at the stretch's edges, 1 in its middle
    double underlayBlurRadius = 0; // under the growing camera
    double cameraBlurRadius = 0;   // of the camera picture itself
};

struct CameraPositionState {
    double positionX = 0, positionY = 0;
    double scale = 1; // 1 outside a scale transition
};

// A camera-only stretch at t: ramps in over min(half, enter), out over min(half, exit).
CameraOnlyState cameraOnlyStateAt(double start, double duration, const timeline::CameraOnlyClipData& data,
                                  double t);
// A camera move from `from` (the previous clip's position, or the project's) at t; none
// for non-finite values. It holds after the animation, whatever the clip's own length.
std::optional<CameraPositionState>
cameraPositionStateAt(double start, const timeline::CameraPositionClipData& data, QPointF from, double t);
// A face-centring move from `from` (the previous clip's offset, or none) at t, over at
// least 0.18 s.
QPointF faceCenterOffsetAt(double start, const timeline::FaceCenterClipData& data, QPointF from, double t);

} // namespace zavoro::compositing
