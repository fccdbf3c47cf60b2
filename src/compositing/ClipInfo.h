#pragma once
// Flat copies of timeline clips that the per-frame lookups read.

#include "timeline/EditorClip.h"
#include "timeline/RegionClipData.h"

#include <QUuid>

#include <cstdint>

namespace zavoro::compositing {

// One zoom of the camera overlay or of the main video.
struct CameraZoomClipInfo {
    double startTime = 0;
    double duration = 0;
    double targetScale = 1;
    double animationDuration = 0; // carried, not used by the ramps
    timeline::CameraZoomClipData::CameraZoomEasing easing =
        timeline::CameraZoomClipData::CameraZoomEasing::easeInOut;
};

// A text, subtitle, shape, blur or face-blur item drawn over the frame.
struct OverlayClipInfo {
    QUuid id;
    double startTime = 0;
    double duration = 0;
    timeline::ClipData clipData;
};

// One transition between two neighbouring clips of a video track: the outgoing clip's
// out-transition, during which the composition delivers the head of the incoming clip on
// the transition track.
struct TransitionClipInfo {
    double timelineStart = 0; // the outgoing clip's end minus the transition's duration
    double duration = 0;      // of the outgoing clip's out-transition
    timeline::TransitionType type = timeline::TransitionType::crossDissolve;
    std::int64_t incomingTrackIndex = 0; // among the visible video tracks
    double incomingClipTimelineStart = 0;
    double outgoingClipSourceEnd = 0;
    double incomingClipSourceStart = 0;
    bool operator==(const TransitionClipInfo&) const = default;
};

} // namespace zavoro::compositing
