#pragma once
// The easing curves that the compositors' timed states share, each mapping a progress
// from 0 to 1 onto an eased progress, and the per-kind tables that pick one.

#include "timeline/FaceCenterClipData.h"
#include "timeline/RegionClipData.h"

namespace zavoro::compositing {

double easeInOutCubic(double p); // 4p³ below 0.5, else 1 - (2 - 2p)³ / 2
double easeInOutQuad(double p);  // 2p² below 0.5, else 1 - (2 - 2p)² / 2
double easeInQuad(double p);     // p²
double easeOutQuad(double p);    // 1 - (1 - p)²
double easeOutCubic(double p);   // 1 - (1 - p)³ ("snappy")
double springEase(double p);     // 0 at 0, 1 at 1, else 2^(-10p) sin((10p - 0.75) 2π/3) + 1

double cameraPositionEasing(timeline::CameraPositionClipData::CameraPositionEasing easing, double x);
double cameraZoomEasing(timeline::CameraZoomClipData::CameraZoomEasing easing, double p);
double faceCenterEasing(timeline::FaceCenterClipData::FaceCenterEasing easing, double x);

} // namespace zavoro::compositing
