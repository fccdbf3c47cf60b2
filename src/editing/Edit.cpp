/*
 * These are the shared building blocks of the editing operations: lookups, time arithmetic and the
 * two ways an operation ends. An operation copies the document, changes the copy and passes both
 * to commit, or returns through refuse with the input untouched. Lookups answer with indices,
 * which hold only until tracks or clips are inserted, removed or sorted.
 */
#include "editing/Edit.h"

#include "editing/ClipPictures.h"
#include "editing/ZoomsFollowVideo.h"

#include <algorithm>
#include <limits>

namespace zavoro::editing {

// The views point at string literals, so they stay valid for the whole run. The line after the
// switch answers for a value that matches no case.
std::string_view message(Refusal refusal) {
    switch (refusal) {
    case Refusal::nothingSelected:
        return "Nothing is selected";
    case Refusal::clipNotFound:
        return "The clip is no longer on the timeline";
    case Refusal::trackNotFound:
        return "The track is no longer on the timeline";
    case Refusal::lockedTrack:
        return "The track is locked";
    case Refusal::wrongKind:
        return "This clip cannot be changed this way";
    case Refusal::tooShort:
        return "Clips must be at least 0.1 seconds long";
    case Refusal::outOfRange:
        return "That place is outside the timeline";
    case Refusal::videoTrack:
        return "Video tracks cannot be deleted";
    case Refusal::noCameraRecording:
        return "No camera recording found";
    case Refusal::emptyClipboard:
        return "Nothing to paste";
    case Refusal::invalidValue:
        return "The value is not a number";
    case Refusal::linkedClipsInTheWay:
        return "Linked clips on the other track would overlap other clips: lock that track to close "
               "this gap alone";
    }
    return "The edit was refused";
}

// `changed` keeps its default of false, so the editor takes no undo snapshot and saves nothing.
Edit refuse(const EditDocument& document, Refusal refusal) {
    Edit edit;
    edit.document = document;
    edit.refusal = refusal;
    return edit;
}

Edit commit(const EditDocument& before, EditDocument after) {
    // The zooms stay on the picture they were made for, wherever the edit put it.
    carryZoomsWithVideo(before, after);
    Edit edit;
    // The comparison comes after the zooms are carried along, so their changes count too, and
    // before the duration is recomputed, so an out-of-date duration alone does not turn an idle
    // operation into an undo step.
    edit.changed = !(after == before);
    if (edit.changed) {
        // A clip whose source range the edit narrowed drops the levels it no longer plays.
        fitLevelsToClips(after.timeline);
        updateTimelineDuration(after.timeline);
    }
    edit.document = std::move(after);
    return edit;
}

double timelineDuration(const EditorTimeline& timeline) {
    double end = 0.0;
    for (const auto& track : timeline.tracks)
        for (const auto& clip : track.clips)
            end = std::max(end, clip.startTime + clip.duration);
    return end == 0.0 ? 1.0 : end;
}

void updateTimelineDuration(EditorTimeline& timeline) {
    timeline.duration = timelineDuration(timeline);
}

void sortClipsByStartTime(std::vector<EditorClip>& clips) {
    std::stable_sort(clips.begin(), clips.end(),
                     [](const EditorClip& a, const EditorClip& b) { return a.startTime < b.startTime; });
}

// Hidden and locked video tracks count as well. The fallback is the stored duration, which is not
// recomputed here.
double mainVideoDuration(const EditorTimeline& timeline) {
    double end = 0.0;
    for (const auto& track : timeline.tracks) {
        if (track.type != TrackType::video) continue;
        for (const auto& clip : track.clips)
            end = std::max(end, clip.startTime + clip.duration);
    }
    return end > 0.0 ? end : timeline.duration;
}

std::optional<ClipPlace> findClip(const EditorTimeline& timeline, const QUuid& clipId) {
    for (std::size_t t = 0; t < timeline.tracks.size(); ++t) {
        const auto& clips = timeline.tracks[t].clips;
        for (std::size_t c = 0; c < clips.size(); ++c)
            if (clips[c].id == clipId) return ClipPlace{t, c};
    }
    return std::nullopt;
}

std::optional<std::size_t> findTrack(const EditorTimeline& timeline, const QUuid& trackId) {
    for (std::size_t t = 0; t < timeline.tracks.size(); ++t)
        if (timeline.tracks[t].id == trackId) return t;
    return std::nullopt;
}

std::optional<std::size_t> firstTrackOfType(const EditorTimeline& timeline, TrackType type) {
    for (std::size_t t = 0; t < timeline.tracks.size(); ++t)
        if (timeline.tracks[t].type == type) return t;
    return std::nullopt;
}

// Callers divide by this, so zero or a negative speed must not get through.
double speedOf(const EditorClip& clip) {
    return clip.playbackSpeed > 0.0 ? clip.playbackSpeed : 1.0;
}

// With a 10 s source, a source start of 4 and speed 2, the cap is (10 − 4) ÷ 2 = 3 s. A source
// start at or past the end still gives the minimum length, and infinity for an unbounded source
// lets a std::min leave the length alone.
double sourceLengthCap(const EditorClip& clip) {
    if (clip.sourceDuration <= 0.0) return std::numeric_limits<double>::infinity();
    return std::max((clip.sourceDuration - clip.sourceStartTime) / speedOf(clip), minimumClipLength);
}

// `keep` spares one track even when it is empty.
void sweepEmptyTracks(EditorTimeline& timeline, std::optional<QUuid> keep) {
    std::erase_if(timeline.tracks, [&](const EditorTrack& track) {
        return track.type != TrackType::video && track.clips.empty() && (!keep || track.id != *keep);
    });
}

} // namespace zavoro::editing
