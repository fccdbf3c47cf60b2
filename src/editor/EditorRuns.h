#pragma once
// What the editor's background runs (imports, recording replacement, face analyses, clip
// pictures) hold while they work off the GUI thread: the editor weakly, the project they
// started for and the editor's cancellation flag, which is set when the editor closes its
// project or goes away. A run's answer reaches the editor only while `live()` gives it.

#include "editor/EditorViewModel.h"

#include <atomic>
#include <memory>

namespace zavoro::editor {

struct EditorRun {
    QPointer<EditorViewModel> editor;
    QUuid projectId; // null when no project was open
    std::shared_ptr<std::atomic<bool>> cancelled;

    // A run of the editor for the project it has open now.
    static EditorRun of(EditorViewModel& editor) {
        const project::ProjectPtr& open = editor.project();
        return {&editor, open ? open->id() : QUuid(), editor.runsCancelled_};
    }

    bool isCancelled() const { return !cancelled || cancelled->load(); }
    // The editor, while it still shows the project the run started for; null otherwise.
    EditorViewModel* live() const {
        if (!editor || isCancelled()) return nullptr;
        const project::ProjectPtr& open = editor->project();
        if ((open ? open->id() : QUuid()) != projectId) return nullptr;
        return editor.data();
    }
};

} // namespace zavoro::editor
