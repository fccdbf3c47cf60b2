/*
 * Answers what acts at a given timeline time: clip, transition, overlay, camera state or zoom. The
 * constructor builds the lookups for the drawn kinds, the main clips and the cursor events. The
 * track and transition lookups stay empty until their prepare methods run, and those read public
 * fields that must be filled first. The queries are const and read only these lists and the stored
 * edit, so changing a public clip list later has no effect on them until it is prepared again.
 */
#include "compositing/CompositionInstruction.h"

#include "compositing/ClipZoom.h"
#include "compositing/Easing.h"
#include "media/StillPicture.h"

#include <algorithm>
#include <cmath>

namespace zavoro::compositing {

TimedList<EditorClip> clipList(std::vector<EditorClip> clips) {
    return {std::move(clips), [](const EditorClip& c) { return c.startTime; },
            [](const EditorClip& c) { return c.duration; }};
}

// The clip list is copied out of in_, not out of inputs, which has been moved from by then. This
// relies on in_ being declared before video_ in the class, since members are initialised in
// declaration order.
CompositionInstruction::CompositionInstruction(CompositionInstructionInputs inputs)
    : in_(std::move(inputs)), video_(clipList(in_.videoClips)) {
    forEachDrawnKind(in_.clips, [&]<ClipType K>(const auto& list) { sorted_.of<K>() = clipPairList(list); });
    for (const auto& s : in_.magicZoomSegments) {
        auto events = keyframesAsCursorEvents(s);
        cachedCursorEvents_.insert(cachedCursorEvents_.end(), events.begin(), events.end());
    }
    // Segments are appended in stored order, so their events may interleave in time. The stable
    // sort keeps that stored order for events with equal timestamps.
    std::stable_sort(cachedCursorEvents_.begin(), cachedCursorEvents_.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
}

void CompositionInstruction::prepareAllVideoTrackLookups() {
    tracks_.clear();
    alphaPictures_.clear();
    for (const auto& track : allVideoTrackClips) {
        tracks_.push_back(clipList(track));
        std::vector<std::optional<QString>> pictures;
        // Reads the clips back from the sorted list, so that picture n belongs to sorted clip n. A
        // clip that is not a video still adds an empty entry, as skipping it would shift the
        // pictures of the clips behind it.
        for (const EditorClip& c : tracks_.back().items()) {
            const auto* video = c.clipData.as<ClipType::video>();
            pictures.push_back(video ? media::stillAlphaPictureOf(video->url) : std::nullopt);
        }
        alphaPictures_.push_back(std::move(pictures));
    }
}

void CompositionInstruction::prepareTransitionLookups() {
    transitions_ = {transitionClips, [](const TransitionClipInfo& c) { return c.timelineStart; },
                    [](const TransitionClipInfo& c) { return c.duration; }};
}

const TransitionClipInfo* CompositionInstruction::activeTransition(double t) const {
    return transitions_.latestActive(t, transitions_.exportWindow(t));
}

std::optional<EditorClip> CompositionInstruction::incomingClip(const TransitionClipInfo& transition) const {
    if (transition.incomingTrackIndex < 0 || std::size_t(transition.incomingTrackIndex) >= tracks_.size())
        return std::nullopt;
    const auto& track = tracks_[std::size_t(transition.incomingTrackIndex)];
    // Only an exact start matches. For an incoming start of 3.2 and clips at 1.0 and 3.0, the
    // search lands on 3.0, which is earlier, so there is no incoming clip.
    for (int i = track.lastStartingBy(transition.incomingClipTimelineStart); i >= 0; --i) {
        const EditorClip& c = track.items()[std::size_t(i)];
        if (c.startTime < transition.incomingClipTimelineStart) break;
        return c;
    }
    return std::nullopt;
}

// Compares the start times as doubles without a tolerance, so clipStart must be the stored value
// and not one recomputed by other arithmetic.
const TransitionClipInfo* CompositionInstruction::transitionInto(int trackIndex, double clipStart) const {
    for (const auto& tr : transitions_.items())
        if (tr.incomingTrackIndex == trackIndex && tr.incomingClipTimelineStart == clipStart) return &tr;
    return nullptr;
}

// Appends on each call, so a second call would list the track twice.
void CompositionInstruction::addTransitionTrackToRequiredSources() {
    if (transitionTrackID) in_.requiredSourceTrackIDs.push_back(*transitionTrackID);
}

// Time since the clip's start is scaled by its speed and added to its source start. For a clip at
// 10 s with speed 2 and source start 5, t = 12 gives (12 - 10) * 2 + 5 = 9. A gap between clips
// gives no time, unlike an edit without clips.
std::optional<double> CompositionInstruction::mainSourceTime(double t) const {
    if (video_.empty()) return t;
    const EditorClip* c = video_.latestActive(t, video_.exportWindow(t));
    if (!c) return std::nullopt;
    return (t - c->startTime) * c->playbackSpeed + c->sourceStartTime;
}

std::optional<double> CompositionInstruction::cameraSourceTime(double t) const {
    if (video_.empty()) return std::nullopt;
    const EditorClip* c = video_.latestActive(t, video_.exportWindow(t));
    if (!c) return std::nullopt;
    // Without applySpeedToCamera the camera runs at normal speed: the clip at 10 s with speed 2
    // and source start 5 gives 7 at t = 12, where the main video is at 9.
    return (t - c->startTime) * (c->applySpeedToCamera ? c->playbackSpeed : 1.0) + c->sourceStartTime;
}

// The caller must pass i below tracks_.size(). A track without an entry in videoTrackIDs counts as
// having no acting clip.
std::optional<ActiveTrackClip> CompositionInstruction::activeOn(std::size_t i, double t) const {
    const EditorClip* c = tracks_[i].latestActive(t, tracks_[i].exportWindow(t));
    if (!c || i >= videoTrackIDs.size()) return std::nullopt;
    ActiveTrackClip a{int(i), videoTrackIDs[i], *c};
    // latestActive points into the list's own items, so the distance from their beginning is the
    // sorted index that alphaPictures_ uses.
    const auto at = std::size_t(c - tracks_[i].items().data());
    if (i < alphaPictures_.size() && at < alphaPictures_[i].size()) a.alphaPicture = alphaPictures_[i][at];
    return a;
}

std::optional<ActiveTrackClip> CompositionInstruction::activeTrackClip(double t) const {
    for (std::size_t i = 0; i < tracks_.size(); ++i)
        if (auto a = activeOn(i, t)) return a;
    return std::nullopt;
}

std::vector<ActiveTrackClip> CompositionInstruction::activeTrackClipsBelow(int trackIndex, double t) const {
    std::vector<ActiveTrackClip> out;
    // The clamp makes any negative trackIndex start at track 0; without it, an index below -1
    // would wrap to a huge unsigned value and skip every track.
    for (std::size_t i = std::size_t(std::max(trackIndex + 1, 0)); i < tracks_.size(); ++i)
        if (auto a = activeOn(i, t)) out.push_back(std::move(*a));
    return out;
}

std::optional<timeline::VideoClipSettings> CompositionInstruction::activeMainClip(double t) const {
    // An acting track clip settles the answer even when it has no override; the main clip list is
    // asked only when no track has an acting clip.
    if (auto a = activeTrackClip(t)) return a->clip.videoSettingsOverride;
    const EditorClip* c = video_.latestActive(t, video_.exportWindow(t));
    return c ? c->videoSettingsOverride : std::nullopt;
}

bool CompositionInstruction::hasActiveOverlay(double t) const {
    bool any = false;
    forEachDrawnKind(sorted_, [&]<ClipType K>(const auto& list) {
        if constexpr (timeline::namesOf(K).layer == timeline::ClipLayer::overlay)
            any = any || list.latestActive(t, list.exportWindow(t));
    });
    return any;
}

std::optional<CameraOnlyState> CompositionInstruction::activeCameraOnlyClip(double t) const {
    const auto& cameraOnly = sorted<ClipType::cameraOnly>();
    const auto* pair = cameraOnly.latestActive(t, cameraOnly.exportWindow(t));
    if (!pair) return std::nullopt;
    return cameraOnlyStateAt(pair->clip.startTime, pair->clip.duration, pair->data, t);
}

std::optional<CameraPositionState> CompositionInstruction::cameraPositionClip(double t) const {
    const auto& cameraPosition = sorted<ClipType::cameraPosition>();
    // Takes the last clip started by t without checking that it still runs, so a position holds
    // until the next clip starts. The move sets out from the previous clip's position, or from the
    // transform settings for the first clip.
    const int i = cameraPosition.lastStartingBy(t);
    if (i < 0) return std::nullopt;
    const auto& items = cameraPosition.items();
    const QPointF from =
        i > 0 ? QPointF(items[std::size_t(i - 1)].data.positionX, items[std::size_t(i - 1)].data.positionY)
              : QPointF(in_.transformSettings.cameraPositionX, in_.transformSettings.cameraPositionY);
    return cameraPositionStateAt(items[std::size_t(i)].clip.startTime, items[std::size_t(i)].data, from, t);
}

const ClipPair<timeline::CameraZoomClipData>*
CompositionInstruction::activeZoomClip(const TimedList<ClipPair<timeline::CameraZoomClipData>>& list,
                                       double t) {
    return list.latestActive(t, list.exportWindow(t));
}

double CompositionInstruction::zoomClipScale(const TimedList<ClipPair<timeline::CameraZoomClipData>>& list,
                                             double t) {
    const auto* c = activeZoomClip(list, t);
    if (!c) return 1.0;
    // the clip is active, so only the ramps remain; a clip shorter than 0.0001 s counts as that long
    return zoomClipRamp(c->clip.startTime, std::max(c->clip.duration, 0.0001), c->data.targetScale, t,
                        [&](double p) { return cameraZoomEasing(c->data.easing, p); });
}

std::optional<QPointF> CompositionInstruction::faceCenterOffset(double t) const {
    const auto& faceCenter = sorted<ClipType::faceCenter>();
    if (!in_.isSelfieRecording || faceCenter.empty()) return std::nullopt;
    const int i = faceCenter.lastStartingBy(t);
    if (i < 0) return std::nullopt;
    const auto& items = faceCenter.items();
    const auto& c = items[std::size_t(i)];
    // Unlike a camera position, the offset ends with its clip. Only the latest-started clip is
    // tested; an earlier one that still runs is not tried.
    if (!faceCenter.covers(c, t)) return std::nullopt;
    const QPointF from =
        i > 0 ? QPointF(items[std::size_t(i - 1)].data.offsetX, items[std::size_t(i - 1)].data.offsetY)
              : QPointF(0, 0);
    return faceCenterOffsetAt(c.clip.startTime, c.data, from, t);
}

// For segments 1 to 3 and 3 to 5 stored in that order, t = 3 gives the first. The pointer refers
// into in_, so it must not outlive this instruction.
const timeline::MagicZoomSegment* CompositionInstruction::activeMagicZoomSegment(double t) const {
    for (const auto& s : in_.magicZoomSegments)
        if (s.startTime <= t && t <= s.endTime) return &s;
    return nullptr;
}

std::optional<MagicZoomState> CompositionInstruction::magicZoomState(double t) const {
    if (in_.isSelfieRecording) return std::nullopt;
    return resolveMagicZoomState(in_.magicZoomSegments, t);
}

} // namespace zavoro::compositing
