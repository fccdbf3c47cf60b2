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
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

namespace zavoro::compositing {

using timeline::ClipType;
using timeline::EditorClip;

// A timeline clip with its payload.
template <class D> struct ClipPair {
    EditorClip clip;
    D data;
};

// What a kind the compositors do not draw from its clips keeps in their place: nothing.
struct NoClips {};
// The clips of kind K with their payloads, for the kinds drawn from their clips.
template <ClipType K>
using KindClips =
    std::conditional_t<timeline::drawnFromClips(K), std::vector<ClipPair<timeline::PayloadOf<K>>>, NoClips>;
// The same sorted by start, for the lookups at a time.
template <ClipType K>
using SortedKindClips =
    std::conditional_t<timeline::drawnFromClips(K), TimedList<ClipPair<timeline::PayloadOf<K>>>, NoClips>;
// The clips of every kind drawn from its clips (the overlays and the timed states).
using DrawnClips = timeline::ByKind<KindClips>;

// Calls f.template operator()<K>(list) with the list of every kind drawn from its clips.
template <class Clips, class F> void forEachDrawnKind(Clips& clips, F&& f) {
    clips.forEach([&]<ClipType K>(auto& list) {
        if constexpr (timeline::drawnFromClips(K)) f.template operator()<K>(list);
    });
}

template <class D> TimedList<ClipPair<D>> clipPairList(std::vector<ClipPair<D>> pairs) {
    return {std::move(pairs), [](const ClipPair<D>& p) { return p.clip.startTime; },
            [](const ClipPair<D>& p) { return p.clip.duration; }};
}
TimedList<EditorClip> clipList(std::vector<EditorClip> clips);

struct ActiveTrackClip {
    int trackIndex = 0;
    std::int32_t trackID = 0;
    EditorClip clip;
    // The clip's picture with alpha (an imported picture that lets what lies below show),
    // drawn in place of its opaque still video.
    std::optional<QString> alphaPicture;
};

// The edit data the render pass hands over at creation.
struct CompositionInstructionInputs {
    double startTime = 0, duration = 0; // the composition's whole time range
    std::optional<std::int32_t> cameraTrackID;
    std::vector<std::int32_t> requiredSourceTrackIDs;
    timeline::TransformSettings transformSettings;
    timeline::BackgroundSettings backgroundSettings;
    std::vector<timeline::MagicZoomSegment> magicZoomSegments;
    DrawnClips clips; // the overlays and the timed states
    std::vector<EditorClip> videoClips;
    bool showCameraOverlay = false;
    QSizeF outputSize, videoSize;
    bool fillToScreen = false;
    bool stabilizationEnabled = false, denoiseEnabled = false, autoEnhanceEnabled = false,
         lensCorrectionEnabled = false, sharpenEnabled = false;
    double stabilizationStrength = 0, denoiseStrength = 0, autoEnhanceStrength = 0,
           lensCorrectionStrength = 0, sharpenStrength = 0;
    core::VideoColorMode colorMode = core::VideoColorMode::sdr;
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

    // Sorts each video track's clips and notes its longest clip, and which clips show a
    // picture with alpha.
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
    // The clip supplying the main picture at t: the first video track's with a clip acting.
    std::optional<ActiveTrackClip> activeTrackClip(double t) const;
    // The clips acting at t on the video tracks below `trackIndex`, the nearest first.
    std::vector<ActiveTrackClip> activeTrackClipsBelow(int trackIndex, double t) const;
    // The latest-starting transition whose stretch holds t (start inclusive, end exclusive).
    const TransitionClipInfo* activeTransition(double t) const;
    // The clip a transition leads into: on its track, starting at its incoming start.
    std::optional<EditorClip> incomingClip(const TransitionClipInfo& transition) const;
    // The transition leading into the clip of a track that starts at `clipStart`, if any.
    const TransitionClipInfo* transitionInto(int trackIndex, double clipStart) const;
    // The look override of the clip supplying the main picture (possibly none).
    std::optional<timeline::VideoClipSettings> activeMainClip(double t) const;

    // The clips of kind K acting at t, ascending by start (a later overlay lies on top).
    template <ClipType K> std::vector<const ClipPair<timeline::PayloadOf<K>>*> activeClips(double t) const {
        const auto& list = sorted<K>();
        return list.allActive(t, list.exportWindow(t));
    }
    // Whether an overlay acts at t.
    bool hasActiveOverlay(double t) const;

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

    // The clips of kind K sorted by start.
    template <ClipType K> const SortedKindClips<K>& sorted() const { return sorted_.of<K>(); }
    const TimedList<EditorClip>& sortedVideoClips() const { return video_; }
    const std::vector<TimedList<EditorClip>>& sortedAllVideoTrackClips() const { return tracks_; }
    const TimedList<TransitionClipInfo>& sortedTransitionClips() const { return transitions_; }
    // Keyframes of all segments as move events, sorted by time.
    const std::vector<timeline::CursorEvent>& cachedCursorEvents() const { return cachedCursorEvents_; }

private:
    CompositionInstructionInputs in_;
    timeline::ByKind<SortedKindClips> sorted_;
    TimedList<EditorClip> video_;
    std::vector<TimedList<EditorClip>> tracks_;
    std::vector<std::vector<std::optional<QString>>> alphaPictures_; // per track, by sorted clip
    std::optional<ActiveTrackClip> activeOn(std::size_t track, double t) const;
    TimedList<TransitionClipInfo> transitions_;
    std::vector<timeline::CursorEvent> cachedCursorEvents_;
};

} // namespace zavoro::compositing
