#pragma once
// Flat copies of timeline clips that the per-frame lookups read.

#include "timeline/EditorClip.h"
#include "timeline/RegionClipData.h"

#include <QUuid>

namespace zavoro::compositing {

// One zoom of the camera overlay or of the main video.
struct CameraZoomClipInfo {
    double startTime = 0;
    double duration = 0;
    double targetScale = 1;
    double animationDuration = 0; // carried, not used by the ramps
    timeline::CameraZoomClipData::CameraZoomEasing easing = timeline::CameraZoomClipData::CameraZoomEasing::easeInOut;
};

// A text, subtitle, shape, blur or face-blur item drawn over the frame.
struct OverlayClipInfo {
    QUuid id;
    double startTime = 0;
    double duration = 0;
    timeline::ClipData clipData;
};

} // namespace zavoro::compositing
