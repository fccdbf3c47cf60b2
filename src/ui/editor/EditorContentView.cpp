/*
 * Switches one stacked widget between the editor and the placeholder, with selected_ deciding
 * which belongs there. Every change of page destroys the old widget and builds a new one, so
 * neither page carries state over. Clicks on the placeholder and changes in the repository arrive
 * through the event loop, while a deletion closes the editor first and then tells the workspace.
 */
#include "ui/editor/EditorContentView.h"

#include "project/ProjectRepository.h"
#include "ui/editor/CompletionSound.h"
#include "ui/editor/EditorEmptyState.h"
#include "ui/editor/EditorView.h"
#include "ui/kit/ThemeManager.h"

#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zavoro::ui::editor {

EditorContentView::EditorContentView(EditorEnvironment environment, project::ProjectPtr initialProject,
                                     QWidget* parent)
    : QWidget(parent), env_(std::move(environment)), stack_(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("editorContent"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    if (!env_.completionSound) {
        // The sound is a child of this page while the callback is stored in the environment handed
        // to editors. The QPointer turns a call after the sound is gone into nothing.
        QPointer<CompletionSound> sound = new CompletionSound(this);
        env_.completionSound = [sound] {
            if (sound) sound->play();
        };
    }
    connect(&env_.repository, &project::ProjectRepository::projectDeleted, this,
            &EditorContentView::projectDeleted);
    // Queued, because the signal announces a change still to come: by the time the lambda runs,
    // the repository can give the new list. With a project selected there is no placeholder to
    // refresh.
    connect(
        &env_.repository, &project::ProjectRepository::objectWillChange, this,
        [this] {
            if (!selected_) showEmptyState();
        },
        Qt::QueuedConnection);
    if (initialProject)
        select(std::move(initialProject));
    else
        showEmptyState();
}

EditorContentView::~EditorContentView() {
    // Left to QWidget's own clean-up, the editor would be destroyed after env_ and the other
    // members.
    delete editor_; // closes the editor (and saves) while the store is still there
    editor_ = nullptr;
}

void EditorContentView::setInitialProject(project::ProjectPtr project) {
    if (project) select(std::move(project));
}

void EditorContentView::select(project::ProjectPtr project) {
    if (!project) return;
    // Choosing the project already open keeps its editor as it is instead of rebuilding it.
    if (selected_ && editor_ && selected_->id() == project->id()) return;
    selected_ = std::move(project);
    delete editor_;
    delete empty_;
    empty_ = nullptr;
    editor_ = new EditorView(env_, selected_, stack_);
    stack_->addWidget(editor_);
    stack_->setCurrentWidget(editor_);
}

void EditorContentView::showEmptyState() {
    QList<project::ProjectPtr> projects = env_.repository.projects();
    sortNewestFirst(projects);
    delete empty_;
    empty_ = new EditorEmptyState(
        env_.theme, projects,
        [this](project::ProjectPtr p) {
            // Later, so the clicked row is not deleted inside its own click.
            QPointer<EditorContentView> self(this);
            QMetaObject::invokeMethod(
                this,
                [self, p] {
                    if (self) self->select(p);
                },
                Qt::QueuedConnection);
        },
        stack_);
    stack_->addWidget(empty_);
    stack_->setCurrentWidget(empty_);
}

void EditorContentView::projectDeleted(const QUuid& id) {
    // Deleting any other project leaves the open editor untouched.
    if (!selected_ || selected_->id() != id) return;
    // The project's folder is about to go: the editor closes without saving into it.
    if (editor_) editor_->discardProject();
    delete editor_;
    editor_ = nullptr;
    // Cleared before the signal, so a listener asking for selectedProject() already gets none.
    selected_.reset();
    emit initialProjectWritten(nullptr);
    showEmptyState();
}

} // namespace zavoro::ui::editor
