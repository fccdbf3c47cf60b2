#pragma once
// The one instruction of a preview composition: the project look, the clip lists of the
// edit (each kept sorted by start with its longest duration, so a per-frame lookup is one
// bisection and a short walk back) and the composition track IDs. Built once by the
// preview build, then only read, from any thread.

#include "compositing/TimedLookup.h"
#include "compositing/TimedStates.h"
#include "core/ChoiceTypes.h"
#include "preview/PreviewClipInfo.h"
#include "timeline/BackgroundSettings.h"
#include "timeline/CursorRecording.h"
#include "timeline/MagicZoomSegment.h"
#include "timeline/TransformSettings.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QUrl>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace zavoro::preview {

using compositing::TimedList;

// What the constructor takes; the lists are stored sorted.
struct PreviewInstructionInputs {
    double duration = 0; // the composition's whole length (the range starts at 0)
    std::int32_t mainTrackID = 1;
    std::optional<std::int32_t> cameraTrackID;
    timeline::TransformSettings transformSettings;
    bool showCameraOverlay = false;
    std::vector<timeline::MagicZoomSegment> magicZoomSegments;
    timeline::BackgroundSettings backgroundSettings;
    bool fillToScreen = false;
    std::vector<std::int32_t> additionalVideoTrackIDs;
    std::vector<CameraPositionClipInfo> cameraPositionClips;
    std::vector<FaceCenterClipInfo> faceCenterClips;
    std::vector<CameraOnlyClipInfo> cameraOnlyClips;
    std::vector<CameraZoomClipInfo> cameraZoomClips, mainVideoZoomClips;
    core::VideoColorMode colorMode = core::VideoColorMode::sdr;
    int frameRate = 30;
    bool isSelfieRecording = false;
    bool stabilizationEnabled = false, denoiseEnabled = false, autoEnhanceEnabled = false,
         lensCorrectionEnabled = false, sharpenEnabled = false;
    double stabilizationStrength = 0, denoiseStrength = 0, autoEnhanceStrength = 0,
           lensCorrectionStrength = 0, sharpenStrength = 0;
    bool allowDirectFrameGeneration = false;
};

struct ActiveTrackClip {
    int trackIndex = 0;
    std::int32_t trackID = 0;
    VideoClipInfo clip;
};

class PreviewVideoCompositionInstruction {
public:
    explicit PreviewVideoCompositionInstruction(PreviewInstructionInputs inputs);

    const PreviewInstructionInputs& edit() const { return in_; }
    double duration() const { return in_.duration; }
    static constexpr std::int32_t passthroughTrackID = 0; // never passed through
    const std::vector<std::int32_t>& requiredSourceTrackIDs() const { return required_; }

    // Filled by the build before the instruction is handed out.
    std::optional<QUrl> mainVideoURL, cameraVideoURL;
    double cameraDuration = std::numeric_limits<double>::infinity();
    std::vector<std::vector<VideoClipInfo>> allVideoTrackClips;
    std::vector<std::int32_t> videoTrackIDs;
    std::vector<TransitionClipInfo> transitionClips;
    std::optional<std::int32_t> transitionTrackID;
    std::vector<timeline::CursorEvent> cursorEvents;
    std::optional<QUrl> cursorImagesFolder;
    QSizeF sourceVideoSize;
    std::optional<QImage> cachedBackgroundImage;

    void setVideoClips(std::vector<VideoClipInfo> clips);
    void setAudioClips(std::vector<VideoClipInfo> clips);
    void prepareAllVideoTrackLookups();
    void prepareTransitionLookups();
    void addTransitionTrackToRequiredSources();

    // Per-frame lookups at composition time t (seconds).
    std::optional<VideoClipInfo> activeVideoClip(double t) const;
    // t itself without video clips; none in a gap.
    std::optional<double> mainSourceTime(double t) const;
    std::optional<double> cameraSourceTime(double t) const;
    std::optional<ActiveTrackClip> activeTrackClip(double t) const;
    std::optional<compositing::CameraOnlyState> activeCameraOnlyClip(double t) const;
    std::optional<compositing::CameraPositionState> cameraPositionClip(double t) const;
    std::optional<QPointF> faceCenterOffset(double t) const;

    const TimedList<VideoClipInfo>& sortedVideoClips() const { return video_; }
    const TimedList<VideoClipInfo>& sortedAudioClips() const { return audio_; }
    const std::vector<TimedList<VideoClipInfo>>& sortedAllVideoTrackClips() const { return tracks_; }
    const TimedList<TransitionClipInfo>& sortedTransitionClips() const { return transitions_; }
    const TimedList<CameraZoomClipInfo>& sortedCameraZoomClips() const { return cameraZoom_; }
    const TimedList<CameraZoomClipInfo>& sortedMainVideoZoomClips() const { return mainZoom_; }
    const TimedList<CameraOnlyClipInfo>& sortedCameraOnlyClips() const { return cameraOnly_; }
    // The keyframes of all segments as move samples, sorted by time.
    const std::vector<timeline::CursorEvent>& cachedCursorEvents() const { return cachedCursorEvents_; }

private:
    PreviewInstructionInputs in_;
    std::vector<std::int32_t> required_;
    TimedList<CameraPositionClipInfo> cameraPosition_;
    TimedList<FaceCenterClipInfo> faceCenter_;
    TimedList<CameraOnlyClipInfo> cameraOnly_;
    TimedList<CameraZoomClipInfo> cameraZoom_, mainZoom_;
    TimedList<VideoClipInfo> video_, audio_;
    std::vector<TimedList<VideoClipInfo>> tracks_;
    TimedList<TransitionClipInfo> transitions_;
    std::vector<timeline::CursorEvent> cachedCursorEvents_;
};

} // namespace zavoro::preview
