#pragma once
// Setters of the selected clip's zoom, camera position, blur, face blur, length, speed and
// own video look. Each changes the first selected clip when its payload is of the setter's
// kind, refuses it on a locked track, and belongs to an undo group so that a slider drag is
// one undo step.

#include "editing/Edit.h"
#include "timeline/RegionClipData.h"
#include "timeline/VideoClipSettings.h"

#include <functional>

namespace zavoro::editing {

using Selection = std::vector<QUuid>;

// Zoom factors are stored at least this large.
inline constexpr double minimumZoomScale = 0.1;

Edit setSelectedZoomClipScale(const EditDocument& document, const Selection& selection, double scale);
// Length and ramp, 0.1 s … until the main video's end; only on camera-zoom and main-video-zoom tracks.
Edit setSelectedZoomClipDuration(const EditDocument& document, const Selection& selection, double seconds);

Edit setSelectedCameraPosition(const EditDocument& document, const Selection& selection, int keypadPosition);
Edit setSelectedCameraPositionEasing(const EditDocument& document, const Selection& selection,
                                     timeline::CameraPositionClipData::CameraPositionEasing easing);
// At least 0.1 s.
Edit setSelectedCameraPositionDuration(const EditDocument& document, const Selection& selection,
                                       double seconds);
Edit setSelectedCameraPositionTransition(const EditDocument& document, const Selection& selection,
                                         timeline::CameraPositionClipData::CameraPositionTransitionType type);

Edit setSelectedBlurRadius(const EditDocument& document, const Selection& selection, double value);
Edit setSelectedBlurCornerRadius(const EditDocument& document, const Selection& selection, double value);
Edit moveSelectedBlurRegion(const EditDocument& document, const Selection& selection, double x, double y);
Edit resizeSelectedBlurRegion(const EditDocument& document, const Selection& selection,
                              const std::function<void(timeline::BlurClipData&)>& change);
Edit setSelectedFaceBlurMode(const EditDocument& document, const Selection& selection,
                             timeline::FaceBlurClipData::FaceBlurMode mode);
Edit setSelectedFaceBlurRadius(const EditDocument& document, const Selection& selection, double value);
Edit setSelectedFaceBlurMosaicSize(const EditDocument& document, const Selection& selection, double value);
Edit setSelectedFaceBlurShape(const EditDocument& document, const Selection& selection,
                              timeline::FaceBlurClipData::FaceBlurShape shape);

// Any kind; at least 0.1 s and no longer than the clip's source allows at its speed. Blur
// and face-blur clips also stop at their length limit.
Edit setSelectedClipDuration(const EditDocument& document, const Selection& selection, double seconds);
// The longest a blur or face-blur clip may last: until the next clip of its track starts and
// until the main video ends, at least 0.1 s. None for a clip of another kind or not found.
std::optional<double> overlayClipLengthLimit(const EditorTimeline& timeline, const QUuid& clipId);
// Video clips; 0.5 … 4, keeping the source span. Linked audio clips (start and length each
// within 0.02 s) take the speed when it applies to the camera, else play at 1.
Edit setSelectedClipSpeed(const EditDocument& document, const Selection& selection, double speed);
Edit setSelectedClipSpeedAppliesToCamera(const EditDocument& document, const Selection& selection, bool on);

// The first selected clip's own look, when it is a video clip that has one.
std::optional<timeline::VideoClipSettings> selectedVideoClipSettings(const EditorTimeline& timeline,
                                                                     const Selection& selection);
// Stores the look on the selected video clip; refused when no video clip is selected.
Edit saveVideoSettingsToSelectedClip(const EditDocument& document, const Selection& selection,
                                     const timeline::VideoClipSettings& settings);

} // namespace zavoro::editing
