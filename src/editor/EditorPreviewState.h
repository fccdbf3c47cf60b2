#pragma once
// The playback and the preview: the playhead, the preview's choices and rebuilds, and the
// picture the edit makes. A part of EditorViewModel (EditorPreview.cpp, EditorPreviewInputs.cpp).

#include "core/ChoiceTypes.h"
#include "editor/EditorTypes.h"
#include "editor/Observable.h"
#include "timeline/Geometry.h"
#include "timeline/PlaybackState.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace zavoro::editor {

// The preview's render height for a resolution choice.
double previewRenderHeight(core::PreviewResolution resolution);

class EditorPreviewState : protected PropertyGroup {
public:
    // --- playback and preview
    P<timeline::PlaybackState> playbackState{owner_, "playbackState", timeline::PlaybackState::stopped};
    P<double> currentTime{owner_, "currentTime", 0.0};
    P<double> duration{owner_, "duration", 0.0};
    P<bool> showCameraOverlay{owner_, "showCameraOverlay", true};
    P<bool> cameraAudioEnabled{owner_, "cameraAudioEnabled", true};
    P<core::PreviewResolution> previewResolution{owner_, "previewResolution", core::PreviewResolution::p480};
    P<bool> isRebuildingComposition{owner_, "isRebuildingComposition", false};
    P<std::uint64_t> compositionRebuildRequestID{owner_, "compositionRebuildRequestID", 0};
    // --- output
    P<timeline::Size> videoSize{owner_, "videoSize", timeline::Size{0, 0}};
    // Why the main video cannot be shown ("The recording's video file is missing: main.mov");
    // none while it loads and once it shows. The rest of the project stays editable.
    P<std::optional<QString>> videoLoadError{owner_, "videoLoadError"};
    P<AspectRatio> outputAspectRatio{owner_, "outputAspectRatio", AspectRatio::landscape16x9};
    P<bool> fillScreen{owner_, "fillScreen", false};

protected:
    using PropertyGroup::PropertyGroup;
};

} // namespace zavoro::editor
