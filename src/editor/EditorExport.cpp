// The editor's export run: the edit as it stands is handed to the editor's one export
// service, which renders on its own worker; its progress and outcome come back on the GUI
// thread, where isExporting and exportProgress follow them until the run ends or is
// cancelled.

#include "editor/EditorViewModel.h"

#include "services/ExportActivity.h"

#include <utility>

namespace zavoro::editor {

bool EditorViewModel::startExport(const exporting::ExportConfiguration& configuration,
                                  std::function<void(const exporting::ExportResult&)> done) {
    if (!mainVideoURL() || exportService_->isRunning()) return false;
    exporting::ExportContextInputs in;
    in.mainVideoURL = *mainVideoURL();
    in.cameraVideoURL = cameraVideoURL();
    if (project()) in.microphoneAudioURL = project()->microphoneAudioURL();
    in.backgroundSettings = backgroundSettings();
    in.transformSettings = transformSettings();
    in.magicZoomSegments = magicZoomSegments();
    in.duration = timelineDuration();
    in.showCameraOverlay = showCameraOverlay();
    in.cameraAudioEnabled = cameraAudioEnabled();
    in.project = project().get();
    in.timeline = &timeline();
    in.cursorRecording = cursorRecording();
    in.cursorImagesFolder = cursorImagesFolder();

    // Connected once: the service runs one export at a time, so its reports belong to the
    // run started last.
    if (!exportConnected_) {
        exportConnected_ = true;
        connect(exportService_.get(), &exporting::VideoExportService::progressChanged, this,
                [this](double p) {
                    if (followingExport_) exportProgress.set(p);
                });
        connect(exportService_.get(), &exporting::VideoExportService::finished, this,
                [this](const exporting::ExportResult& result) { finishExport(result); });
    }
    if (!exportService_->start(exporting::ExportContext::make(in), configuration)) return false;
    exportDone_ = std::move(done);
    if (services_.exports && !exportCounted_) {
        exportCounted_ = true;
        services_.exports->exportStarted();
    }
    followingExport_ = true;
    exportProgress.set(0.0);
    isExporting.set(true);
    return true;
}

void EditorViewModel::finishExport(const exporting::ExportResult& result) {
    isExportStopping.set(false);
    if (std::exchange(exportCounted_, false) && services_.exports) services_.exports->exportEnded();
    if (followingExport_) {
        followingExport_ = false;
        if (!result) exportProgress.set(0.0);
        isExporting.set(false);
    }
    const auto done = std::exchange(exportDone_, {});
    if (done) done(result);
}

void EditorViewModel::cancelExport() {
    if (exportService_->isRunning()) isExportStopping.set(true);
    exportService_->cancelExport(); // under the service's lock; the run stops at its next check
    followingExport_ = false;
    isExporting.set(false);
    exportProgress.set(0.0);
}

} // namespace zavoro::editor
