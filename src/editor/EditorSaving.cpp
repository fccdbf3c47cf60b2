// Writing the edit back to the project folder. The editor's state goes into the Project on
// the GUI thread, and a save hands the one serial save worker values only: the project's
// record, the timeline (a copy that shares its clips' payloads) and zooms.json's bytes. The
// worker encodes the timeline and project.json, and writes a document only when it differs
// from what the folder holds as far as the editor knows (what it would have written right
// after opening, or what it wrote last): opening and closing a project, or an edit undone
// before the save, writes nothing, and the edit time moves only with a change. Each file is
// replaced whole. The worker's report comes back to the GUI thread, which then gives the
// Project the timeline and edit time it stored, and shows a failure as `projectSaveError`; a
// failed file stays with the worker and goes again with the next save.

#include "editor/EditorViewModel.h"

#include "editor/EditorZoomRegeneration.h"

#include "core/Files.h"
#include "editor/ProjectSaver.h"
#include "project/ProjectBackup.h"
#include "project/ProjectLook.h"
#include "project/ProjectRepository.h"

#include <QCoreApplication>
#include <QDateTime>

namespace zavoro::editor {

// What the folder holds as far as the editor knows. Only the save worker's jobs read and write
// it, one after another.
struct EditorViewModel::StoredDocuments {
    std::optional<project::ProjectBackup> record; // its edit time aside; none: the next save writes it
    QByteArray zooms;
};

// What one save stored of project.json, for the Project on the GUI thread. The worker fills it
// in before the save is reported; the GUI thread reads it once the save has run.
struct EditorViewModel::SaveOutcome {
    project::ProjectPtr project;
    bool wroteRecord = false;
    std::optional<QByteArray> timelineData;
    QDateTime updatedAt;
};

namespace {

// The record of project.json, its edit time aside.
project::ProjectBackup withoutEditTime(project::ProjectBackup record) {
    record.updatedAt = {};
    return record;
}

// The record with the timeline in it; the encoding's failure keeps the timeline the record held.
project::ProjectBackup withTimeline(project::ProjectBackup record, const timeline::EditorTimeline& timeline) {
    if (auto encoded = timeline.encode()) record.timelineData = std::move(*encoded);
    return record;
}

} // namespace

void EditorViewModel::writeEditsIntoProject(bool includeStabilization) {
    project::Project& p = *project();
    p.setZoomsDataPath(QString::fromLatin1(project::zoomsDocumentName));
    // With a video clip selected the main-video part may hold that clip's own look.
    if (isVideoClipSelected())
        writeCameraToProject(transformSettings(), p);
    else
        writeToProject(transformSettings(), p);
    writeBackgroundIntoProject();
    writeToProject(cropSettings(), p);
    if (includeStabilization) {
        p.setStabilizationEnabled(stabilizationEnabled());
        p.setStabilizationStrength(stabilizationStrength());
    }
}

void EditorViewModel::rememberStoredDocuments() {
    stored_ = std::make_shared<StoredDocuments>();
    // A project without a stored timeline gets the one made for it with the first save, and so
    // does one stored with levels that no clip plays.
    std::optional<project::ProjectBackup> record;
    if (project()->timelineData() && !storedFormOutdated_) {
        writeEditsIntoProject(true);
        record = project()->backup();
    }
    saver_.submitTask([stored = stored_, record = std::move(record), timeline = timeline(),
                       zooms = zoomRegeneration_->zoomsDocument(true)]() mutable {
        if (record) stored->record = withoutEditTime(withTimeline(std::move(*record), timeline));
        stored->zooms = std::move(zooms);
    });
}

void EditorViewModel::writeStoredZooms(const QString& path, QByteArray document) {
    if (!stored_) stored_ = std::make_shared<StoredDocuments>();
    saver_.submitTask([stored = stored_, path, document = std::move(document)] {
        if (core::files::writeAtomically(path, document)) stored->zooms = document;
    });
}

core::Expected<void, QString> EditorViewModel::submitSave(bool wait) {
    const project::ProjectPtr p = project();
    // Without its data (a document that could not be read whole) the record would lose it.
    if (p->isCardOnly()) {
        const QString why =
            QStringLiteral("Could not save the project: its stored timeline could not be read");
        projectSaveError.set(why);
        return core::unexpected(why);
    }
    const QString folder = p->folder() + QLatin1Char('/');
    if (!stored_) stored_ = std::make_shared<StoredDocuments>(); // a project set without opening it
    auto outcome = std::make_shared<SaveOutcome>();
    outcome->project = p;
    auto make = [stored = stored_, outcome, folder, record = p->backup(), timeline = timeline(),
                 zooms = zoomRegeneration_->zoomsDocument(true)]() mutable {
        std::vector<SaveFile> files;
        if (!zooms.isEmpty() && zooms != stored->zooms) {
            stored->zooms = zooms;
            files.push_back({folder + QLatin1String(project::zoomsDocumentName), std::move(zooms)});
        }
        record = withTimeline(std::move(record), timeline);
        if (project::ProjectBackup bare = withoutEditTime(record);
            !stored->record || !(bare == *stored->record)) {
            record.updatedAt = QDateTime::currentDateTimeUtc();
            if (auto bytes = record.encode()) {
                files.push_back({folder + QLatin1String(project::projectDocumentName), std::move(*bytes)});
                stored->record = std::move(bare);
                outcome->wroteRecord = true;
                outcome->timelineData = record.timelineData;
                outcome->updatedAt = record.updatedAt;
            }
        }
        return files;
    };
    QPointer<EditorViewModel> self(this);
    lastSaveSubmitted_ =
        saver_.submit(std::move(make), [self](std::uint64_t n, const std::optional<QString>& failure) {
            // On the save worker: the editor may have gone by the time the report arrives.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app,
                    [self, n, failure] {
                        if (self) self->saveFinished(n, failure);
                    },
                    Qt::QueuedConnection);
        });
    unappliedSaves_.emplace(lastSaveSubmitted_, std::move(outcome));
    if (!wait) return {};
    const auto written = saver_.flush();
    saveFinished(lastSaveSubmitted_, written ? std::nullopt : std::optional<QString>(written.error()));
    if (const auto& error = projectSaveError()) return core::unexpected(*error);
    return {};
}

void EditorViewModel::saveFinished(std::uint64_t number, const std::optional<QString>& failure) {
    // The worker runs saves in order: every save up to this one has run (or was overtaken), and
    // the project takes what they stored, for the library and the next opening.
    for (auto it = unappliedSaves_.begin(); it != unappliedSaves_.end() && it->first <= number;
         it = unappliedSaves_.erase(it)) {
        const SaveOutcome& outcome = *it->second;
        if (!outcome.wroteRecord) continue;
        outcome.project->setTimelineData(outcome.timelineData);
        outcome.project->setUpdatedAt(outcome.updatedAt);
        if (project::ProjectRepository* store = repository(); store && outcome.project == project())
            store->listSaved(outcome.project);
    }
    if (number < lastSaveReported_) return; // a newer save has reported already
    lastSaveReported_ = number;
    if (failure)
        projectSaveError.set(QStringLiteral("The project could not be saved: ") + *failure);
    else
        projectSaveError.set(std::nullopt);
}

core::Expected<void, QString> EditorViewModel::saveProject() {
    if (!project()) return {};
    writeEditsIntoProject(false);
    return submitSave(true);
}

void EditorViewModel::saveProjectInBackground() {
    if (isLoadingProject() || !project()) return;
    writeEditsIntoProject(true);
    (void)submitSave(false); // reports through projectSaveError
}

void EditorViewModel::scheduleProjectSave() {
    projectSave_.schedule(projectSaveDelay, [this] { saveProjectInBackground(); });
}

} // namespace zavoro::editor
