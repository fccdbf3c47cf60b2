#pragma once
// What the editor's background runs (imports, recording replacement, face analyses) hold
// while they work off the GUI thread: the editor weakly, the project they started for and the
// editor's cancellation flag, which is set when the editor closes its project or goes away. A
// run's answer reaches the editor only while `live()` gives it.

#include "editor/EditorPartHost.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

namespace zavoro::editor {

struct EditorRun {
    QPointer<QObject> editor;       // the editor's lifetime
    EditorPartHost* host = nullptr; // what its parts use of it, while `editor` lives
    QUuid projectId;                // null when no project was open
    std::shared_ptr<std::atomic<bool>> cancelled;

    // A run of the editor for the project it has open now.
    static EditorRun of(EditorPartHost& host) {
        const project::ProjectPtr& open = host.document().project();
        return {&host.lifetime(), &host, open ? open->id() : QUuid(), host.runsCancelled()};
    }

    bool isCancelled() const { return !cancelled || cancelled->load(); }
    // The editor, while it lives (its run may have been dropped); null once it has gone.
    EditorPartHost* alive() const { return editor ? host : nullptr; }
    // The editor, while it still shows the project the run started for; null otherwise.
    EditorPartHost* live() const {
        if (!editor || isCancelled()) return nullptr;
        const project::ProjectPtr& open = host->document().project();
        if ((open ? open->id() : QUuid()) != projectId) return nullptr;
        return host;
    }
};

} // namespace zavoro::editor
