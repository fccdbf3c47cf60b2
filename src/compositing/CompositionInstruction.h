#pragma once
// The whole edit state that a compositor reads for every frame, shared by the preview's and
// the export's instructions: the raw edit data plus, per clip kind, a start-sorted copy with
// its longest duration, so the clips acting at a time are found by one bisection and a short
// walk back. Created once by the preview build or the render pass, completed before the first
// frame, then only read (any thread).

#include "compositing/ClipInfo.h"
#include "compositing/MagicZoomResolver.h"
#include "compositing/TimedLookup.h"
#include "compositing/TimedStates.h"
#include "core/ChoiceTypes.h"
#include "timeline/BackgroundSettings.h"
#include "timeline/CursorRecording.h"
#include "timeline/EditorClip.h"
#include "timeline/TransformSettings.h"

#include <QPointF>
#include <QSizeF>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <vector>

namespace zavoro::compositing {

using timeline::EditorClip;

// A timeline clip with its payload.
template <class D> struct ClipPair {
    EditorClip clip;
    D data;
};

template <class D> TimedList<ClipPair<D>> clipPairList(std::vector<ClipPair<D>> pairs) {
    return {std::move(pairs), [](const ClipPair<D>& p) { return p.clip.startTime; },
            [](const ClipPair<D>& p) { return p.clip.duration; }};
}
TimedList<EditorClip> clipList(std::vector<EditorClip> clips);

struct ActiveTrackClip {
    int trackIndex = 0;
    std::int32_t trackID = 0;
    EditorClip clip;
};

// The edit data the render pass hands over at creation.
struct CompositionInstructionInputs {
    double startTime = 0, duration = 0; // the composition's whole time range
    std::optional<std::int32_t> cameraTrackID;
    std::vector<std::int32_t> requiredSourceTrackIDs;
    timeline::TransformSettings transformSettings;
    timeline::BackgroundSettings backgroundSettings;
    std::vector<timeline::MagicZoomSegment> magicZoomSegments;
    std::vector<ClipPair<timeline::TextClipData>> textClips;
    std::vector<ClipPair<timeline::SubtitleClipData>> subtitleClips;
    std::vector<ClipPair<timeline::BlurClipData>> blurClips;
    std::vector<ClipPair<timeline::FaceBlurClipData>> faceBlurClips;
    std::vector<ClipPair<timeline::ShapeClipData>> shapeClips;
    std::vector<EditorClip> videoClips;
    bool showCameraOverlay = false;
    std::vector<ClipPair<timeline::CameraOnlyClipData>> cameraOnlyClips;
    std::vector<ClipPair<timeline::CameraPositionClipData>> cameraPositionClips;
    std::vector<ClipPair<timeline::FaceCenterClipData>> faceCenterClips;
    std::vector<ClipPair<timeline::CameraZoomClipData>> cameraZoomClips;
    std::vector<ClipPair<timeline::CameraZoomClipData>> mainVideoZoomClips;
    QSizeF outputSize, videoSize;
    bool fillToScreen = false;
    bool stabilizationEnabled = false, denoiseEnabled = false, autoEnhanceEnabled = false,
         lensCorrectionEnabled = false, sharpenEnabled = false;
    double stabilizationStrength = 0, denoiseStrength = 0, autoEnhanceStrength = 0,
           lensCorrectionStrength = 0, sharpenStrength = 0;
    VideoColorMode colorMode = VideoColorMode::sdr;
    bool isSelfieRecording = false;
};

class CompositionInstruction {
public:
    explicit CompositionInstruction(CompositionInstructionInputs inputs);
    virtual ~CompositionInstruction() = default;
    CompositionInstruction(const CompositionInstruction&) = default;
    CompositionInstruction& operator=(const CompositionInstruction&) = default;

    const CompositionInstructionInputs& edit() const { return in_; }
    static constexpr std::int32_t mainTrackID = 1;
    static constexpr std::int32_t passthroughTrackID = 0; // never passed through by the engine

    // Set by the render pass before rendering starts.
    std::vector<std::vector<EditorClip>> allVideoTrackClips;
    std::vector<std::int32_t> videoTrackIDs;
    std::optional<QUrl> mainVideoURL, cameraVideoURL;
    std::optional<std::int32_t> transitionTrackID;
    std::vector<TransitionClipInfo> transitionClips;
    std::vector<timeline::CursorEvent> cursorEvents;
    std::optional<QUrl> cursorImagesFolder;

    // Sorts each video track's clips and notes its longest clip.
    void prepareAllVideoTrackLookups();
    // Sorts the transitions by start and notes the longest one.
    void prepareTransitionLookups();
    // Appends the transition track (when set) to the required source tracks.
    void addTransitionTrackToRequiredSources();
    const std::vector<std::int32_t>& requiredSourceTrackIDs() const { return in_.requiredSourceTrackIDs; }

    // Source times of the main and camera videos at t (t itself without main clips; the
    // camera then has none).
    std::optional<double> mainSourceTime(double t) const;
    std::optional<double> cameraSourceTime(double t) const;
    std::optional<ActiveTrackClip> activeTrackClip(double t) const;
    // The latest-starting transition whose stretch holds t (start inclusive, end exclusive).
    const TransitionClipInfo* activeTransition(double t) const;
    // The clip a transition leads into: on its track, starting at its incoming start.
    std::optional<EditorClip> incomingClip(const TransitionClipInfo& transition) const;
    // The transition leading into the clip of a track that starts at `clipStart`, if any.
    const TransitionClipInfo* transitionInto(int trackIndex, double clipStart) const;
    // The look override of the clip supplying the main picture (possibly none).
    std::optional<timeline::VideoClipSettings> activeMainClip(double t) const;

    // Overlays acting at t, ascending by start (a later start lies on top).
    std::vector<const ClipPair<timeline::TextClipData>*> activeTextClips(double t) const;
    std::vector<const ClipPair<timeline::SubtitleClipData>*> activeSubtitleClips(double t) const;
    std::vector<const ClipPair<timeline::BlurClipData>*> activeBlurClips(double t) const;
    std::vector<const ClipPair<timeline::FaceBlurClipData>*> activeFaceBlurClips(double t) const;
    std::vector<const ClipPair<timeline::ShapeClipData>*> activeShapeClips(double t) const;

    // Timed camera and zoom states.
    std::optional<CameraOnlyState> activeCameraOnlyClip(double t) const;
    std::optional<CameraPositionState> cameraPositionClip(double t) const;
    static const ClipPair<timeline::CameraZoomClipData>*
    activeZoomClip(const TimedList<ClipPair<timeline::CameraZoomClipData>>& list, double t);
    static double zoomClipScale(const TimedList<ClipPair<timeline::CameraZoomClipData>>& list, double t);
    std::optional<QPointF> faceCenterOffset(double t) const;
    // The first segment (stored order) holding t, ends included.
    const timeline::MagicZoomSegment* activeMagicZoomSegment(double t) const;
    // The Vuzev Adaz state of the frame (none for a selfie recording). It exists inside
    // bridged gaps too, where no segment holds t: ask this before treating a frame as unzoomed.
    std::optional<MagicZoomState> magicZoomState(double t) const;

    const TimedList<ClipPair<timeline::CameraZoomClipData>>& sortedCameraZoomClips() const {
        return cameraZoom_;
    }
    const TimedList<ClipPair<timeline::CameraZoomClipData>>& sortedMainVideoZoomClips() const {
        return mainZoom_;
    }
    const TimedList<EditorClip>& sortedVideoClips() const { return video_; }
    const std::vector<TimedList<EditorClip>>& sortedAllVideoTrackClips() const { return tracks_; }
    const TimedList<TransitionClipInfo>& sortedTransitionClips() const { return transitions_; }
    // Keyframes of all segments as move events, sorted by time.
    const std::vector<timeline::CursorEvent>& cachedCursorEvents() const { return cachedCursorEvents_; }

private:
    CompositionInstructionInputs in_;
    TimedList<ClipPair<timeline::TextClipData>> text_;
    TimedList<ClipPair<timeline::SubtitleClipData>> subtitle_;
    TimedList<ClipPair<timeline::BlurClipData>> blur_;
    TimedList<ClipPair<timeline::FaceBlurClipData>> faceBlur_;
    TimedList<ClipPair<timeline::ShapeClipData>> shape_;
    TimedList<ClipPair<timeline::CameraOnlyClipData>> cameraOnly_;
    TimedList<ClipPair<timeline::CameraPositionClipData>> cameraPosition_;
    TimedList<ClipPair<timeline::FaceCenterClipData>> faceCenter_;
    TimedList<ClipPair<timeline::CameraZoomClipData>> cameraZoom_, mainZoom_;
    TimedList<EditorClip> video_;
    std::vector<TimedList<EditorClip>> tracks_;
    TimedList<TransitionClipInfo> transitions_;
    std::vector<timeline::CursorEvent> cachedCursorEvents_;
};

} // namespace zavoro::compositing
