#pragma once
// The workspace's editor page: the editor for the chosen project, or the placeholder with
// the recent projects while none is chosen. It follows the project the workspace hands it
// (a change to none is ignored), opens a recent project clicked on the placeholder without
// telling the workspace, and returns to the placeholder when the store announces that the
// shown project is being deleted, clearing the workspace's choice too.
//
// Each project gets an editor of its own: choosing another project closes the shown editor
// (which saves its project) and opens a new one.

#include "project/Project.h"
#include "ui/editor/EditorEnvironment.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

class QStackedWidget;

namespace zavoro::ui::editor {

class EditorEmptyState;
class EditorView;

class EditorContentView : public QWidget {
    Q_OBJECT
public:
    // `initialProject` is the workspace's chosen project when the page is built.
    EditorContentView(EditorEnvironment environment, project::ProjectPtr initialProject,
                      QWidget* parent = nullptr);
    ~EditorContentView() override;

    // The workspace's chosen project changed (set: it is shown; none: ignored).
    void setInitialProject(project::ProjectPtr project);

    const project::ProjectPtr& selectedProject() const { return selected_; }
    EditorView* editorView() const { return editor_; }
    EditorEmptyState* emptyState() const { return empty_; }

signals:
    // The page writes the workspace's chosen project (only ever none, for a deleted project).
    void initialProjectWritten(project::ProjectPtr project);

private:
    void select(project::ProjectPtr project);
    void projectDeleted(const QUuid& id);
    void showEmptyState();

    EditorEnvironment env_;
    project::ProjectPtr selected_;
    QStackedWidget* stack_;
    EditorEmptyState* empty_ = nullptr;
    EditorView* editor_ = nullptr;
};

} // namespace zavoro::ui::editor
