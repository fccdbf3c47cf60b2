#pragma once
// The one list of every project the user has, read from the projects folder.
//
// The application creates one store and hands it to whoever needs it; creating it loads
// every project.json synchronously. It lives on the GUI thread. Every write of `projects`
// or `isLoading`, and every registration or save, fires objectWillChange() first (connect
// with Qt::QueuedConnection to read the new state). No operation reports an error to its
// caller: failures print one line on standard output.

#include "project/Project.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

class QTimer;

namespace zavoro {

class ProjectRepository final : public QObject {
    Q_OBJECT

public:
    // Takes the projects folder once from Project::projectsDirectory() and loads it.
    explicit ProjectRepository(QObject* parent = nullptr);
    ~ProjectRepository() override;

    // Every loaded project, newest createdAt first.
    const QList<ProjectPtr>& projects() const { return projects_; }
    void setProjects(QList<ProjectPtr> projects);
    bool isLoading() const { return isLoading_; }
    const QString& projectsDirectory() const { return projectsDirectory_; }

    // Rebuilds the list from disk. A folder whose project.json cannot be read, is damaged
    // or holds an id that is not a UUID is left out (and reported); the others load. A project
    // folder whose name is not valid UTF-8 is renamed first (its bad bytes written as "%XX",
    // and reported), as nothing could open it under its old name.
    void loadProjects();
    // Creates the project's folder, writes its project.json, and lists it unless a project
    // with its id is already listed.
    void addProject(const ProjectPtr& project);
    // Stamps updatedAt, writes project.json, and replaces the listed entry with this id in
    // place (or lists the project when none has it).
    void saveProject(const ProjectPtr& project);
    // The list half of saveProject, for a caller that writes project.json itself (the
    // editor's save worker): replaces the listed entry with this id, or lists the project.
    void listSaved(const ProjectPtr& project);
    // Deletes the folder of every listed project and empties the list. Folders of projects
    // that are not listed stay on disk. Each project is announced through projectDeleted
    // before its folder goes.
    void deleteAllProjects();
    // Deletes one project: announces projectDeleted() first (so whoever has it open lets go
    // of it), then removes its folder, and only once the folder is gone takes the project off
    // the list. Only a folder directly inside the projects folder that is not itself a link
    // is removed (links inside it are removed, never followed); otherwise, or when the
    // removal fails, the project stays listed and the error says why.
    Expected<void, QString> deleteProject(const ProjectPtr& project);
    // Reloads 100 ms after the last of a burst of calls.
    void scheduleRefresh();

    // Announces a change without one of the operations above.
    void announceChange() { emit objectWillChange(); }

signals:
    void objectWillChange();
    // A project's folder is about to be deleted: whoever shows it lets go of it unsaved.
    void projectDeleted(const QUuid& id);

private:
    void setIsLoading(bool loading);
    void insertSorted(const ProjectPtr& project);

    QList<ProjectPtr> projects_;
    bool isLoading_ = false;
    QTimer* refreshTimer_ = nullptr;
    QString projectsDirectory_;
};

// Newest createdAt first; equal dates keep their order.
void sortNewestFirst(QList<ProjectPtr>& projects);

} // namespace zavoro
