#include "editing/TrackOperations.h"

#include <algorithm>

namespace zavoro::editing {
namespace {

double endOf(const EditorClip& clip) {
    return clip.startTime + clip.duration;
}

Edit flipTrackFlag(const EditDocument& document, const QUuid& trackId, bool EditorTrack::*flag) {
    const auto index = findTrack(document.timeline, trackId);
    if (!index) return refuse(document, Refusal::trackNotFound);
    EditDocument after = document;
    auto& track = after.timeline.tracks[*index];
    track.*flag = !(track.*flag);
    Edit edit = commit(document, std::move(after));
    edit.takesUndoSnapshot = false;
    return edit;
}

} // namespace

std::vector<GapInfo> findTrackGaps(const EditorTrack& track) {
    auto clips = track.clips;
    sortClipsByStartTime(clips);
    std::vector<GapInfo> gaps;
    if (clips.empty()) return gaps;
    if (clips.front().startTime > gapThreshold) {
        GapInfo gap;
        gap.clipAfterId = clips.front().id;
        gap.gapDuration = clips.front().startTime;
        gaps.push_back(gap);
    }
    for (std::size_t i = 0; i + 1 < clips.size(); ++i) {
        const double end = endOf(clips[i]);
        if (clips[i + 1].startTime - end <= gapThreshold) continue;
        GapInfo gap;
        gap.clipBeforeId = clips[i].id;
        gap.clipAfterId = clips[i + 1].id;
        gap.gapStart = end;
        gap.gapDuration = clips[i + 1].startTime - end;
        gaps.push_back(gap);
    }
    return gaps;
}

Edit closeGap(const EditDocument& document, std::optional<QUuid> clipBeforeId, const QUuid& clipAfterId) {
    const auto place = findClip(document.timeline, clipAfterId);
    if (!place) return refuse(document, Refusal::clipNotFound);
    if (document.timeline.tracks[place->track].isLocked) return refuse(document, Refusal::lockedTrack);
    EditDocument after = document;
    auto& track = after.timeline.tracks[place->track];
    auto sorted = track.clips;
    sortClipsByStartTime(sorted);
    double previousEnd = 0.0;
    if (clipBeforeId) {
        const auto before = std::find_if(sorted.begin(), sorted.end(),
                                         [&](const EditorClip& clip) { return clip.id == *clipBeforeId; });
        if (before != sorted.end()) previousEnd = endOf(*before);
    }
    const auto k = std::find_if(sorted.begin(), sorted.end(),
                                [&](const EditorClip& clip) { return clip.id == clipAfterId; });
    const double shift = k->startTime - previousEnd;
    for (auto it = k; it != sorted.end(); ++it)
        for (auto& clip : track.clips)
            if (clip.id == it->id) {
                clip.startTime -= shift;
                break;
            }
    return commit(document, std::move(after));
}

Edit closeTrackGaps(const EditDocument& document, std::ptrdiff_t trackIndex) {
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= document.timeline.tracks.size())
        return refuse(document, Refusal::outOfRange);
    if (document.timeline.tracks[static_cast<std::size_t>(trackIndex)].isLocked)
        return refuse(document, Refusal::lockedTrack);
    EditDocument after = document;
    auto& clips = after.timeline.tracks[static_cast<std::size_t>(trackIndex)].clips;
    sortClipsByStartTime(clips);
    double cursor = 0.0;
    for (auto& clip : clips) {
        // Every clip starts at the end of the one before: earlier when there was a gap, later
        // when it overlapped.
        clip.startTime = cursor;
        cursor = endOf(clip);
    }
    return commit(document, std::move(after));
}

Edit moveTrack(const EditDocument& document, const QUuid& movedTrackId, const QUuid& targetTrackId) {
    if (movedTrackId == targetTrackId) return commit(document, document);
    const auto from = findTrack(document.timeline, movedTrackId);
    const auto to = findTrack(document.timeline, targetTrackId);
    if (!from || !to) return refuse(document, Refusal::trackNotFound);
    EditDocument after = document;
    auto& tracks = after.timeline.tracks;
    EditorTrack moved = std::move(tracks[*from]);
    tracks.erase(tracks.begin() + static_cast<std::ptrdiff_t>(*from));
    tracks.insert(tracks.begin() + static_cast<std::ptrdiff_t>(std::min(*to, tracks.size())),
                  std::move(moved));
    return commit(document, std::move(after));
}

Edit deleteTrack(const EditDocument& document, const QUuid& trackId, std::optional<QUuid> selectedTrackId) {
    const auto index = findTrack(document.timeline, trackId);
    if (!index) return refuse(document, Refusal::trackNotFound);
    const auto& track = document.timeline.tracks[*index];
    if (track.type == TrackType::video) return refuse(document, Refusal::videoTrack);
    if (track.isLocked) return refuse(document, Refusal::lockedTrack);
    EditDocument after = document;
    if (track.type == TrackType::magicZoom) {
        after.magicZoomSegments.clear();
        after.magicZoomEvents.clear();
    }
    std::erase_if(after.timeline.tracks, [&](const EditorTrack& t) { return t.id == trackId; });
    Edit edit = commit(document, std::move(after));
    edit.clearTrackSelection = selectedTrackId == trackId;
    return edit;
}

Edit toggleTrackLock(const EditDocument& document, const QUuid& trackId) {
    return flipTrackFlag(document, trackId, &EditorTrack::isLocked);
}

Edit toggleTrackVisibility(const EditDocument& document, const QUuid& trackId) {
    return flipTrackFlag(document, trackId, &EditorTrack::isVisible);
}

} // namespace zavoro::editing
