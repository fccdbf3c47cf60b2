#pragma once
// Flat copies of the timeline clips the preview compositor reads at render time. Plain
// values; lists of them live in the preview instruction, sorted by start.

#include "compositing/ClipInfo.h"
#include "timeline/EditorClip.h"
#include "timeline/FaceCenterClipData.h"
#include "timeline/RegionClipData.h"
#include "timeline/Transitions.h"

#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace zavoro::preview {

using compositing::CameraZoomClipInfo;

// A camera-only stretch with its ramps.
struct CameraOnlyClipInfo {
    double startTime = 0;
    double duration = 0;
    timeline::CameraOnlyClipData data;
};

// A re-centring of a selfie recording on the face.
struct FaceCenterClipInfo {
    double startTime = 0;
    double duration = 0;
    double offsetX = 0, offsetY = 0;
    double animationDuration = 0;
    timeline::FaceCenterClipData::FaceCenterEasing easing =
        timeline::FaceCenterClipData::FaceCenterEasing::easeInOut;
};

// A move of the camera overlay; it holds until the next one starts.
struct CameraPositionClipInfo {
    double startTime = 0;
    double positionX = 0, positionY = 0;
    double animationDuration = 0;
    timeline::CameraPositionClipData::CameraPositionEasing easing =
        timeline::CameraPositionClipData::CameraPositionEasing::easeInOut;
    timeline::CameraPositionClipData::CameraPositionTransitionType transitionType =
        timeline::CameraPositionClipData::CameraPositionTransitionType::slide;
};

// A piece of video (or audio) on the timeline with its timeline-to-source mapping.
struct VideoClipInfo {
    QUuid id;
    double startTime = 0;
    double duration = 0;
    double sourceStartTime = 0;
    double playbackSpeed = 1;
    bool applySpeedToCamera = false;
    std::vector<timeline::ClipEffect> effects;
    std::optional<timeline::VideoTransition> inTransition, outTransition;
    std::optional<timeline::VideoClipSettings> videoSettings;
    QUrl url; // a video clip's media (the compositor draws a picture with alpha from it)

    static VideoClipInfo of(const timeline::EditorClip& clip);      // every field
    static VideoClipInfo audioOf(const timeline::EditorClip& clip); // timing only
    static VideoClipInfo wholeRecording(double duration);           // the placeholder record
};

// A transition between two neighbouring clips of one video track (one record with the compositors).
using TransitionClipInfo = compositing::TransitionClipInfo;

} // namespace zavoro::preview
