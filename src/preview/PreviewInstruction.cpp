/*
 * Turns the edit's clip lists into time-ordered lookups and answers, for a composition time, which
 * clip, source time or camera state applies. The constructor indexes the lists passed to it, while
 * video, audio, per-track and transition clips arrive later through setters and prepare calls. The
 * prepare calls copy public fields, so those fields must be filled first and a later change to
 * them stays invisible to the lookups. The lookup methods are const and return values, with
 * nullopt where nothing applies.
 */
#include "preview/PreviewInstruction.h"

#include "compositing/ClipZoom.h"
#include "preview/CompositionRules.h"

#include <algorithm>

namespace zavoro::preview {

namespace {

template <class T> TimedList<T> byStart(std::vector<T> items) {
    return {std::move(items), [](const T& i) { return i.startTime; }, [](const T& i) { return i.duration; }};
}

// Position clips get a zero duration because none has an end: each holds until the next one
// starts. They are therefore looked up by start alone, not through windowed().
TimedList<CameraPositionClipInfo> positions(std::vector<CameraPositionClipInfo> items) {
    return {std::move(items), [](const CameraPositionClipInfo& i) { return i.startTime; },
            [](const CameraPositionClipInfo&) { return 0.0; }};
}

// The windowed lookup: the latest-starting item covering t, walking back no further than
// the longest item could reach.
template <class T> const T* windowed(const TimedList<T>& list, double t) {
    // Clamping at zero keeps the lower bound from lying after t.
    return list.latestActive(t, t - std::max(list.maxDuration(), 0.0));
}

} // namespace

VideoClipInfo VideoClipInfo::of(const timeline::EditorClip& c) {
    // Values are matched to fields by position, so this order must follow the struct's
    // declaration. A clip without video data gets an empty URL.
    return {c.id,
            c.startTime,
            c.duration,
            c.sourceStartTime,
            c.playbackSpeed,
            c.applySpeedToCamera,
            c.effects,
            c.inTransition,
            c.outTransition,
            c.videoSettingsOverride,
            c.clipData.as<timeline::ClipType::video>() ? c.clipData.as<timeline::ClipType::video>()->url
                                                       : QUrl()};
}

// Copies identity and timing only; effects, transitions, settings and URL keep their defaults.
VideoClipInfo VideoClipInfo::audioOf(const timeline::EditorClip& c) {
    VideoClipInfo i;
    i.id = c.id;
    i.startTime = c.startTime;
    i.duration = c.duration;
    i.sourceStartTime = c.sourceStartTime;
    i.playbackSpeed = c.playbackSpeed;
    return i;
}

// The id is freshly generated, so two calls with the same duration give clips with different ids.
VideoClipInfo VideoClipInfo::wholeRecording(double duration) {
    VideoClipInfo i;
    i.id = QUuid::createUuid();
    i.duration = duration;
    return i;
}

// in_ is declared first and so initialized first, which lets the lookups copy from it. edit()
// still returns the lists in the order they were passed.
PreviewVideoCompositionInstruction::PreviewVideoCompositionInstruction(PreviewInstructionInputs inputs)
    : in_(std::move(inputs)), cameraPosition_(positions(in_.cameraPositionClips)),
      faceCenter_(byStart(in_.faceCenterClips)), cameraOnly_(byStart(in_.cameraOnlyClips)),
      cameraZoom_(byStart(in_.cameraZoomClips)), mainZoom_(byStart(in_.mainVideoZoomClips)),
      video_(byStart<VideoClipInfo>({})), audio_(byStart<VideoClipInfo>({})),
      transitions_(
          {}, [](const TransitionClipInfo& i) { return i.timelineStart; },
          [](const TransitionClipInfo& i) { return i.duration; }) {
    required_.push_back(in_.mainTrackID);
    if (in_.cameraTrackID) required_.push_back(*in_.cameraTrackID);
    required_.insert(required_.end(), in_.additionalVideoTrackIDs.begin(), in_.additionalVideoTrackIDs.end());
    // Events are gathered segment by segment, so they need one sort across segments; the stable
    // sort keeps segment order for equal timestamps.
    for (const auto& s : in_.magicZoomSegments) {
        auto events = compositing::keyframesAsCursorEvents(s);
        cachedCursorEvents_.insert(cachedCursorEvents_.end(), events.begin(), events.end());
    }
    std::stable_sort(cachedCursorEvents_.begin(), cachedCursorEvents_.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
}

void PreviewVideoCompositionInstruction::setVideoClips(std::vector<VideoClipInfo> clips) {
    video_ = byStart(std::move(clips));
}
void PreviewVideoCompositionInstruction::setAudioClips(std::vector<VideoClipInfo> clips) {
    audio_ = byStart(std::move(clips));
}

// List i here must describe the same track as videoTrackIDs[i], since activeTrackClip pairs them
// by index. Clearing first lets a repeated call rebuild instead of append.
void PreviewVideoCompositionInstruction::prepareAllVideoTrackLookups() {
    tracks_.clear();
    for (const auto& track : allVideoTrackClips)
        tracks_.push_back(byStart(track));
}

void PreviewVideoCompositionInstruction::prepareTransitionLookups() {
    transitions_ = {transitionClips, [](const TransitionClipInfo& i) { return i.timelineStart; },
                    [](const TransitionClipInfo& i) { return i.duration; }};
}

// Needs transitionTrackID set beforehand, otherwise nothing is added. Each call appends, so call
// it once.
void PreviewVideoCompositionInstruction::addTransitionTrackToRequiredSources() {
    if (transitionTrackID) required_.push_back(*transitionTrackID);
}

std::optional<VideoClipInfo> PreviewVideoCompositionInstruction::activeVideoClip(double t) const {
    if (const VideoClipInfo* c = windowed(video_, t)) return *c;
    return std::nullopt;
}

// Both source times use the clip's effective speed: a speed within the normal tolerance
// plays its source one to one, exactly as the tracks were laid out.
std::optional<double> PreviewVideoCompositionInstruction::mainSourceTime(double t) const {
    // No clips at all means the recording plays uncut, so time maps to itself; a gap between clips
    // gives nullopt instead.
    if (video_.empty()) return t;
    const VideoClipInfo* c = windowed(video_, t);
    if (!c) return std::nullopt;
    // A clip starting at 10 with source start 4 and speed 2 gives, at t = 13, (13 - 10) * 2 + 4 =
    // 10.
    return (t - c->startTime) * effectiveSpeed(c->playbackSpeed) + c->sourceStartTime;
}

// Follows the main video clips. With the clip from 10, source start 4 and speed 2, t = 13 gives 10
// if the speed applies to the camera and 7 if not. Unlike mainSourceTime, an empty clip list gives
// nullopt.
std::optional<double> PreviewVideoCompositionInstruction::cameraSourceTime(double t) const {
    const VideoClipInfo* c = windowed(video_, t);
    if (!c) return std::nullopt;
    const double s = c->applySpeedToCamera ? effectiveSpeed(c->playbackSpeed) : 1.0;
    return s * (t - c->startTime) + c->sourceStartTime;
}

std::optional<ActiveTrackClip> PreviewVideoCompositionInstruction::activeTrackClip(double t) const {
    // The lowest track index with a clip at t wins. A track that has no matching entry in
    // videoTrackIDs is passed over.
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const VideoClipInfo* c = windowed(tracks_[i], t);
        if (c && i < videoTrackIDs.size()) return ActiveTrackClip{int(i), videoTrackIDs[i], *c};
    }
    return std::nullopt;
}

std::optional<compositing::CameraOnlyState>
PreviewVideoCompositionInstruction::activeCameraOnlyClip(double t) const {
    const CameraOnlyClipInfo* c = windowed(cameraOnly_, t);
    if (!c) return std::nullopt;
    return compositing::cameraOnlyStateAt(c->startTime, c->duration, c->data, t);
}

std::optional<compositing::CameraPositionState>
PreviewVideoCompositionInstruction::cameraPositionClip(double t) const {
    // The latest clip started by t stays in force however long ago it began. Its move starts from
    // the previous clip's target, or from the project's camera position for the first clip. With
    // clips at 2 and 5, t = 6 moves from the first clip's position to the second's, and t = 1
    // gives nullopt.
    const int i = cameraPosition_.lastStartingBy(t);
    if (i < 0) return std::nullopt;
    const auto& items = cameraPosition_.items();
    const auto& c = items[std::size_t(i)];
    const QPointF from =
        i > 0 ? QPointF(items[std::size_t(i - 1)].positionX, items[std::size_t(i - 1)].positionY)
              : QPointF(in_.transformSettings.cameraPositionX, in_.transformSettings.cameraPositionY);
    timeline::CameraPositionClipData data;
    data.positionX = c.positionX;
    data.positionY = c.positionY;
    data.animationDuration = c.animationDuration;
    data.easing = c.easing;
    data.transitionType = c.transitionType;
    return compositing::cameraPositionStateAt(c.startTime, data, from, t);
}

std::optional<QPointF> PreviewVideoCompositionInstruction::faceCenterOffset(double t) const {
    if (!in_.isSelfieRecording || faceCenter_.empty()) return std::nullopt;
    // Only the latest-starting clip is considered, and unlike a camera position it expires: past
    // its end the result is nullopt, even if an earlier, longer clip still reaches t.
    const int i = faceCenter_.lastStartingBy(t);
    if (i < 0) return std::nullopt;
    const auto& items = faceCenter_.items();
    const auto& c = items[std::size_t(i)];
    if (!faceCenter_.covers(c, t)) return std::nullopt;
    // The previous clip's offset is the starting point even when a gap separates the two; the
    // first clip starts from no offset.
    const QPointF from =
        i > 0 ? QPointF(items[std::size_t(i - 1)].offsetX, items[std::size_t(i - 1)].offsetY) : QPointF(0, 0);
    timeline::FaceCenterClipData data;
    data.offsetX = c.offsetX;
    data.offsetY = c.offsetY;
    data.animationDuration = c.animationDuration;
    data.easing = c.easing;
    return compositing::faceCenterOffsetAt(c.startTime, data, from, t);
}

} // namespace zavoro::preview
