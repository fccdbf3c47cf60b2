// Whole-track operations of the track headers and the gap markers between clips.

#include "editor/EditorViewModel.h"

#include "editing/TrackOperations.h"

namespace zavoro::editor {

std::vector<EditorViewModel::GapInfo>
EditorViewModel::findTrackGaps(const timeline::EditorTrack& track) const {
    return editing::findTrackGaps(track);
}

void EditorViewModel::closeGap(std::optional<QUuid> clipBeforeId, const QUuid& clipAfterId) {
    commitEdit(editing::closeGap(editDocument(), clipBeforeId, clipAfterId));
}

void EditorViewModel::moveTrack(const QUuid& movedTrackId, const QUuid& targetTrackId) {
    commitEdit(editing::moveTrack(editDocument(), movedTrackId, targetTrackId));
}

void EditorViewModel::deleteTrack(const timeline::EditorTrack& track) {
    commitEdit(editing::deleteTrack(editDocument(), track.id, selectedTrackId()));
}

void EditorViewModel::toggleTrackLock(const timeline::EditorTrack& track) {
    commitEdit(editing::toggleTrackLock(editDocument(), track.id));
}

// A hidden track drops out of the rebuilt preview (its sound from the mix); the player's
// volume is the user's and stays.
void EditorViewModel::toggleTrackVisibility(const timeline::EditorTrack& track) {
    commitEdit(editing::toggleTrackVisibility(editDocument(), track.id));
}

} // namespace zavoro::editor
