/*
 * Both ways of deleting first sort out clips that are missing or on locked tracks, then share one
 * removal routine. That routine works on a copy of the document in a fixed order: zoom data,
 * clips, emptied tracks, transitions, and finally commit. Zoom data has no id linking it to a clip
 * and is found by comparing times, which is why it goes first.
 */
#include "editing/DeleteClips.h"

#include "editing/Transitions.h"

#include <algorithm>
#include <cmath>

namespace zavoro::editing {
namespace {

// Only the first matching segment goes; without a match the recorded events stay as well.
void removeSegmentOf(EditDocument& document, const EditorClip& clip) {
    if (clip.clipData.type() != timeline::ClipType::magicZoom) return;
    auto& segments = document.magicZoomSegments;
    const auto found = std::find_if(segments.begin(), segments.end(),
                                    [&](const auto& segment) { return segmentMatchesClip(segment, clip); });
    if (found == segments.end()) return;
    // A copy, because erasing invalidates the iterator while the segment's bounds are still needed
    // to pick the events.
    const auto segment = *found;
    segments.erase(found);
    removeZoomEventsInSegment(document, segment);
}

Edit removeClips(const EditDocument& document, const std::vector<QUuid>& ids) {
    EditDocument after = document;
    // The clips must still be on the timeline here, since their start and length are what
    // identifies the segment.
    for (const auto& id : ids) {
        const auto place = findClip(after.timeline, id);
        if (place) removeSegmentOf(after, after.timeline.tracks[place->track].clips[place->clip]);
    }
    for (auto& track : after.timeline.tracks)
        std::erase_if(track.clips, [&](const EditorClip& clip) {
            return std::find(ids.begin(), ids.end(), clip.id) != ids.end();
        });
    sweepEmptyTracks(after.timeline);
    clearUnpairedInTransitions(document.timeline, after.timeline);
    return commit(document, std::move(after));
}

} // namespace

// A clip at 5.0 lasting 2.0 matches a segment from 5.06 to 7.1, whose length is 2.04. A difference
// of 0.1 or more in either value is no match.
bool segmentMatchesClip(const timeline::MagicZoomSegment& segment, const EditorClip& clip) {
    return std::abs(segment.startTime - clip.startTime) < 0.1 &&
           std::abs((segment.endTime - segment.startTime) - clip.duration) < 0.1;
}

void removeZoomEventsInSegment(EditDocument& document, const timeline::MagicZoomSegment& segment) {
    std::erase_if(document.magicZoomEvents, [&](const timeline::EditorZoomEvent& event) {
        return event.timestamp >= segment.startTime - 0.05 && event.timestamp <= segment.endTime + 0.05;
    });
}

Edit deleteSelectedClips(const EditDocument& document, const std::vector<QUuid>& selectedClipIds) {
    if (selectedClipIds.empty()) return refuse(document, Refusal::nothingSelected);
    std::vector<QUuid> deletable;
    bool locked = false;
    // A mixed selection is not refused: locked and missing clips are skipped and the rest are
    // deleted.
    for (const auto& id : selectedClipIds) {
        const auto place = findClip(document.timeline, id);
        if (!place) continue;
        if (document.timeline.tracks[place->track].isLocked) {
            locked = true;
            continue;
        }
        deletable.push_back(id);
    }
    // One locked clip is enough to report the lock, even if other selected ids were not found.
    if (deletable.empty()) return refuse(document, locked ? Refusal::lockedTrack : Refusal::clipNotFound);
    Edit edit = removeClips(document, deletable);
    // The whole selection is cleared, including clips that stayed because their track is locked.
    edit.selectedClipIds = std::vector<QUuid>{};
    return edit;
}

Edit deleteClip(const EditDocument& document, const QUuid& clipId,
                const std::vector<QUuid>& selectedClipIds) {
    const auto place = findClip(document.timeline, clipId);
    if (!place) return refuse(document, Refusal::clipNotFound);
    if (document.timeline.tracks[place->track].isLocked) return refuse(document, Refusal::lockedTrack);
    Edit edit = removeClips(document, {clipId});
    if (!selectedClipIds.empty() && selectedClipIds.front() == clipId)
        edit.selectedClipIds = std::vector<QUuid>{};
    return edit;
}

} // namespace zavoro::editing
