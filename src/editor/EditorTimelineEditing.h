#pragma once
// The timeline's own edits, a part of the editor state: what the timeline view does with the
// mouse to the clips it shows (cut, delete, move, also onto another track, trim, copy and
// paste) and to its tracks (move, delete, lock, hide, close their gaps). Each is read from the
// document and committed through the state's commitEdit as one undo step (EditorPartHost.h);
// a refusal is told through the toasts and changes nothing (EditorTimelineEditing.cpp).

#include "editing/TrackOperations.h"
#include "editing/TrimClips.h"
#include "timeline/EditorTimeline.h"

#include <QUuid>

#include <optional>
#include <vector>

namespace zavoro::editor {

class EditorPartHost;

class EditorTimelineEditing {
public:
    explicit EditorTimelineEditing(EditorPartHost& state) : state_(state) {}
    EditorTimelineEditing(const EditorTimelineEditing&) = delete;
    EditorTimelineEditing& operator=(const EditorTimelineEditing&) = delete;

    // --- clips: the clip, track and selection they name
    bool splitClip(const QUuid& trackId, double time);
    bool deleteClip(const QUuid& clipId);
    bool moveClipToTrack(const QUuid& clipId, const QUuid& sourceTrackId, const QUuid& destinationTrackId,
                         double newStart);
    bool moveSelectedClips(double offset);
    bool moveSelectedClipsToTrack(const QUuid& draggedClipId, const QUuid& sourceTrackId,
                                  const QUuid& destinationTrackId, double newStart);
    bool trimSelectedClipsStart(double offset);
    bool trimSelectedClipsEnd(double offset);
    // How far the clip's edges may move now (what the trims stop at); none for an unknown clip.
    std::optional<editing::TrimLimits> trimLimits(const QUuid& clipId) const;
    // The clip or the track on the clipboard; false (with a warning) when it cannot be copied.
    bool copyClip(const QUuid& clipId);
    bool copyTrack(const QUuid& trackId);
    // Pastes onto the target track (when it takes the item), a clip right after the anchor clip.
    bool pasteFromClipboard(std::optional<QUuid> targetTrackId, std::optional<QUuid> anchorClipId);

    // --- tracks and gaps
    using GapInfo = editing::GapInfo;
    std::vector<GapInfo> findTrackGaps(const timeline::EditorTrack& track) const;
    void closeGap(std::optional<QUuid> clipBeforeId, const QUuid& clipAfterId);
    bool closeTrackGaps(const QUuid& trackId);
    void moveTrack(const QUuid& movedTrackId, const QUuid& targetTrackId);
    void deleteTrack(const timeline::EditorTrack& track);
    void toggleTrackLock(const timeline::EditorTrack& track);
    void toggleTrackVisibility(const timeline::EditorTrack& track);

private:
    EditorPartHost& state_;
};

} // namespace zavoro::editor
