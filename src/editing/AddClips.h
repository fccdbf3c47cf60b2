#pragma once
// New overlay clips at the playhead: text, subtitle, blur, camera position, camera and main
// video zoom, camera only. Each is placed inside the main video and selected.

#include "editing/Edit.h"
#include "timeline/RegionClipData.h"

#include <string>

namespace zavoro::editing {

// Where a new clip of `length` requested at `start` lands: inside [0, M] where M is the main
// video's length, starting no later than M − 0.1 and lasting at most until M but at least
// 0.1 s; none when the requested length is under 0.1 s or not a number.
struct Placement {
    double start = 0.0;
    double duration = 0.0;
    bool operator==(const Placement&) const = default;
};
std::optional<Placement> placeClip(const EditorTimeline& timeline, double start, double length);

// Each appends a new track holding the clip.
Edit addTextClip(const EditDocument& document, std::string text, double start, double length);
Edit addSubtitleClip(const EditDocument& document, std::string text, double start, double length);
Edit addBlurClip(const EditDocument& document, double start, double length);

// Each adds to the first track of its kind (kept in time order), or a new track at the end.
Edit addCameraPositionClip(const EditDocument& document, int keypadPosition,
                           timeline::CameraPositionClipData::CameraPositionTransitionType transition,
                           double start);
Edit addCameraZoomClip(const EditDocument& document, double start, double zoomFactor);
Edit addMainVideoZoomClip(const EditDocument& document, double start, double zoomFactor);
// Refused without a camera recording; the camera-only track is always the first track.
Edit addCameraOnlyClip(const EditDocument& document, double start, double length, bool hasCameraRecording);

} // namespace zavoro::editing
