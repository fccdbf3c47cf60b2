#pragma once
// Whole-track operations and the gaps between clips.

#include "editing/Edit.h"

namespace zavoro::editing {

// Distances up to this (seconds) are no gap.
inline constexpr double gapThreshold = 0.01;

// One empty stretch of a track, listed for the gap markers.
struct GapInfo {
    QUuid id = QUuid::createUuid();    // new on every listing
    std::optional<QUuid> clipBeforeId; // none for a gap at the track's start
    QUuid clipAfterId;
    double gapStart = 0.0;
    double gapDuration = 0.0;
};

// The gaps of the track in time order; changes nothing.
std::vector<GapInfo> findTrackGaps(const EditorTrack& track);

// Closing gaps on the first video track moves the clips of the first audio track that start
// with the moved ones by as much (and the reverse), unless that track is locked; refused when
// that would lay one of them over another clip.
//
// Moves the clip after the gap and every later clip of its track earlier so that the gap closes.
Edit closeGap(const EditDocument& document, std::optional<QUuid> clipBeforeId, const QUuid& clipAfterId);
// Packs the track's clips from 0 in time order; a clip that overlapped the one before it is
// moved to that one's end, so closing never makes clips overlap.
Edit closeTrackGaps(const EditDocument& document, std::ptrdiff_t trackIndex);

// The moved track lands after the target when moving down, before it when moving up.
Edit moveTrack(const EditDocument& document, const QUuid& movedTrackId, const QUuid& targetTrackId);
// Video tracks and locked tracks are never deleted; deleting the Vuzev Adaz track drops its data.
Edit deleteTrack(const EditDocument& document, const QUuid& trackId, std::optional<QUuid> selectedTrackId);
// Flags of a track, taken without an undo snapshot by the editor.
Edit toggleTrackLock(const EditDocument& document, const QUuid& trackId);
Edit toggleTrackVisibility(const EditDocument& document, const QUuid& trackId);

} // namespace zavoro::editing
