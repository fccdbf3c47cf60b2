#include "project/ProjectRepository.h"

#include "core/Files.h"
#include "core/JsonCoding.h"
#include "core/Log.h"
#include "project/ProjectBackup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace zavoro {

namespace {

constexpr int refreshDelayMs = 100;

void reportLoadFailure(const QString& folderName, const QString& error) {
    logLine(QStringLiteral("Failed to load project from ") + folderName + QStringLiteral(": ") + error);
}

// Reads the project in one folder of the projects folder; none (after reporting why) when
// it cannot be used. A folder without project.json is skipped silently; one that may not be
// looked into (another account's copy, say) is reported.
ProjectPtr loadFolder(const QFileInfo& entry) {
    const QString folderPath = entry.absoluteFilePath();
    const QString folderName = entry.fileName();
    // What a save cut short by a killed process left behind goes first.
    files::removeStaleTemporaryFiles(folderPath);
    const QString plainPath = folderPath + QLatin1Char('/') + QLatin1String(projectDocumentName);
    if (const auto why = files::lookupFailure(plainPath)) {
        reportLoadFailure(folderName, QStringLiteral("the folder cannot be read: ") + *why);
        return nullptr;
    }
    if (!QFileInfo::exists(plainPath) && !QFileInfo(plainPath).isSymLink()) return nullptr;

    const auto docPath = files::resolveInside(folderPath, QLatin1String(projectDocumentName));
    if (!docPath) {
        reportLoadFailure(folderName, QStringLiteral("project.json leads outside its folder"));
        return nullptr;
    }
    if (!files::isRegularFile(*docPath)) {
        reportLoadFailure(folderName, QStringLiteral("project.json is not a regular file"));
        return nullptr;
    }
    auto bytes = files::readAll(*docPath);
    if (!bytes) {
        reportLoadFailure(folderName, bytes.error());
        return nullptr;
    }
    auto backup = ProjectBackup::decode(*bytes);
    if (!backup) {
        reportLoadFailure(folderName, backup.error());
        return nullptr;
    }
    // The folder's files belong to the project whose id it holds; without a usable id the
    // project could not be told apart from any other, so it is not listed at all.
    if (!json::parseUuid(backup->id.toStdString())) {
        reportLoadFailure(folderName, QStringLiteral("id: not a valid UUID; the project was skipped"));
        return nullptr;
    }
    ProjectPtr project = Project::make(*backup);
    project->setLoadedFolder(folderPath);
    return project;
}

} // namespace

void sortNewestFirst(QList<ProjectPtr>& projects) {
    std::stable_sort(projects.begin(), projects.end(), [](const ProjectPtr& a, const ProjectPtr& b) {
        return a->createdAt() > b->createdAt();
    });
}

ProjectRepository::ProjectRepository(QObject* parent)
    : QObject(parent), refreshTimer_(new QTimer(this)), projectsDirectory_(Project::projectsDirectory()) {
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(refreshDelayMs);
    connect(refreshTimer_, &QTimer::timeout, this, &ProjectRepository::loadProjects);
    loadProjects();
}

ProjectRepository::~ProjectRepository() = default;

void ProjectRepository::setProjects(QList<ProjectPtr> projects) {
    emit objectWillChange();
    projects_ = std::move(projects);
}

void ProjectRepository::setIsLoading(bool loading) {
    emit objectWillChange();
    isLoading_ = loading;
}

void ProjectRepository::insertSorted(const ProjectPtr& project) {
    QList<ProjectPtr> list = projects_;
    list.append(project);
    sortNewestFirst(list);
    setProjects(std::move(list));
}

void ProjectRepository::loadProjects() {
    setIsLoading(true);
    const QFileInfo dirInfo(projectsDirectory_);
    if (!dirInfo.isDir() || !dirInfo.isReadable()) {
        logLine(QStringLiteral("Failed to load projects: the projects folder cannot be listed"));
        setProjects({});
        setIsLoading(false);
        return;
    }
    // Qt cannot open a folder whose name is not valid UTF-8 (a copy from another system, say):
    // such a project folder takes a name it can open before the folder is listed.
    for (const auto& folder :
         files::renameUndecodableFolders(projectsDirectory_, QLatin1String(projectDocumentName))) {
        if (folder.renamed)
            logLine(QStringLiteral("Renamed the project folder ") + folder.shownAs + QStringLiteral(" to ") +
                    *folder.renamed + QStringLiteral(": its name was not valid UTF-8"));
        else
            reportLoadFailure(folder.shownAs,
                              QStringLiteral("its name is not valid UTF-8 and it could not be renamed: ") +
                                  folder.renamed.error());
    }
    // Hidden entries and links are left out; only the folder's own entries are looked at.
    const auto entries = QDir(projectsDirectory_)
                             .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    QList<ProjectPtr> loaded;
    for (const QFileInfo& entry : entries) {
        ProjectPtr project = loadFolder(entry);
        if (!project) continue;
        // One object per project folder: a listed one is updated in place, never replaced,
        // so whoever holds it (an open editor) keeps working on the listed object.
        const auto listed = std::find_if(projects_.cbegin(), projects_.cend(), [&](const ProjectPtr& p) {
            return p->id() == project->id() && p->folder() == project->folder();
        });
        if (listed != projects_.cend()) {
            (*listed)->takeValuesOf(*project);
            project = *listed;
        }
        loaded.append(std::move(project));
    }
    sortNewestFirst(loaded);
    setProjects(std::move(loaded));
    setIsLoading(false);
}

void ProjectRepository::addProject(const ProjectPtr& project) {
    if (!project) return;
    (void)project->createProjectFolder();
    project->saveJSONBackup();
    const bool listed = std::any_of(projects_.cbegin(), projects_.cend(),
                                    [&](const ProjectPtr& p) { return p->id() == project->id(); });
    if (!listed) insertSorted(project);
    emit objectWillChange();
}

void ProjectRepository::saveProject(const ProjectPtr& project) {
    if (!project) return;
    project->setUpdatedAt(QDateTime::currentDateTimeUtc());
    project->saveJSONBackup();
    listSaved(project);
}

void ProjectRepository::listSaved(const ProjectPtr& project) {
    if (!project) return;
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

void ProjectRepository::deleteAllProjects() {
    const QString projectsRoot = QDir::cleanPath(projectsDirectory_);
    for (const ProjectPtr& project : projects_) {
        // Only a folder directly inside the projects folder is ever removed.
        const QString dir = QDir::cleanPath(project->folder());
        if (QFileInfo(dir).absolutePath() != projectsRoot) continue;
        emit projectDeleted(project->id());
        (void)project->deleteProjectFolder();
    }
    setProjects({});
}

Expected<void, QString> ProjectRepository::deleteProject(const ProjectPtr& project) {
    if (!project) return unexpected(QStringLiteral("there is no project to delete"));
    emit projectDeleted(project->id());
    const QString dir = QDir::cleanPath(project->folder());
    if (QFileInfo(dir).absolutePath() != QDir::cleanPath(projectsDirectory_))
        return unexpected(QStringLiteral("the project folder is not inside the projects folder; it was left alone"));
    if (auto removed = project->deleteProjectFolder(); !removed) return removed;
    QList<ProjectPtr> rest;
    rest.reserve(projects_.size());
    for (const ProjectPtr& p : projects_)
        if (p->id() != project->id()) rest.append(p);
    setProjects(std::move(rest));
    return {};
}

void ProjectRepository::scheduleRefresh() {
    refreshTimer_->start();
}

} // namespace zavoro
