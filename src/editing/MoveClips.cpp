/*
 * Works out where moved clips land and builds the edited document for it. Each move checks its
 * arguments first and refuses while the document is still untouched, then changes a copy and
 * commits that copy against the original. Moves of one clip pass the wanted start through
 * clampStart and then resolveClipStartTime, while moves of a selection only clamp. Once the clips
 * are in their final places, clearUnpairedInTransitions compares the old and new timelines, and
 * the commit of the changed copy is marked for debounced saving.
 */
#include "editing/MoveClips.h"

#include "editing/Transitions.h"

#include <algorithm>
#include <cmath>

namespace zavoro::editing {
namespace {

bool isSelected(const std::vector<QUuid>& ids, const QUuid& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A clip's new start; a Vuzev Adaz clip takes its segment along.
void setStart(EditDocument& document, EditorClip& clip, TrackType trackType, double start) {
    // The delta is taken before the start is overwritten, and the segment is shifted after it,
    // because shiftMagicZoomSegment gets the old start back as the new start minus delta. A clip
    // going from 4 to 6 gives delta 2 and a search around 4.
    const double delta = start - clip.startTime;
    clip.startTime = start;
    if (trackType == TrackType::magicZoom) shiftMagicZoomSegment(document, clip, delta);
}

Edit debounced(Edit edit) {
    edit.save = SaveTiming::debounced;
    return edit;
}

} // namespace

double clampStart(double proposed, double clipDuration, TrackType trackType, double mainVideoLength) {
    double start = std::max(proposed, 0.0);
    // With a 10 s main video, a 3 s clip proposed at 9 is lowered to 7. The inner max covers a
    // clip longer than the main video, which goes to 0 instead of a negative start.
    if (trackType != TrackType::video) start = std::min(start, std::max(mainVideoLength - clipDuration, 0.0));
    return start;
}

double resolveClipStartTime(const EditorTimeline& timeline, std::size_t trackIndex, const QUuid& clipId,
                            double proposed, double duration, bool snapEnabled) {
    std::vector<EditorClip> others;
    // The moving clip is left out, or it would snap to and be pushed off its own old place.
    for (const auto& clip : timeline.tracks.at(trackIndex).clips)
        if (clip.id != clipId) others.push_back(clip);
    sortClipsByStartTime(others);

    double start = std::max(proposed, 0.0);
    if (snapEnabled) {
        // Starting with the smaller of the two distances means another edge wins only when it is
        // nearer than the timeline start and within the threshold. At start 0.05 an edge 0.1 away
        // loses and the clip goes to 0.
        double best = std::min(start, snapThreshold);
        std::optional<double> candidate;
        if (start < snapThreshold) candidate = 0.0;
        for (const auto& other : others) {
            const double otherEnd = other.startTime + other.duration;
            // Two alignments are tried for each clip: this start against its end, and this end
            // against its start. Proposed at 5.1, a clip next to one ending at 5.0 lands on 5.0.
            // The comparisons are strict, so on a tie the earlier candidate stays.
            const double d1 = std::abs(start - otherEnd);
            if (d1 < best) candidate = otherEnd;
            best = std::min(best, d1);
            const double d2 = std::abs(start + duration - other.startTime);
            if (d2 < best) candidate = other.startTime - duration;
            best = std::min(best, d2);
        }
        if (candidate) start = *candidate;
    }
    start = std::max(start, 0.0);

    // A push can land on the next clip, so the check is repeated. The limit ends the back and
    // forth between two clips whose gap is shorter than the moved clip.
    for (int push = 0; push < 10; ++push) {
        const double end = start + duration;
        const auto overlapped = std::find_if(others.begin(), others.end(), [&](const EditorClip& other) {
            // Overlaps of up to 1 ms are let through, so clips that merely touch are not pushed
            // apart by rounding. As `others` is sorted, the earliest overlapped clip is handled
            // first.
            return start < other.startTime + other.duration - 0.001 && other.startTime + 0.001 < end;
        });
        if (overlapped == others.end()) return start;
        const double otherEnd = overlapped->startTime + overlapped->duration;
        const double before = std::abs(end - overlapped->startTime);
        const double after = std::abs(start - otherEnd);
        // The shorter way out is taken, the left one on a tie. A 2 s clip at 4 over a clip from 5
        // to 8 needs 1 s to the left or 4 s to the right, so it lands on 3. When the left place
        // would be before 0, it goes right.
        if (before <= after && overlapped->startTime - duration >= 0.0)
            start = overlapped->startTime - duration;
        else
            start = otherEnd;
    }
    return std::max(start, 0.0);
}

void shiftMagicZoomSegment(EditDocument& document, const EditorClip& movedClip, double delta) {
    const double oldStart = movedClip.startTime - delta;
    for (auto& segment : document.magicZoomSegments) {
        // The tolerance allows for a segment that does not start exactly with its clip. Only the
        // first match moves, and without a match nothing changes.
        if (std::abs(segment.startTime - oldStart) > 0.1) continue;
        segment.startTime += delta;
        segment.endTime += delta;
        for (auto& keyframe : segment.keyframes)
            keyframe.time += delta;
        return;
    }
}

Edit moveClip(const EditDocument& document, const QUuid& clipId, double newStart, bool snapEnabled) {
    if (!std::isfinite(newStart)) return refuse(document, Refusal::invalidValue);
    const auto place = findClip(document.timeline, clipId);
    if (!place) return refuse(document, Refusal::clipNotFound);
    const auto& track = document.timeline.tracks[place->track];
    if (track.isLocked) return refuse(document, Refusal::lockedTrack);
    const auto& clip = track.clips[place->clip];
    const double proposed =
        clampStart(newStart, clip.duration, track.type, mainVideoDuration(document.timeline));
    const double landed =
        resolveClipStartTime(document.timeline, place->track, clipId, proposed, clip.duration, snapEnabled);
    // Compared after snapping and pushing, so a drag that falls back to the old place counts as no
    // change. The document is then committed against itself, without the debounced mark.
    if (std::abs(landed - clip.startTime) < 0.001) return commit(document, document);

    EditDocument after = document;
    // `place` was found in the original but fits the copy too, as no track or clip has been added
    // or removed yet.
    setStart(after, after.timeline.tracks[place->track].clips[place->clip], track.type, landed);
    clearUnpairedInTransitions(document.timeline, after.timeline);
    return debounced(commit(document, std::move(after)));
}

Edit moveClipToTrack(const EditDocument& document, const QUuid& clipId, const QUuid& sourceTrackId,
                     const QUuid& destinationTrackId, double newStart, bool snapEnabled) {
    if (!std::isfinite(newStart)) return refuse(document, Refusal::invalidValue);
    const auto source = findTrack(document.timeline, sourceTrackId);
    const auto destination = findTrack(document.timeline, destinationTrackId);
    if (!source || !destination) return refuse(document, Refusal::trackNotFound);
    const auto& sourceClips = document.timeline.tracks[*source].clips;
    const auto found = std::find_if(sourceClips.begin(), sourceClips.end(),
                                    [&](const EditorClip& clip) { return clip.id == clipId; });
    if (found == sourceClips.end()) return refuse(document, Refusal::clipNotFound);
    if (document.timeline.tracks[*source].isLocked || document.timeline.tracks[*destination].isLocked)
        return refuse(document, Refusal::lockedTrack);
    if (document.timeline.tracks[*source].type != document.timeline.tracks[*destination].type)
        return refuse(document, Refusal::wrongKind);
    // The same track is left to moveClip, which also has the check for an unchanged start. The
    // selection fields set below are not filled in that case.
    if (*source == *destination) return moveClip(document, clipId, newStart, snapEnabled);

    EditDocument after = document;
    auto& tracks = after.timeline.tracks;
    // `found` points into the original document, so it stays valid while the copy loses the clip.
    EditorClip clip = *found;
    std::erase_if(tracks[*source].clips, [&](const EditorClip& c) { return c.id == clipId; });
    const double proposed =
        clampStart(newStart, clip.duration, tracks[*destination].type, mainVideoDuration(after.timeline));
    clip.startTime =
        resolveClipStartTime(after.timeline, *destination, clipId, proposed, clip.duration, snapEnabled);
    tracks[*destination].clips.push_back(std::move(clip));
    sortClipsByStartTime(tracks[*destination].clips);
    // Removing the source track shifts the indexes behind it, so this has to come after the last
    // use of `*destination`.
    if (tracks[*source].clips.empty() && tracks[*source].type != TrackType::video)
        tracks.erase(tracks.begin() + static_cast<std::ptrdiff_t>(*source));
    clearUnpairedInTransitions(document.timeline, after.timeline);
    Edit edit = commit(document, std::move(after));
    edit.selectedClipIds = std::vector<QUuid>{clipId};
    edit.selectedTrackId = destinationTrackId;
    return debounced(std::move(edit));
}

Edit moveSelectedClips(const EditDocument& document, const std::vector<QUuid>& selectedClipIds,
                       double offset) {
    if (selectedClipIds.empty()) return refuse(document, Refusal::nothingSelected);
    if (!std::isfinite(offset)) return refuse(document, Refusal::invalidValue);
    EditDocument after = document;
    // Measured once on the original, so every clip has the same limit whatever the order of the
    // ids.
    const double mainLength = mainVideoDuration(document.timeline);
    for (const auto& id : selectedClipIds) {
        const auto place = findClip(after.timeline, id);
        // Unknown ids and clips on locked tracks are skipped without refusing the whole move. Each
        // id should be listed once: the start is read from `after`, so a repeated id would get the
        // offset again.
        if (!place) continue;
        auto& track = after.timeline.tracks[place->track];
        if (track.isLocked) continue;
        auto& clip = track.clips[place->clip];
        setStart(after, clip, track.type,
                 clampStart(clip.startTime + offset, clip.duration, track.type, mainLength));
    }
    clearUnpairedInTransitions(document.timeline, after.timeline);
    return debounced(commit(document, std::move(after)));
}

Edit moveSelectedClipsToTrack(const EditDocument& document, const std::vector<QUuid>& selectedClipIds,
                              const QUuid& draggedClipId, const QUuid& sourceTrackId,
                              const QUuid& destinationTrackId, double newStart) {
    if (selectedClipIds.empty()) return refuse(document, Refusal::nothingSelected);
    if (!std::isfinite(newStart)) return refuse(document, Refusal::invalidValue);
    const auto destination = findTrack(document.timeline, destinationTrackId);
    if (!findTrack(document.timeline, sourceTrackId) || !destination)
        return refuse(document, Refusal::trackNotFound);
    const auto& destinationTrack = document.timeline.tracks[*destination];
    if (destinationTrack.isLocked) return refuse(document, Refusal::lockedTrack);

    std::vector<EditorClip> kept;
    for (const auto& track : document.timeline.tracks) {
        // Clips come from all unlocked tracks of the destination's kind, the destination included,
        // not just from the source track, which only has to exist.
        if (track.isLocked || track.type != destinationTrack.type) continue;
        for (const auto& clip : track.clips)
            if (isSelected(selectedClipIds, clip.id)) kept.push_back(clip);
    }
    if (kept.empty()) return refuse(document, Refusal::wrongKind);
    auto anchor =
        std::find_if(kept.begin(), kept.end(), [&](const EditorClip& c) { return c.id == draggedClipId; });
    // When the dragged clip was not kept, the first selected clip sets the offset, and failing
    // that the first kept one.
    if (anchor == kept.end())
        anchor = std::find_if(kept.begin(), kept.end(),
                              [&](const EditorClip& c) { return c.id == selectedClipIds.front(); });
    if (anchor == kept.end()) anchor = kept.begin();
    // Dragging a clip from 5 to 8 gives offset 3, so a companion at 6.5 goes to 9.5 unless it is
    // clamped.
    const double offset = newStart - anchor->startTime;
    const QUuid anchorId = anchor->id;

    EditDocument after = document;
    for (auto& track : after.timeline.tracks)
        std::erase_if(track.clips, [&](const EditorClip& clip) {
            return std::any_of(kept.begin(), kept.end(),
                               [&](const EditorClip& k) { return k.id == clip.id; });
        });
    const double mainLength = mainVideoDuration(after.timeline);
    auto& target = after.timeline.tracks[*destination];
    for (auto& clip : kept) {
        clip.startTime = clampStart(clip.startTime + offset, clip.duration, target.type, mainLength);
        target.clips.push_back(std::move(clip));
    }
    // `target` refers into the track list, so it must not be used after sweepEmptyTracks has
    // worked on that list.
    sortClipsByStartTime(target.clips);
    sweepEmptyTracks(after.timeline, destinationTrackId);
    clearUnpairedInTransitions(document.timeline, after.timeline);
    Edit edit = commit(document, std::move(after));
    // Only the anchor stays selected, however many clips were moved.
    edit.selectedClipIds = std::vector<QUuid>{anchorId};
    edit.selectedTrackId = destinationTrackId;
    return debounced(std::move(edit));
}

} // namespace zavoro::editing
