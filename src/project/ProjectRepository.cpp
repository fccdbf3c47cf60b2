/*
 * Keeps the list of projects in memory in step with the project folders on disk. A load, run at
 * once or on the single worker thread, compares the folders with the stamps in known_, and
 * finishLoad merges the result into the list. Projects saved or removed while a background load
 * runs are noted by folder, so that its older view of the disk does not undo them. The worker gets
 * copies of what it needs and hands its results back to the store's thread, where loadGeneration_
 * tells whether they still count.
 */
#include "project/ProjectRepository.h"

#include "core/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace zavoro::project {

namespace {

constexpr int refreshDelayMs = 100;

} // namespace

// Projects with equal creation times keep their order, so sorting again does not shuffle them. The
// list must not hold null pointers.
void sortNewestFirst(QList<ProjectPtr>& projects) {
    std::stable_sort(projects.begin(), projects.end(), [](const ProjectPtr& a, const ProjectPtr& b) {
        return a->createdAt() > b->createdAt();
    });
}

ProjectRepository::ProjectRepository(QObject* parent) : ProjectRepository(Loading::now, parent) {}

// With Loading::now the constructor returns after the folder has been scanned. Otherwise it
// returns at once, and loaded() follows when the background load is done.
ProjectRepository::ProjectRepository(Loading loading, QObject* parent)
    : QObject(parent), refreshTimer_(new QTimer(this)), projectsDirectory_(Project::projectsDirectory()) {
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(refreshDelayMs);
    connect(refreshTimer_, &QTimer::timeout, this, &ProjectRepository::loadProjectsInBackground);
    // One load at a time, in the order asked.
    worker_.setMaxThreadCount(1);
    if (loading == Loading::now)
        loadProjects();
    else
        loadProjectsInBackground();
}

// The worker's lambda holds a pointer to this object, so the load must have ended before the
// members go.
ProjectRepository::~ProjectRepository() {
    stopBackgroundLoad();
}

// Replaces the whole list. Entries are compared by pointer, so another object for the same project
// counts as a new one.
void ProjectRepository::setProjects(QList<ProjectPtr> projects) {
    // A project taken off the list is read again when a later load finds its folder; while a
    // load runs, what that load saw of it is dropped.
    QSet<const Project*> kept;
    for (const ProjectPtr& p : projects)
        kept.insert(p.get());
    for (const ProjectPtr& p : projects_) {
        if (kept.contains(p.get())) continue;
        const QString folder = p->folder();
        // The remembered stamp goes only if it belongs to this very object; a different object
        // registered for the same folder keeps its entry.
        if (const auto it = known_.constFind(folder); it != known_.cend() && it->project == p)
            known_.erase(it);
        if (backgroundRunning_) goneDuringLoad_.insert(folder);
    }
    replaceList(std::move(projects));
}

// The signal goes out before the assignment, so a slot called directly still sees the old list.
void ProjectRepository::replaceList(QList<ProjectPtr> projects) {
    emit objectWillChange();
    projects_ = std::move(projects);
}

void ProjectRepository::setIsLoading(bool loading) {
    emit objectWillChange();
    isLoading_ = loading;
}

// Works on a copy so that projects_ stays untouched until replaceList has announced the change.
void ProjectRepository::insertSorted(const ProjectPtr& project) {
    QList<ProjectPtr> list = projects_;
    list.append(project);
    sortNewestFirst(list);
    replaceList(std::move(list));
}

// Call this after the document is written: the stamp taken here then matches the disk, and the
// next scan need not read back what this object has just saved. During a load it also overrules an
// earlier removal of the same folder.
void ProjectRepository::remember(const ProjectPtr& project) {
    const QString folder = project->folder();
    known_.insert(folder, Known{stampOfFolder(folder), project});
    if (backgroundRunning_) {
        registeredDuringLoad_.insert(folder);
        goneDuringLoad_.remove(folder);
    }
}

// A copy, because the worker reads the stamps while known_ may change on the store's thread.
// Folders that failed to read are included.
QHash<QString, FolderStamp> ProjectRepository::knownStamps() const {
    QHash<QString, FolderStamp> stamps;
    stamps.reserve(known_.size());
    for (auto it = known_.cbegin(); it != known_.cend(); ++it)
        stamps.insert(it.key(), it->stamp);
    return stamps;
}

// Changes made before the load are already on disk or in known_, so the notes start empty. The
// flag is tested because a load that replaces a stopped one finds it still set, and observers need
// no second signal.
void ProjectRepository::beginLoad() {
    registeredDuringLoad_.clear();
    goneDuringLoad_.clear();
    if (!isLoading_) setIsLoading(true);
}

// The flag asks the scan to end early, and waiting ensures that the worker no longer uses this
// object. Calls it had already queued arrive later and are dropped, because the generation has
// moved on.
void ProjectRepository::stopBackgroundLoad() {
    if (!backgroundRunning_) return;
    cancelRunning_->store(true);
    running_.waitForFinished();
    ++loadGeneration_; // its result is not used
    backgroundRunning_ = false;
}

void ProjectRepository::loadProjects() {
    // A load made now supersedes one running in the background.
    stopBackgroundLoad();
    beginLoad();
    // Scans on the calling thread, which is blocked until the list is complete.
    finishLoad(scanProjectsFolder(projectsDirectory_, knownStamps(), thread()));
}

void ProjectRepository::loadProjectsInBackground() {
    // Requests made during a load collapse into one: three calls while it runs lead to a single
    // further load, which picks up what the running one may have missed.
    if (backgroundRunning_) {
        reloadAfterRunning_ = true;
        return;
    }
    beginLoad();
    backgroundRunning_ = true;
    // Each load has its own flag, shared with its lambda, so cancelling one load can never stop
    // the next.
    cancelRunning_ = std::make_shared<std::atomic<bool>>(false);
    const quint64 generation = ++loadGeneration_;
    // The store outlives the load (its destructor waits for it), and what the load hands over
    // is dropped when the store goes first.
    running_ = QtConcurrent::run(&worker_, [this, directory = projectsDirectory_, known = knownStamps(),
                                            owner = thread(), cancel = cancelRunning_, generation] {
        // This body runs on the worker thread. It uses only the captured copies, and this serves
        // merely as the target of the queued call, which brings each batch back to the store's
        // thread.
        return scanProjectsFolder(directory, known, owner, cancel.get(),
                                  [this, generation](std::vector<ScannedFolder> read) {
                                      QMetaObject::invokeMethod(
                                          this,
                                          [this, generation, read = std::move(read)]() mutable {
                                              listWhileLoading(std::move(read), generation);
                                          },
                                          Qt::QueuedConnection);
                                  });
    });
    auto* watcher = new QFutureWatcher<ProjectScan>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // A load that was stopped or replaced still reports its end; its result must not overwrite
        // newer state.
        if (generation != loadGeneration_) return;
        backgroundRunning_ = false;
        finishLoad(watcher->result());
        if (reloadAfterRunning_) {
            reloadAfterRunning_ = false;
            loadProjectsInBackground();
        }
    });
    // Set after connecting, so that a load which finishes very quickly is not missed.
    watcher->setFuture(running_);
}

// Shows projects as soon as they are read instead of at the end of the load. It only adds to the
// list; updates, removals and the stamps are left to finishLoad.
void ProjectRepository::listWhileLoading(std::vector<ScannedFolder> read, quint64 generation) {
    // A batch can also arrive after its load has been merged, when the finished result already
    // covers it.
    if (generation != loadGeneration_ || !backgroundRunning_) return;
    QSet<QString> listed;
    listed.reserve(projects_.size());
    for (const ProjectPtr& p : projects_)
        listed.insert(p->folder());
    QList<ProjectPtr> list = projects_;
    for (ScannedFolder& found : read) {
        // A listed project takes what was read when the load is done; one registered or taken
        // off the list meanwhile stays as the store holds it.
        if (!found.project || listed.contains(found.folder) || goneDuringLoad_.contains(found.folder) ||
            registeredDuringLoad_.contains(found.folder))
            continue;
        listed.insert(found.folder);
        list.append(std::move(found.project));
    }
    // Nothing was added, so observers are not disturbed.
    if (list.size() == projects_.size()) return;
    sortNewestFirst(list);
    replaceList(std::move(list));
}

// known_ is a hash without a fixed order, so sorting by folder gives callers the same sequence
// each time.
QList<ProjectRepository::LoadFailure> ProjectRepository::loadFailures() const {
    QList<LoadFailure> failures;
    for (auto it = known_.cbegin(); it != known_.cend(); ++it)
        if (!it->project && !it->failure.isEmpty()) failures.append({it.key(), it->failedName, it->failure});
    std::sort(failures.begin(), failures.end(),
              [](const LoadFailure& a, const LoadFailure& b) { return a.folder < b.folder; });
    return failures;
}

// Builds the list and the known folders anew from the scan, so a folder that has vanished from
// disk drops out simply by not being mentioned.
void ProjectRepository::finishLoad(ProjectScan scan) {
    documentsRead_ += scan.documentsRead;
    // The projects folder could not be listed: the list becomes empty, but the load still counts
    // as done, so whoever waits for loaded() is not left waiting.
    if (!scan.listed) {
        known_.clear();
        replaceList({});
        setIsLoading(false);
        hasLoaded_ = true;
        emit loaded();
        return;
    }
    // One object per project folder: a listed one is updated in place, never replaced, so
    // whoever holds it (an open editor) keeps working on the listed object.
    QHash<QString, ProjectPtr> listed;
    listed.reserve(projects_.size());
    for (const ProjectPtr& p : projects_)
        listed.insert(p->folder(), p);
    QHash<QString, Known> next;
    next.reserve(qsizetype(scan.folders.size()));
    QList<ProjectPtr> list;
    list.reserve(qsizetype(scan.folders.size()));
    bool updatedInPlace = false;
    for (ScannedFolder& found : scan.folders) {
        if (goneDuringLoad_.contains(found.folder)) continue;
        if (registeredDuringLoad_.contains(found.folder)) continue; // taken from the list below
        switch (found.outcome) {
        case ScannedFolder::Outcome::unchanged: {
            // An unchanged folder is carried over from the remembered entry, with its project or
            // its earlier failure.
            const auto seen = known_.constFind(found.folder);
            if (seen == known_.cend()) break;
            next.insert(found.folder, *seen);
            if (seen->project) list.append(seen->project);
            break;
        }
        case ScannedFolder::Outcome::read: {
            ProjectPtr project = std::move(found.project);
            // The held object can be the one just read, when listWhileLoading has already listed
            // it; then there is nothing to copy. If the id differs, the folder now holds another
            // project, and the new object takes the place of the old.
            if (const ProjectPtr held = listed.value(found.folder);
                held && held != project && held->id() == project->id()) {
                held->takeValuesOf(*project);
                project = held;
                updatedInPlace = true;
            }
            next.insert(found.folder, Known{found.stamp, project});
            list.append(std::move(project));
            break;
        }
        case ScannedFolder::Outcome::failed:
            // Keeping the stamp along with the failure lets a later scan treat the folder as
            // unchanged, and loadFailures can go on reporting it. The project itself is not
            // listed.
            next.insert(found.folder, Known{found.stamp, nullptr, found.shownName, found.failure});
            break;
        case ScannedFolder::Outcome::none:
            break;
        }
    }
    // What was registered or saved while the load ran stays as the store holds it.
    for (const ProjectPtr& p : projects_) {
        const QString folder = p->folder();
        if (!registeredDuringLoad_.contains(folder) || next.contains(folder)) continue;
        // Should no entry be remembered, the empty stamp makes the next load look at the folder
        // afresh.
        next.insert(folder, known_.value(folder, Known{{}, p}));
        list.append(p);
    }
    sortNewestFirst(list);
    // Replaced only now, because the loops above still read the old entries.
    known_ = std::move(next);
    registeredDuringLoad_.clear();
    goneDuringLoad_.clear();
    // The comparison is by pointer, so a project updated in place leaves the lists equal and its
    // change has to be announced separately.
    if (list != projects_)
        replaceList(std::move(list));
    else if (updatedInPlace)
        announceChange();
    setIsLoading(false);
    hasLoaded_ = true;
    emit loaded();
}

// The folder is created before the document is written into it. Neither result stops the project
// from being listed, so it stays usable in memory even when the disk refuses.
void ProjectRepository::addProject(const ProjectPtr& project) {
    if (!project) return;
    (void)project->createProjectFolder();
    project->saveJSONBackup();
    const bool listed = std::any_of(projects_.cbegin(), projects_.cend(),
                                    [&](const ProjectPtr& p) { return p->id() == project->id(); });
    // A listed twin keeps its entry; the next load finds the rewritten document and reads it
    // into the listed object.
    if (!listed) {
        remember(project);
        insertSorted(project);
    }
    emit objectWillChange();
}

// The time is set before saving so that the document contains it. A failed save is logged by
// saveJSONBackup, and the project is listed all the same.
void ProjectRepository::saveProject(const ProjectPtr& project) {
    if (!project) return;
    project->setUpdatedAt(QDateTime::currentDateTimeUtc());
    project->saveJSONBackup();
    listSaved(project);
}

// Registers a project whose document has already been written. An entry with the same id is
// replaced by the given object at its old position, without sorting again.
void ProjectRepository::listSaved(const ProjectPtr& project) {
    if (!project) return;
    remember(project);
    auto it = std::find_if(projects_.begin(), projects_.end(),
                           [&](const ProjectPtr& p) { return p->id() == project->id(); });
    if (it != projects_.end()) {
        emit objectWillChange();
        *it = project;
    } else {
        insertSorted(project);
    }
    emit objectWillChange();
}

// Each deletion is announced before the files go, so listeners can let go of them first. Projects
// stored elsewhere leave the list but keep their files.
void ProjectRepository::deleteAllProjects() {
    const QString projectsRoot = QDir::cleanPath(projectsDirectory_);
    for (const ProjectPtr& project : projects_) {
        // Only a folder directly inside the projects folder is ever removed.
        const QString dir = QDir::cleanPath(project->folder());
        // With the root "/d/Projects", "/d/Projects/a" passes, while "/d/Projects/a/b" and "/x/a"
        // do not.
        if (QFileInfo(dir).absolutePath() != projectsRoot) continue;
        emit projectDeleted(project->id());
        (void)project->deleteProjectFolder();
    }
    // The list is emptied even if a folder could not be removed; the next load then finds what is
    // left of it.
    setProjects({});
}

// Does the same as deleteAllProjects without touching the disk. As the stamps go too, a later load
// reads the folders again and lists them.
void ProjectRepository::forgetAllProjects() {
    const QString projectsRoot = QDir::cleanPath(projectsDirectory_);
    for (const ProjectPtr& project : projects_)
        if (QFileInfo(QDir::cleanPath(project->folder())).absolutePath() == projectsRoot)
            emit projectDeleted(project->id());
    setProjects({});
}

core::Expected<void, QString> ProjectRepository::deleteProject(const ProjectPtr& project) {
    if (!project) return core::unexpected(QStringLiteral("there is no project to delete"));
    emit projectDeleted(project->id());
    const QString dir = QDir::cleanPath(project->folder());
    if (QFileInfo(dir).absolutePath() != QDir::cleanPath(projectsDirectory_))
        return core::unexpected(
            QStringLiteral("the project folder is not inside the projects folder; it was left alone"));
    // On failure the list stays as it is, so the project remains visible and the deletion can be
    // tried again.
    if (auto removed = project->deleteProjectFolder(); !removed) return removed;
    QList<ProjectPtr> rest;
    rest.reserve(projects_.size());
    // Compared by id, so another object for the same project goes as well.
    for (const ProjectPtr& p : projects_)
        if (p->id() != project->id()) rest.append(p);
    setProjects(std::move(rest));
    return {};
}

// Each call restarts the 100 ms wait, so a burst causes one load: calls at 0, 60 and 120 ms start
// it at about 220 ms.
void ProjectRepository::scheduleRefresh() {
    refreshTimer_->start();
}

} // namespace zavoro::project
