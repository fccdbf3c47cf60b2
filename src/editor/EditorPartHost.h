#pragma once
// What a part of the editor state (the zoom segments and their regeneration, the subtitles,
// the subtitle and clip editing, media and faces) may use of the editor that owns it: the
// document, the one commit path, the scheduler, the services and the saver. A part holds this
// and nothing of the editor itself; the editor hands it to each part it makes
// (EditorViewModel.cpp) and outlives them all.

#include "editing/Edit.h"
#include "editor/EditorDocumentState.h"
#include "editor/EditorPreviewState.h"
#include "editor/EditorServices.h"
#include "editor/EditorZoomState.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace zavoro::editor {

class EditorZoomSegments;
class EditorZoomRegeneration;

class EditorPartHost {
public:
    virtual ~EditorPartHost() = default;

    // --- the document: the project, timeline and selection, the Vuzev Adaz data, the playhead
    virtual EditorDocumentState& document() = 0;
    virtual EditorZoomState& zoomData() = 0;
    virtual const EditorPreviewState& playback() const = 0;
    // What the editing operations read: the timeline and the Vuzev Adaz data.
    virtual editing::EditDocument editDocument() const = 0;
    virtual std::optional<QUuid> selectedClipId() const = 0;
    virtual void setSelectedClipId(std::optional<QUuid> id) = 0;
    virtual std::vector<QUuid> selectedClipIdList() const = 0;

    // --- the one commit path: an operation's answer made the editor state (undo snapshot,
    // document, selection, rebuild, save; see EditorViewModel::commitEdit)
    virtual bool commitEdit(const editing::Edit& edit) = 0;
    // commitEdit for a setter: nothing selected, no clip or a clip of another kind ends silently.
    virtual bool commitPropertyEdit(const editing::Edit& edit) = 0;
    // The steps of commitEdit for the changes a part makes to the document itself (the zoom
    // segments' and the subtitle tracks'): one snapshot (one per run of the same group), the
    // timeline's length, the preview's rebuild, the save.
    virtual void pushUndoState(const std::optional<QString>& group = std::nullopt) = 0;
    virtual void updateTimelineDuration() = 0;
    virtual void rebuildComposition() = 0;
    virtual void saveProjectInBackground() = 0;
    // Ends the run of grouped edits (a slider's drag): the next edit takes its own undo step.
    virtual void endUndoRun() = 0;

    // --- what the user sees: the toasts, the side panels, the analysis counter
    virtual void toast(const QString& message, int style) = 0;
    virtual void openPanel(ActivePanel panel) = 0;
    virtual void beginAnalysis() = 0;
    virtual void endAnalysis() = 0;

    // --- the scheduler, the services, the saver
    virtual core::Scheduler& scheduler() = 0;
    virtual const EditorServices& services() const = 0;
    virtual ProjectSaver& saver() = 0;
    // Writes zooms.json through the saver, behind the saves queued before.
    virtual void writeStoredZooms(const QString& path, QByteArray document) = 0;

    // --- the other parts a part works with
    virtual EditorZoomSegments& zoomSegments() = 0;
    virtual EditorZoomRegeneration& zoomRegeneration() = 0;

    // --- the runs off the GUI thread (EditorRuns.h): the editor's lifetime and its
    // cancellation flag, set when it closes its project or goes away.
    virtual QObject& lifetime() = 0;
    virtual std::shared_ptr<std::atomic<bool>> runsCancelled() const = 0;
};

} // namespace zavoro::editor
