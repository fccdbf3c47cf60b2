// Writing the edit back to the project folder. The editor's state goes into the Project on
// the GUI thread; the documents (project.json with the timeline inside, zooms.json) are
// encoded there and handed to the one serial save worker, which replaces each file whole.
// Its report comes back to the GUI thread as `projectSaveError`; a failed file stays with
// the worker and goes again with the next save.

#include "editor/EditorViewModel.h"

#include "editor/ProjectSaver.h"
#include "project/ProjectBackup.h"
#include "project/ProjectLook.h"
#include "project/ProjectRepository.h"

#include <QCoreApplication>
#include <QDateTime>

namespace zavoro::editor {

void EditorViewModel::writeEditsIntoProject(bool includeStabilization) {
    Project& p = *project();
    if (auto encoded = timeline().encode()) p.setTimelineData(*encoded);
    p.setZoomsDataPath(QString::fromLatin1(zoomsDocumentName));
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
    p.setUpdatedAt(QDateTime::currentDateTimeUtc());
}

Expected<void, QString> EditorViewModel::submitSave(bool wait) {
    const ProjectPtr p = project();
    std::vector<SaveFile> documents;
    const QString folder = p->folder() + QLatin1Char('/');
    if (const QByteArray zooms = zoomsDocument(true); !zooms.isEmpty())
        documents.push_back({folder + QLatin1String(zoomsDocumentName), zooms});
    if (auto record = p->backup().encode())
        documents.push_back({folder + QLatin1String(projectDocumentName), *record});
    QPointer<EditorViewModel> self(this);
    const std::uint64_t number =
        saver_.submit(std::move(documents), [self](std::uint64_t n, const std::optional<QString>& failure) {
            // On the save worker: the editor may have gone by the time the report arrives.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app,
                    [self, n, failure] {
                        if (self) self->saveFinished(n, failure);
                    },
                    Qt::QueuedConnection);
        });
    if (ProjectRepository* store = repository()) store->listSaved(p);
    if (!wait) return {};
    const auto written = saver_.flush();
    saveFinished(number, written ? std::nullopt : std::optional<QString>(written.error()));
    if (const auto& error = projectSaveError()) return unexpected(*error);
    return {};
}

void EditorViewModel::saveFinished(std::uint64_t number, const std::optional<QString>& failure) {
    if (number < lastSaveReported_) return; // a newer save has reported already
    lastSaveReported_ = number;
    if (failure)
        projectSaveError.set(QStringLiteral("The project could not be saved: ") + *failure);
    else
        projectSaveError.set(std::nullopt);
}

Expected<void, QString> EditorViewModel::saveProject() {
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
