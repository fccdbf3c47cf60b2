#pragma once
// The one list of every project the user has, read from the projects folder.
//
// The application creates one store and hands it to whoever needs it; creating it loads
// every project.json, at once or on the store's worker thread (the list stays empty until
// that load is in). It lives on the GUI thread. Every write of `projects` or `isLoading`,
// and every registration or save, fires objectWillChange() first (connect with
// Qt::QueuedConnection to read the new state). No operation reports an error to its
// caller: failures print one line on standard output.
//
// A reload reads only the folders that changed since the store last read or wrote them
// (their time stamps, see ProjectScan.h); every other project stays the listed object.

#include "project/Project.h"
#include "project/ProjectScan.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUuid>

#include <atomic>
#include <memory>

class QTimer;

namespace zavoro::project {

class ProjectRepository final : public QObject {
    Q_OBJECT

public:
    enum class Loading {
        now,          // the constructor returns with the list loaded
        inBackground, // the constructor starts a load on the worker and returns at once
    };
    // Takes the projects folder once from Project::projectsDirectory() and loads it.
    explicit ProjectRepository(QObject* parent = nullptr);
    explicit ProjectRepository(Loading loading, QObject* parent = nullptr);
    // Stops a load still running (it ends at the next folder) and waits for it.
    ~ProjectRepository() override;

    // Every loaded project, newest createdAt first.
    const QList<ProjectPtr>& projects() const { return projects_; }
    void setProjects(QList<ProjectPtr> projects);
    bool isLoading() const { return isLoading_; }
    const QString& projectsDirectory() const { return projectsDirectory_; }
    // Whether a load has finished since the store was made.
    bool hasLoaded() const { return hasLoaded_; }
    // How many project.json files the store has read so far.
    int documentsRead() const { return documentsRead_; }

    // A project folder whose project.json could not be read: the project's name (as far as
    // the document tells it, else the folder's), and why. Its folder is left as it is.
    struct LoadFailure {
        QString folder;
        QString name;
        QString why;
        bool operator==(const LoadFailure&) const = default;
    };
    // Those of the last load, by folder.
    QList<LoadFailure> loadFailures() const;

    // Rebuilds the list from disk, now. A folder whose project.json cannot be read, is damaged
    // or holds an id that is not a UUID is left out (and reported once); the others load. A
    // project folder whose name is not valid UTF-8 is renamed first (its bad bytes written as
    // "%XX", and reported), as nothing could open it under its old name. A folder whose stamp
    // is the one the store last saw is not read again.
    void loadProjects();
    // The same on the store's worker thread. The projects it reads are listed as they come
    // in (newest first), a batch at least every tenth of a second, and the list is complete
    // when it is done (loaded()). Asked while one runs, another follows it. What is
    // registered, saved or removed in the meantime stays as it was made.
    void loadProjectsInBackground();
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
    // The announcing and the list of deleteAllProjects, for a caller that removes the folders
    // itself (Clear All Data, off this thread): the listed projects inside the projects folder
    // are announced through projectDeleted and the list is emptied.
    void forgetAllProjects();
    // Deletes one project: announces projectDeleted() first (so whoever has it open lets go
    // of it), then removes its folder, and only once the folder is gone takes the project off
    // the list. Only a folder directly inside the projects folder that is not itself a link
    // is removed (links inside it are removed, never followed); otherwise, or when the
    // removal fails, the project stays listed and the error says why.
    core::Expected<void, QString> deleteProject(const ProjectPtr& project);
    // Reloads (in the background) 100 ms after the last of a burst of calls.
    void scheduleRefresh();

    // Announces a change without one of the operations above.
    void announceChange() { emit objectWillChange(); }

signals:
    void objectWillChange();
    // A project's folder is about to be deleted: whoever shows it lets go of it unsaved.
    void projectDeleted(const QUuid& id);
    // A load is done and its projects are listed (after isLoading went back to false).
    void loaded();

private:
    struct Known {
        FolderStamp stamp;
        ProjectPtr project;          // none for a folder that did not load
        QString failedName, failure; // why it did not load, when it holds a document
    };
    void setIsLoading(bool loading);
    void insertSorted(const ProjectPtr& project);
    void replaceList(QList<ProjectPtr> projects);
    // Notes the stamp of a project's folder after the store wrote (or was told of) its document.
    void remember(const ProjectPtr& project);
    QHash<QString, FolderStamp> knownStamps() const;
    void beginLoad();
    void finishLoad(ProjectScan scan);
    // Lists what a background load has read so far.
    void listWhileLoading(std::vector<ScannedFolder> read, quint64 generation);
    void stopBackgroundLoad();

    QList<ProjectPtr> projects_;
    bool isLoading_ = false;
    bool hasLoaded_ = false;
    int documentsRead_ = 0;
    QTimer* refreshTimer_ = nullptr;
    QString projectsDirectory_;
    // Every folder of the last load and what it held, by folder path.
    QHash<QString, Known> known_;
    // While a load runs: folders registered or saved, and projects taken off the list, since
    // it began (the load's own view of them may be older).
    QSet<QString> registeredDuringLoad_;
    QSet<QString> goneDuringLoad_;
    QThreadPool worker_;
    QFuture<ProjectScan> running_;
    std::shared_ptr<std::atomic<bool>> cancelRunning_;
    bool backgroundRunning_ = false;
    bool reloadAfterRunning_ = false;
    quint64 loadGeneration_ = 0;
};

// Newest createdAt first; equal dates keep their order.
void sortNewestFirst(QList<ProjectPtr>& projects);

} // namespace zavoro::project
