#pragma once
// Moving clips in time and across tracks of the same kind. A single moved clip snaps to
// nearby edges (when snapping is on) and is pushed off the clips it would overlap; moves of
// a selection do neither.

#include "editing/Edit.h"

namespace zavoro::editing {

// Snap distance, timeline seconds.
inline constexpr double snapThreshold = 0.2;

// The proposed start raised to 0; on any track but a video track also lowered so that the
// clip ends with the main video (`mainVideoLength`).
double clampStart(double proposed, double clipDuration, TrackType trackType, double mainVideoLength);

// Where a clip of `duration` proposed at `proposed` lands on the track at `trackIndex`
// (which must exist): snapped to the timeline start and the other clips' edges, then pushed
// off overlapped clips, at most ten times. Never negative.
double resolveClipStartTime(const EditorTimeline& timeline, std::size_t trackIndex, const QUuid& clipId,
                            double proposed, double duration, bool snapEnabled);

// Moves a Vuzev Adaz segment along with its clip: the first segment starting within 0.1 s
// of where the clip was (its start − delta) moves by delta, keyframes included.
void shiftMagicZoomSegment(EditDocument& document, const EditorClip& movedClip, double delta);

// One clip on its own track; a change under 1 ms is no change.
Edit moveClip(const EditDocument& document, const QUuid& clipId, double newStart, bool snapEnabled);
// One clip onto another track of the same kind; the emptied source track goes (unless video).
Edit moveClipToTrack(const EditDocument& document, const QUuid& clipId, const QUuid& sourceTrackId,
                     const QUuid& destinationTrackId, double newStart, bool snapEnabled);
// Every selected clip not on a locked track by the offset, each clamped by itself.
Edit moveSelectedClips(const EditDocument& document, const std::vector<QUuid>& selectedClipIds,
                       double offset);
// The selected clips of the destination's kind onto the destination, keeping their distances
// to the dragged clip, which lands at `newStart`.
Edit moveSelectedClipsToTrack(const EditDocument& document, const std::vector<QUuid>& selectedClipIds,
                              const QUuid& draggedClipId, const QUuid& sourceTrackId,
                              const QUuid& destinationTrackId, double newStart);

} // namespace zavoro::editing
