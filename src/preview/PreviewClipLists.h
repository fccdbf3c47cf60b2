#pragma once
// The instruction's clip lists, drawn from the visible tracks of each kind, and the
// background picture of an "Image" background.

#include "preview/PreviewClipInfo.h"
#include "timeline/BackgroundSettings.h"
#include "timeline/EditorTimeline.h"

#include <QImage>

#include <optional>
#include <vector>

namespace zavoro::preview {

// The camera and zoom lists: matching payloads only, sorted stably by start.
std::vector<CameraPositionClipInfo> makeCameraPositionClips(const std::vector<timeline::EditorTrack>& tracks);
std::vector<FaceCenterClipInfo> makeFaceCenterClips(const std::vector<timeline::EditorTrack>& tracks);
std::vector<CameraOnlyClipInfo> makeCameraOnlyClips(const std::vector<timeline::EditorTrack>& tracks);
std::vector<CameraZoomClipInfo> makeCameraZoomClips(const std::vector<timeline::EditorTrack>& tracks);
std::vector<CameraZoomClipInfo> makeMainVideoZoomClips(const std::vector<timeline::EditorTrack>& tracks);
// Transitions between neighbouring video clips of each visible video track.
std::vector<TransitionClipInfo> makeTransitionClips(const std::vector<timeline::EditorTrack>& tracks);
// The custom picture file, else the built-in preset (the compositors' background pictures).
std::optional<QImage> loadBackgroundImage(const timeline::BackgroundSettings& settings);

} // namespace zavoro::preview
