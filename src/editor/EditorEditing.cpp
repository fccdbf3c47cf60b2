/*
 * Turns each edit of the timeline into a value that the functions of editing:: compute, and
 * applies it in one place. An operation reads the state into an EditDocument, passes it to one of
 * those functions and hands the resulting Edit to commitEdit. That method either shows a refusal
 * or takes the undo snapshot, writes the document and selection back, and then starts the preview,
 * save and face detection. Copying, the playhead jumps and the timeline zoom do not change clips
 * and go around commitEdit.
 */
#include "editor/EditorViewModel.h"

#include "editor/EditorFaces.h"

#include "editing/AddClips.h"
#include "editing/Clipboard.h"
#include "editing/DeleteClips.h"
#include "editing/FaceBlur.h"
#include "editing/MoveClips.h"
#include "editing/SplitClips.h"
#include "editing/TrackOperations.h"
#include "editing/Transitions.h"
#include "editing/TrimClips.h"
#include "services/ToastManager.h"

#include <algorithm>

namespace zavoro::editor {

// The parts listed here are the ones commitEdit writes back. A part added to one side only would
// be edited on stale data or lose its change.
editing::EditDocument EditorViewModel::editDocument() const {
    return {timeline(), magicZoomSegments(), magicZoomEvents()};
}

// The ids come out of a std::set, so they are unique and in QUuid order, not in the order of
// selection or of time.
std::vector<QUuid> EditorViewModel::selectedClipIdList() const {
    const Ids& ids = selectedClipIds();
    return {ids.begin(), ids.end()};
}

// Three edits in a row with the same group give one snapshot: the first pushes and stores the
// group, the other two return early, and one undo takes back all three. An edit without a group,
// or with an empty one, pushes every time.
void EditorViewModel::pushUndoStateInGroup(const std::optional<QString>& group) {
    const bool grouped = group && !group->isEmpty();
    if (grouped && openUndoGroup_ == group) return; // the run's first change took the snapshot
    pushUndoState();
    if (grouped) openUndoGroup_ = group;
}

// False means the document stayed as it was, either refused with a toast or silently unchanged.
// Callers rely on this to open a panel only after a real edit.
bool EditorViewModel::commitEdit(const editing::Edit& edit) {
    if (edit.refused()) {
        const std::string_view text = editing::message(*edit.refusal);
        // A string_view need not end in a null character, so its size is passed along.
        toast(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
              static_cast<int>(services::ToastManager::ToastStyle::warning));
        return false;
    }
    // Leaving before the snapshot keeps edits without effect from adding an empty undo step or
    // causing a save.
    if (!edit.changed) return false;
    // Face paths must follow the video under them: the face-blur clips this edit moves away
    // from their faces are detected again once it is in place.
    const std::vector<QUuid> staleFaces =
        editing::faceBlurClipsToRedetect(timeline(), edit.document.timeline);

    // Must come before the sets below: the snapshot has to hold the document as it was before the
    // edit.
    if (edit.takesUndoSnapshot) pushUndoStateInGroup(edit.undoGroup);

    timeline.set(edit.document.timeline);
    magicZoomSegments.set(edit.document.magicZoomSegments);
    magicZoomEvents.set(edit.document.magicZoomEvents);
    // Needs the new timeline in place; clampToTimeline bounds the playhead by timelineDuration().
    updateTimelineDuration();

    // No list keeps the selection, while an empty list clears it.
    if (edit.selectedClipIds)
        selectedClipIds.set(Ids(edit.selectedClipIds->begin(), edit.selectedClipIds->end()));
    // A track named by the edit wins over clearTrackSelection; with neither, the selected track
    // stays.
    if (edit.selectedTrackId)
        selectedTrackId.set(edit.selectedTrackId);
    else if (edit.clearTrackSelection)
        selectedTrackId.set(std::nullopt);

    if (edit.rebuildsPreview) rebuildComposition(false);
    if (edit.save == editing::SaveTiming::now)
        saveProjectInBackground();
    else
        scheduleProjectSave();
    // The list was worked out before timeline.set, while the old timeline could still be compared
    // with the new one. Detection is asked for only now, when the clips are at their new places.
    faces_->redetectAfterEdit(staleFaces);
    return true;
}

// --- the main operations ------------------------------------------------------------------

bool EditorViewModel::addTextClipAtPlayhead(const QString& text, double length) {
    return commitEdit(editing::addTextClip(editDocument(), text.toStdString(), currentTime(), length));
}

bool EditorViewModel::addTextClip(const QString& text, double start, double length) {
    if (!commitEdit(editing::addTextClip(editDocument(), text.toStdString(), start, length))) return false;
    openPanel(ActivePanel::textProperties);
    return true;
}

bool EditorViewModel::addSubtitleClip(const QString& text, double start, double length) {
    if (!commitEdit(editing::addSubtitleClip(editDocument(), text.toStdString(), start, length)))
        return false;
    openPanel(ActivePanel::subtitleProperties);
    return true;
}

bool EditorViewModel::addBlurClip(double start, double length) {
    if (!commitEdit(editing::addBlurClip(editDocument(), start, length))) return false;
    openPanel(ActivePanel::blurProperties);
    return true;
}

bool EditorViewModel::addCameraPositionClip(int keypadPosition, bool scaleTransition, double time) {
    using Transition = timeline::CameraPositionClipData::CameraPositionTransitionType;
    return commitEdit(editing::addCameraPositionClip(
        editDocument(), keypadPosition, scaleTransition ? Transition::scale : Transition::slide, time));
}

bool EditorViewModel::addCameraZoomClip(double time, double scale) {
    return commitEdit(editing::addCameraZoomClip(editDocument(), time, scale));
}

bool EditorViewModel::addMainVideoZoomClip(double time, double scale) {
    return commitEdit(editing::addMainVideoZoomClip(editDocument(), time, scale));
}

// EditDocument carries no media, so whether there is a camera video is passed separately.
bool EditorViewModel::addCameraOnlyClip(double start, double length) {
    return commitEdit(
        editing::addCameraOnlyClip(editDocument(), start, length, cameraVideoURL().has_value()));
}

bool EditorViewModel::deleteSelectedClips() {
    return commitEdit(editing::deleteSelectedClips(editDocument(), selectedClipIdList()));
}

bool EditorViewModel::moveClip(const QUuid& clipId, double newStart) {
    return commitEdit(editing::moveClip(editDocument(), clipId, newStart, autoSnapEnabled()));
}

bool EditorViewModel::trimClipStart(const QUuid& clipId, double newStart) {
    return commitEdit(editing::trimClipStart(editDocument(), clipId, newStart));
}

bool EditorViewModel::trimClipEnd(const QUuid& clipId, double newDuration) {
    return commitEdit(editing::trimClipEnd(editDocument(), clipId, newDuration));
}

// The track of the selected clip goes before the selected track, so a split follows the clip even
// when another track is selected.
bool EditorViewModel::splitAtPlayhead() {
    const editing::EditDocument document = editDocument();
    std::optional<QUuid> trackId = selectedTrackId();
    if (const std::optional<QUuid> clipId = selectedClipId()) {
        // An id that the timeline no longer holds leaves trackId at the selected track. The place
        // is an index into this same document copy, so both must be used together.
        if (const auto place = editing::findClip(document.timeline, *clipId))
            trackId = document.timeline.tracks[place->track].id;
    }
    // Sent through commitEdit so that the refusal is shown like any other.
    if (!trackId) return commitEdit(editing::refuse(document, editing::Refusal::nothingSelected));
    return commitEdit(editing::splitClip(document, *trackId, currentTime()));
}

bool EditorViewModel::copySelection() {
    const editing::Copy copy = editing::copySelection(timeline(), selectedClipIdList(), selectedTrackId());
    if (copy.refusal) {
        toast(QString::fromUtf8(copy.refusal), static_cast<int>(services::ToastManager::ToastStyle::warning));
        return false;
    }
    // Nothing to copy and no refusal: the clipboard keeps its earlier item.
    if (!copy.item) return false;
    timelineClipboardItem.set(copy.item);
    return true;
}

bool EditorViewModel::pasteClipboard() {
    const editing::EditDocument document = editDocument();
    if (!timelineClipboardItem())
        return commitEdit(editing::refuse(document, editing::Refusal::emptyClipboard));
    // Target track, anchor and playhead are read at the time of the paste, not of the copy, so one
    // copied item can be pasted at several places.
    editing::PasteContext context;
    context.selectedTrackId = selectedTrackId();
    context.anchorClipId = selectedClipId();
    context.playhead = currentTime();
    context.snapEnabled = autoSnapEnabled();
    return commitEdit(editing::pasteFromClipboard(document, *timelineClipboardItem(), context));
}

bool EditorViewModel::duplicateSelection() {
    return commitEdit(editing::duplicateSelection(editDocument(), selectedClipIdList(), selectedTrackId(),
                                                  currentTime(), autoSnapEnabled()));
}

// std::clamp requires its lower bound not to exceed the upper one; the inner max ensures that even
// for a negative duration. With a 60 s timeline, 63 gives 60 and -2 gives 0.
double EditorViewModel::clampToTimeline(double seconds) const {
    return std::clamp(seconds, 0.0, std::max(0.0, timelineDuration()));
}

void EditorViewModel::skipBackward() {
    seek(clampToTimeline(currentTime() - 5.0));
}

void EditorViewModel::skipForward() {
    // Never behind the playhead: the bound is the timeline's end, not the recording's length.
    seek(clampToTimeline(currentTime() + 5.0));
}

// The zoom is kept in the view's property and in the timeline document. The document copies the
// property after it is set, so the two agree.
void EditorViewModel::setTimelineZoom(double zoom) {
    timelineZoom.set(zoom);
    timeline.modify([&](timeline::EditorTimeline& doc) { doc.zoom = timelineZoom(); });
}

} // namespace zavoro::editor
