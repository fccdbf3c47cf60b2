// The timeline's own edits: the clips' cuts, deletions, moves, trims, copies and pastes the
// timeline view makes with the mouse, and the whole-track operations of the track headers and
// the gap markers between clips.

#include "editor/EditorTimelineEditing.h"

#include "editing/Clipboard.h"
#include "editing/DeleteClips.h"
#include "editing/MoveClips.h"
#include "editing/SplitClips.h"
#include "editor/EditorPartHost.h"
#include "services/ToastManager.h"

namespace zavoro::editor {

namespace {

// The copied clip or track on the clipboard; a copy refused is told, and false.
bool putOnClipboard(EditorPartHost& state, const editing::Copy& copy) {
    // There are three outcomes: a refusal is shown as a warning, a copy without an item fails
    // silently, and an item replaces the clipboard. Both failures keep what was copied before.
    if (copy.refusal) {
        state.toast(QString::fromUtf8(copy.refusal),
                    static_cast<int>(services::ToastManager::ToastStyle::warning));
        return false;
    }
    if (!copy.item) return false;
    state.document().timelineClipboardItem.set(copy.item);
    return true;
}

} // namespace

// --- the timeline's mouse edits ----------------------------------------------------------

bool EditorTimelineEditing::splitClip(const QUuid& trackId, double time) {
    // The pattern of the edits here: a function in editing works out an Edit from the current
    // document, and commitEdit handles it, refusals included. The returned bool is commitEdit's
    // answer.
    return state_.commitEdit(editing::splitClip(state_.editDocument(), trackId, time));
}

// The selection goes along with the clip's id, so editing::deleteClip can take both into account.
bool EditorTimelineEditing::deleteClip(const QUuid& clipId) {
    return state_.commitEdit(editing::deleteClip(state_.editDocument(), clipId, state_.selectedClipIdList()));
}

// The snap setting is read at the moment of the call and passed in, as the editing function has no
// access to the editor's state.
bool EditorTimelineEditing::moveClipToTrack(const QUuid& clipId, const QUuid& sourceTrackId,
                                            const QUuid& destinationTrackId, double newStart) {
    return state_.commitEdit(editing::moveClipToTrack(state_.editDocument(), clipId, sourceTrackId,
                                                      destinationTrackId, newStart,
                                                      state_.document().autoSnapEnabled()));
}

// Names no clips: the target is whatever is selected when the call is made, so the selection must
// be set first. The two trims of selected clips work the same way.
bool EditorTimelineEditing::moveSelectedClips(double offset) {
    return state_.commitEdit(
        editing::moveSelectedClips(state_.editDocument(), state_.selectedClipIdList(), offset));
}

// The dragged clip is named apart from the selection, because newStart and the source track are
// given for a single clip while the whole selection is handed over.
bool EditorTimelineEditing::moveSelectedClipsToTrack(const QUuid& draggedClipId, const QUuid& sourceTrackId,
                                                     const QUuid& destinationTrackId, double newStart) {
    return state_.commitEdit(editing::moveSelectedClipsToTrack(state_.editDocument(),
                                                               state_.selectedClipIdList(), draggedClipId,
                                                               sourceTrackId, destinationTrackId, newStart));
}

bool EditorTimelineEditing::trimSelectedClipsStart(double offset) {
    return state_.commitEdit(
        editing::trimSelectedClipsStart(state_.editDocument(), state_.selectedClipIdList(), offset));
}

bool EditorTimelineEditing::trimSelectedClipsEnd(double offset) {
    return state_.commitEdit(
        editing::trimSelectedClipsEnd(state_.editDocument(), state_.selectedClipIdList(), offset));
}

// Only reads; nothing is committed and no undo step arises. The limits depend on the track's type
// and the main video's duration as well as on the clip, so they must be asked for again after an
// edit.
std::optional<editing::TrimLimits> EditorTimelineEditing::trimLimits(const QUuid& clipId) const {
    const timeline::EditorTimeline& doc = state_.document().timeline();
    const auto place = editing::findClip(doc, clipId);
    if (!place) return std::nullopt;
    const auto& track = doc.tracks[place->track];
    return editing::trimLimits(track.clips[place->clip], track.type, editing::mainVideoDuration(doc));
}

// An unknown id returns false without a message, unlike a copy that is refused. The track is
// passed too, since the copy is made from the clip together with its track.
bool EditorTimelineEditing::copyClip(const QUuid& clipId) {
    const auto place = editing::findClip(state_.document().timeline(), clipId);
    if (!place) return false;
    const auto& track = state_.document().timeline().tracks[place->track];
    const editing::Copy copy = editing::copyClip(track.clips[place->clip], track);
    return putOnClipboard(state_, copy);
}

bool EditorTimelineEditing::copyTrack(const QUuid& trackId) {
    // The index holds only for the timeline as it is now, so it is used at once and not kept.
    const auto index = editing::findTrack(state_.document().timeline(), trackId);
    if (!index) return false;
    const editing::Copy copy = editing::copyTrack(state_.document().timeline().tracks[*index]);
    return putOnClipboard(state_, copy);
}

// An empty clipboard returns false without reaching commitEdit, so no refusal is told.
bool EditorTimelineEditing::pasteFromClipboard(std::optional<QUuid> targetTrackId,
                                               std::optional<QUuid> anchorClipId) {
    const editing::EditDocument document = state_.editDocument();
    if (!state_.document().timelineClipboardItem()) return false;
    // Gathers everything the paste may depend on. The explicit target and the selected track are
    // both passed; choosing between them is left to editing::pasteFromClipboard, as is the use of
    // the playhead and the anchor clip.
    editing::PasteContext context;
    context.targetTrackId = targetTrackId;
    context.anchorClipId = anchorClipId;
    context.selectedTrackId = state_.document().selectedTrackId();
    context.playhead = state_.playback().currentTime();
    context.snapEnabled = state_.document().autoSnapEnabled();
    return state_.commitEdit(
        editing::pasteFromClipboard(document, *state_.document().timelineClipboardItem(), context));
}

// --- tracks and gaps ---------------------------------------------------------------------

std::vector<EditorTimelineEditing::GapInfo>
EditorTimelineEditing::findTrackGaps(const timeline::EditorTrack& track) const {
    // Works on the track passed in, not on the document, so the gaps are only as current as the
    // caller's track.
    return editing::findTrackGaps(track);
}

// The result of the commit is dropped, here and in the other void operations, so the caller cannot
// tell whether anything changed.
void EditorTimelineEditing::closeGap(std::optional<QUuid> clipBeforeId, const QUuid& clipAfterId) {
    state_.commitEdit(editing::closeGap(state_.editDocument(), clipBeforeId, clipAfterId));
}

void EditorTimelineEditing::moveTrack(const QUuid& movedTrackId, const QUuid& targetTrackId) {
    state_.commitEdit(editing::moveTrack(state_.editDocument(), movedTrackId, targetTrackId));
}

// Only the id of the passed track is used, so an outdated copy of it does no harm. The selected
// track goes along because it may be the one deleted.
void EditorTimelineEditing::deleteTrack(const timeline::EditorTrack& track) {
    state_.commitEdit(
        editing::deleteTrack(state_.editDocument(), track.id, state_.document().selectedTrackId()));
}

void EditorTimelineEditing::toggleTrackLock(const timeline::EditorTrack& track) {
    state_.commitEdit(editing::toggleTrackLock(state_.editDocument(), track.id));
}

// A hidden track drops out of the rebuilt preview (its sound from the mix); the player's
// volume is the user's and stays.
void EditorTimelineEditing::toggleTrackVisibility(const timeline::EditorTrack& track) {
    state_.commitEdit(editing::toggleTrackVisibility(state_.editDocument(), track.id));
}

// An unknown track becomes a refusal sent through commitEdit, where copyTrack just returns false.
bool EditorTimelineEditing::closeTrackGaps(const QUuid& trackId) {
    const editing::EditDocument document = state_.editDocument();
    const std::optional<std::size_t> index = editing::findTrack(document.timeline, trackId);
    if (!index) return state_.commitEdit(editing::refuse(document, editing::Refusal::trackNotFound));
    // The index was found in this same document value, so it fits the tracks that are edited. The
    // function takes a signed index, hence the cast.
    return state_.commitEdit(editing::closeTrackGaps(document, static_cast<std::ptrdiff_t>(*index)));
}

} // namespace zavoro::editor
