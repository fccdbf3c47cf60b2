// Writing the edit back to the project folder. The editor's state goes into the Project on
// the GUI thread; the documents (project.json with the timeline inside, zooms.json) are
// encoded there and handed to the one serial save worker, which replaces each file whole.

#include "editor/EditorViewModel.h"

#include "editor/ProjectSaver.h"
#include "project/ProjectBackup.h"
#include "project/ProjectLook.h"
#include "project/ProjectRepository.h"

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

void EditorViewModel::submitSave(bool wait) {
    const ProjectPtr p = project();
    std::vector<SaveFile> documents;
    const QString folder = p->folder() + QLatin1Char('/');
    if (const QByteArray zooms = zoomsDocument(true); !zooms.isEmpty())
        documents.push_back({folder + QLatin1String(zoomsDocumentName), zooms});
    if (auto record = p->backup().encode())
        documents.push_back({folder + QLatin1String(projectDocumentName), *record});
    saver_.submit(std::move(documents));
    if (ProjectRepository* store = repository()) store->listSaved(p);
    if (wait) saver_.flush();
}

void EditorViewModel::saveProject() {
    if (!project()) return;
    writeEditsIntoProject(false);
    submitSave(true);
}

void EditorViewModel::saveProjectInBackground() {
    if (isLoadingProject() || !project()) return;
    writeEditsIntoProject(true);
    submitSave(false);
}

void EditorViewModel::scheduleProjectSave() {
    projectSave_.schedule(projectSaveDelay, [this] { saveProjectInBackground(); });
}

} // namespace zavoro::editor
