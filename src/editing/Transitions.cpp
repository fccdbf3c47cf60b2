#include "editing/Transitions.h"

#include <algorithm>
#include <cmath>

namespace zavoro::editing {
namespace {

std::optional<EditorClip> nextInTime(const EditorTrack& track, const QUuid& clipId) {
    auto sorted = track.clips;
    sortClipsByStartTime(sorted);
    const auto it = std::find_if(sorted.begin(), sorted.end(), [&](const EditorClip& c) { return c.id == clipId; });
    if (it == sorted.end() || it + 1 == sorted.end()) return std::nullopt;
    return *(it + 1);
}

EditorClip* clipById(EditorTrack& track, const QUuid& id) {
    const auto it = std::find_if(track.clips.begin(), track.clips.end(), [&](const EditorClip& c) { return c.id == id; });
    return it == track.clips.end() ? nullptr : &*it;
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
    const auto place = findClip(timeline, clipId);
    const auto& clip = timeline.tracks[place->track].clips[place->clip];
    return std::max(std::min(clip.duration, next->duration), minimumClipLength);
}

Edit applyTransition(const EditDocument& document, timeline::TransitionType type, const QUuid& clipId,
                     double duration) {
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
    const double length =
        std::max(minimumClipLength, std::min({duration, clip.duration, next->duration, longestTransition}));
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
    if (next)
        if (auto* nextClip = clipById(track, next->id)) nextClip->inTransition.reset();
    return commit(document, std::move(after));
}

} // namespace zavoro::editing
