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

void EditorViewModel::toggleTrackVisibility(const timeline::EditorTrack& track) {
    if (commitEdit(editing::toggleTrackVisibility(editDocument(), track.id)) &&
        track.type == timeline::TrackType::audio)
        applyAudioTrackVisibilityToPlayer();
}

void EditorViewModel::applyAudioTrackVisibilityToPlayer() {
    if (services_.preview) services_.preview->setVolume(editing::audioTrackVolume(timeline()));
    rebuildComposition(false);
}

} // namespace zavoro::editor
