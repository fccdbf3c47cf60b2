/*
 * A transition is stored twice, as the out-transition of one clip and the in-transition of the
 * clip after it in time, and the code here writes, measures and clears the two halves together.
 * The neighbour is found by `nextInTime` on a sorted copy, and `clipById` then reaches the stored
 * clip through its id. Applying cuts the requested length to what `transitionRoom` allows for both
 * clips. `clearUnpairedInTransitions` compares the timelines before and after some other edit and
 * drops halves that lost their partner.
 */
#include "editing/Transitions.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace zavoro::editing {
namespace {

using VideoTransitionOpt = std::optional<timeline::VideoTransition>;

// Returns a copy, so changes to it do not reach the track; callers that want to edit the neighbour
// pass its id to `clipById`.
std::optional<EditorClip> nextInTime(const EditorTrack& track, const QUuid& clipId) {
    auto sorted = track.clips;
    sortClipsByStartTime(sorted);
    const auto it =
        std::find_if(sorted.begin(), sorted.end(), [&](const EditorClip& c) { return c.id == clipId; });
    if (it == sorted.end() || it + 1 == sorted.end()) return std::nullopt;
    return *(it + 1);
}

// The pointer goes into the track's clip list and must not be kept across anything that adds,
// removes or sorts clips.
EditorClip* clipById(EditorTrack& track, const QUuid& id) {
    const auto it =
        std::find_if(track.clips.begin(), track.clips.end(), [&](const EditorClip& c) { return c.id == id; });
    return it == track.clips.end() ? nullptr : &*it;
}

double transitionLength(const VideoTransitionOpt& t) {
    return t ? t->duration : 0.0;
}

// The longest transition between the two: at most 2 s, and short enough on each clip that its
// in- and out-transitions together fit in its length; never below 0.1 s.
double transitionRoom(const EditorClip& clip, const EditorClip& next) {
    // The clip's out-transition and the next one's in-transition are not subtracted, because they
    // are the halves about to be replaced. A 3 s clip with a 0.5 s in-transition before a 1.2 s
    // clip with a 0.3 s out-transition has min(2.5, 0.9, 2) = 0.9 s of room.
    const double room = std::min({clip.duration - transitionLength(clip.inTransition),
                                  next.duration - transitionLength(next.outTransition), longestTransition});
    return std::max(room, minimumClipLength);
}

} // namespace

std::optional<EditorClip> nextClipForTransition(const EditorTimeline& timeline, const QUuid& clipId) {
    const auto place = findClip(timeline, clipId);
    if (!place || timeline.tracks[place->track].type != TrackType::video) return std::nullopt;
    return nextInTime(timeline.tracks[place->track], clipId);
}

double maxTransitionDuration(const EditorTimeline& timeline, const QUuid& clipId) {
    const auto next = nextClipForTransition(timeline, clipId);
    if (!next) return 0.0;
    // Needs no check: a next clip was found, so the clip itself exists.
    const auto place = findClip(timeline, clipId);
    return transitionRoom(timeline.tracks[place->track].clips[place->clip], *next);
}

Edit applyTransition(const EditDocument& document, timeline::TransitionType type, const QUuid& clipId,
                     double duration) {
    // Without this, the clamp below would quietly turn NaN into the minimum length and infinity
    // into the full room.
    if (!std::isfinite(duration)) return refuse(document, Refusal::invalidValue);
    const auto place = findClip(document.timeline, clipId);
    if (!place) return refuse(document, Refusal::clipNotFound);
    const auto& track = document.timeline.tracks[place->track];
    if (track.type != TrackType::video) return refuse(document, Refusal::wrongKind);
    if (track.isLocked) return refuse(document, Refusal::lockedTrack);
    const auto next = nextInTime(track, clipId);
    if (!next) return refuse(document, Refusal::outOfRange);
    EditDocument after = document;
    auto& editedTrack = after.timeline.tracks[place->track];
    auto& clip = editedTrack.clips[place->clip];
    // With 0.9 s of room, a request of 5 s is stored as 0.9 and one of 0.02 s as 0.1. Both halves
    // get this same length.
    const double length = std::max(minimumClipLength, std::min(duration, transitionRoom(clip, *next)));
    clip.outTransition = timeline::VideoTransition{type, length};
    clipById(editedTrack, next->id)->inTransition = timeline::VideoTransition{type, length};
    return commit(document, std::move(after));
}

Edit removeTransition(const EditDocument& document, const QUuid& clipId) {
    const auto place = findClip(document.timeline, clipId);
    if (!place) return refuse(document, Refusal::clipNotFound);
    if (document.timeline.tracks[place->track].isLocked) return refuse(document, Refusal::lockedTrack);
    EditDocument after = document;
    auto& track = after.timeline.tracks[place->track];
    const auto next = nextInTime(track, clipId);
    track.clips[place->clip].outTransition.reset();
    // The last clip in time has no next one; clearing its own half is then enough.
    if (next)
        if (auto* nextClip = clipById(track, next->id)) nextClip->inTransition.reset();
    return commit(document, std::move(after));
}

namespace {

// Each clip of the video tracks with the clip before it in time (a null id for the first).
std::map<QUuid, QUuid> predecessors(const EditorTimeline& timeline) {
    std::map<QUuid, QUuid> before;
    for (const auto& track : timeline.tracks) {
        if (track.type != TrackType::video) continue;
        auto sorted = track.clips;
        sortClipsByStartTime(sorted);
        for (std::size_t i = 0; i < sorted.size(); ++i)
            before[sorted[i].id] = i > 0 ? sorted[i - 1].id : QUuid();
    }
    return before;
}

} // namespace

void clearUnpairedInTransitions(const EditorTimeline& before, EditorTimeline& after) {
    const std::map<QUuid, QUuid> earlier = predecessors(before);
    for (auto& track : after.tracks) {
        if (track.type != TrackType::video) continue;
        auto sorted = track.clips;
        sortClipsByStartTime(sorted);
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (!sorted[i].inTransition) continue;
            // Any out-transition on the neighbour counts as a partner; its type and length are not
            // compared.
            if (i > 0 && sorted[i - 1].outTransition) continue;
            const QUuid now = i > 0 ? sorted[i - 1].id : QUuid();
            const auto was = earlier.find(sorted[i].id);
            // A clip new to the track, or one the edit left after the same clip, keeps it as it was.
            if (was == earlier.end() || was->second == now) continue;
            // `sorted` is a copy, so the stored clip has to be reset. If A leads into B and A is
            // deleted, B had A before it and now has none, so its in-transition goes.
            if (auto* clip = clipById(track, sorted[i].id)) clip->inTransition.reset();
        }
    }
}

} // namespace zavoro::editing
