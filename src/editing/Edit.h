#pragma once
// The editing operations are pure functions: each takes the edited document (and the playhead,
// the selection or whatever else it reads) and answers an `Edit`: the new document, whether
// anything changed, or why it was refused. The editor takes its undo snapshot, rebuilds the
// preview and saves only when `changed` is true, so an operation that changes nothing leaves
// no undo step.

#include "timeline/EditorTimeline.h"
#include "timeline/MagicZoomClipData.h"
#include "timeline/MagicZoomSegment.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <string_view>
#include <vector>

namespace zavoro::editing {

using timeline::EditorClip;
using timeline::EditorTimeline;
using timeline::EditorTrack;
using timeline::TrackType;

// No editing operation leaves a clip shorter than this (seconds).
inline constexpr double minimumClipLength = 0.1;

// What the operations change: the timeline and the Vuzev Adaz data tied to its clips by time.
struct EditDocument {
    EditorTimeline timeline;
    std::vector<timeline::MagicZoomSegment> magicZoomSegments;
    std::vector<timeline::EditorZoomEvent> magicZoomEvents;

    bool operator==(const EditDocument&) const = default;
};

// Why an operation did nothing.
enum class Refusal {
    nothingSelected,
    clipNotFound,
    trackNotFound,
    lockedTrack, // the clip or track is on a locked track
    wrongKind,   // the clip or track is not of a kind the operation accepts
    tooShort,    // the result would be shorter than the minimum clip length
    outOfRange,  // an index or time outside what the timeline holds
    videoTrack,  // video tracks are never deleted
    noCameraRecording,
    emptyClipboard,
    invalidValue,        // a number that is not finite
    linkedClipsInTheWay, // the linked picture or sound would be laid over other clips
};

// The message the user may be shown for a refusal.
std::string_view message(Refusal refusal);

// When the editor saves a changed document.
enum class SaveTiming { now, debounced };

struct Edit {
    EditDocument document;          // after the edit; the input when nothing changed
    bool changed = false;           // take one undo snapshot, rebuild the preview and save
    std::optional<Refusal> refusal; // set when the operation was refused
    // The selection afterwards: none keeps it; an empty list clears it.
    std::optional<std::vector<QUuid>> selectedClipIds;
    std::optional<QUuid> selectedTrackId; // set: select this track
    bool clearTrackSelection = false;
    SaveTiming save = SaveTiming::now;
    // False for the track flags (lock, visibility), which are saved but never undone.
    bool takesUndoSnapshot = true;
    // Set by the property setters a panel calls once per slider step or keystroke: a run of
    // edits with the same group is one undo step (the editor snapshots only at its first).
    std::optional<QString> undoGroup;
    // False for results that change nothing the preview shows (clip thumbnails, waveforms).
    bool rebuildsPreview = true;

    bool refused() const { return refusal.has_value(); }
};

// A refused edit: the document as it was.
Edit refuse(const EditDocument& document, Refusal refusal);
// The end of every operation: the zooms carried along with the video the edit moved or cut
// (carryZoomsWithVideo), then `changed` when `after` differs from `before`; a changed
// document gets its duration recomputed and its audio clips' levels fitted to the source
// ranges they play (fitLevelsToClips).
Edit commit(const EditDocument& before, EditDocument after);

// The timeline's length: the largest clip end over every clip of every track, or exactly 1.0
// when that is 0. No clamp and no rounding.
double timelineDuration(const EditorTimeline& timeline);
void updateTimelineDuration(EditorTimeline& timeline);

// Ascending start time; equal starts keep their order.
void sortClipsByStartTime(std::vector<EditorClip>& clips);

// The end of the last clip on the video tracks; when that is not above 0, the timeline's length.
double mainVideoDuration(const EditorTimeline& timeline);

// Where a clip sits: the first track, in order, holding a clip with the id, and its index there.
struct ClipPlace {
    std::size_t track = 0;
    std::size_t clip = 0;
};
std::optional<ClipPlace> findClip(const EditorTimeline& timeline, const QUuid& clipId);
std::optional<std::size_t> findTrack(const EditorTimeline& timeline, const QUuid& trackId);
// The first track of the kind.
std::optional<std::size_t> firstTrackOfType(const EditorTimeline& timeline, TrackType type);

// The longest a clip may last from its source start at its speed: (sourceDuration −
// sourceStartTime) ÷ speed for a bounded source (sourceDuration > 0), else unbounded.
double sourceLengthCap(const EditorClip& clip);
// The clip's speed, 1 when it is not positive.
double speedOf(const EditorClip& clip);

// Removes the tracks without clips, except video tracks (also those empty before).
void sweepEmptyTracks(EditorTimeline& timeline, std::optional<QUuid> keep = std::nullopt);

} // namespace zavoro::editing
