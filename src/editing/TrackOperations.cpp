/*
 * Each operation takes the document as const, edits a copy and hands that to `commit`, or gives up
 * through `refuse`, so a refusal halfway leaves no partial change behind. Both ways of closing
 * gaps first move the clips of one track and then let `moveLinkedClips` repeat the moves on the
 * other first track, which can still refuse the whole edit. Clips are not assumed to be stored in
 * time order, so code that needs neighbours sorts first. Tracks and clips are found again by id,
 * since sorting and moving change their indices.
 */
#include "editing/TrackOperations.h"

#include <algorithm>
#include <cmath>

namespace zavoro::editing {
namespace {

double endOf(const EditorClip& clip) {
    return clip.startTime + clip.duration;
}

// The member pointer lets the lock and visibility toggles share one body. The track's lock is
// deliberately not checked: a locked track must still accept the toggle that unlocks it.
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

// The 0.001 s slack keeps clips that merely touch from counting as overlapping. Clips at 0–2 and
// 1.9995–4 pass as neighbours, because 1.9995 is not below 2 − 0.001.
bool overlap(const EditorClip& a, const EditorClip& b) {
    return a.startTime < endOf(b) - 0.001 && b.startTime < endOf(a) - 0.001;
}

// The clips of the other first track (video ↔ audio) lined up with the clips that closing the
// gaps moved on the track at `moved` take the same moves, so picture and sound stay together.
// Refused when that would lay one of them over a clip it did not overlap before; a locked
// other track keeps its clips where they are.
std::optional<Refusal> moveLinkedClips(const EditDocument& before, EditDocument& after, std::size_t moved) {
    const TrackType type = before.timeline.tracks[moved].type;
    if (type != TrackType::video && type != TrackType::audio) return std::nullopt;
    if (firstTrackOfType(before.timeline, type) != moved) return std::nullopt;
    const auto other =
        firstTrackOfType(before.timeline, type == TrackType::video ? TrackType::audio : TrackType::video);
    if (!other || before.timeline.tracks[*other].isLocked) return std::nullopt;
    // `was` and `clips` are read with the same index, so the caller must not have reordered the
    // other track in `after`. The moved track may be reordered, as its clips are looked up by id.
    const auto& was = before.timeline.tracks[*other].clips;
    auto& clips = after.timeline.tracks[*other].clips;
    std::vector<bool> taken(clips.size(), false);
    bool any = false;
    for (const auto& clip : after.timeline.tracks[moved].clips) {
        // The result is used unchecked: a caller may move clips but must not add any that `before`
        // lacks.
        const auto old = findClip(before.timeline, clip.id);
        const double oldStart = before.timeline.tracks[old->track].clips[old->clip].startTime;
        if (clip.startTime == oldStart) continue;
        // The partner: the first clip of the other track starting with it (within 0.01 s).
        for (std::size_t i = 0; i < clips.size(); ++i) {
            // A clip already taken is skipped, so two moved clips with the same old start take two
            // different partners instead of moving one twice.
            if (taken[i] || std::abs(was[i].startTime - oldStart) >= 0.01) continue;
            taken[i] = true;
            any = true;
            // The partner moves by the same distance, not to the same start, which keeps a small
            // offset between the two. A video clip going from 5 to 3.5 takes an audio clip at
            // 5.004 to 3.504.
            clips[i].startTime = std::max(was[i].startTime + (clip.startTime - oldStart), 0.0);
            break;
        }
    }
    if (!any) return std::nullopt;
    // Checked after all partners have moved, since two of them may pass through each other's old
    // places. Pairs that overlapped before the edit are tolerated, and so are pairs in which
    // neither clip moved.
    for (std::size_t i = 0; i < clips.size(); ++i)
        for (std::size_t j = i + 1; j < clips.size(); ++j)
            if ((taken[i] || taken[j]) && overlap(clips[i], clips[j]) && !overlap(was[i], was[j]))
                return Refusal::linkedClipsInTheWay;
    return std::nullopt;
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
    // With clips at 0–2 and 3.5–5 this lists a gap starting at 2 and lasting 1.5 s; a second clip
    // at 2.005 would be within the threshold. A track with one clip never enters the loop.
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
    // Stays 0 without a clip before, and also when that id is not on this track; the clip after
    // then moves to the timeline's start.
    double previousEnd = 0.0;
    if (clipBeforeId) {
        const auto before = std::find_if(sorted.begin(), sorted.end(),
                                         [&](const EditorClip& clip) { return clip.id == *clipBeforeId; });
        if (before != sorted.end()) previousEnd = endOf(*before);
    }
    const auto k = std::find_if(sorted.begin(), sorted.end(),
                                [&](const EditorClip& clip) { return clip.id == clipAfterId; });
    // One shift serves the clip and all later ones, so their spacing survives. If the clip before
    // ends at 4, clips at 6.5 and 9 move by 2.5 to 4 and 6.5.
    const double shift = k->startTime - previousEnd;
    for (auto it = k; it != sorted.end(); ++it)
        for (auto& clip : track.clips)
            if (clip.id == it->id) {
                clip.startTime -= shift;
                break;
            }
    if (const auto refusal = moveLinkedClips(document, after, place->track))
        return refuse(document, *refusal);
    return commit(document, std::move(after));
}

Edit closeTrackGaps(const EditDocument& document, std::ptrdiff_t trackIndex) {
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= document.timeline.tracks.size())
        return refuse(document, Refusal::outOfRange);
    if (document.timeline.tracks[static_cast<std::size_t>(trackIndex)].isLocked)
        return refuse(document, Refusal::lockedTrack);
    EditDocument after = document;
    auto& clips = after.timeline.tracks[static_cast<std::size_t>(trackIndex)].clips;
    // Sorts the stored clips themselves, unlike `closeGap`, so the track also ends up holding them
    // in time order.
    sortClipsByStartTime(clips);
    double cursor = 0.0;
    for (auto& clip : clips) {
        // Every clip starts at the end of the one before: earlier when there was a gap, later
        // when it overlapped.
        clip.startTime = cursor;
        cursor = endOf(clip);
    }
    if (const auto refusal = moveLinkedClips(document, after, static_cast<std::size_t>(trackIndex)))
        return refuse(document, *refusal);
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
    // `*to` is the target's index from before the erase, which gives the two landing sides. In A B
    // C D, moving A onto C inserts at 2 and yields B C A D; moving D onto B inserts at 1 and
    // yields A D B C.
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
    // The segments and events are held by the document, not by the track, so erasing the track
    // alone would leave them behind.
    if (track.type == TrackType::magicZoom) {
        after.magicZoomSegments.clear();
        after.magicZoomEvents.clear();
    }
    std::erase_if(after.timeline.tracks, [&](const EditorTrack& t) { return t.id == trackId; });
    Edit edit = commit(document, std::move(after));
    // An empty selection compares unequal to the id, so the flag is set just when the deleted
    // track was the selected one.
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
