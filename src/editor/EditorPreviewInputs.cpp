// What every preview build is handed besides the edit itself: the render scale of the
// preview resolution, the base look of the main video and the microphone file. That file is
// the recording as it is, or its cleaned copy while voice clean-up or a channel change is on.
// The copy is made by the clean-up service on its own workers, under a key of the preview's
// own ("preview-" and the project's id), so rebuilds with unchanged settings get the
// finished file back at once and the export's copies stay apart. And what an export is
// handed: the edit as it stands.

#include "editor/EditorViewModel.h"

#include "core/JsonCoding.h"
#include "project/ProjectLook.h"
#include "timeline/VideoClipSettings.h"

#include <QFutureWatcher>

#include <utility>

namespace zavoro::editor {

exporting::ExportContext EditorViewModel::exportContext() const {
    exporting::ExportContextInputs in;
    in.mainVideoURL = mainVideoURL().value_or(QString());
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
    return exporting::ExportContext::make(in);
}

double EditorViewModel::previewRenderScale(core::PreviewResolution resolution) {
    switch (resolution) {
    case core::PreviewResolution::p360:
        return 0.33;
    case core::PreviewResolution::p480:
        return 0.45;
    case core::PreviewResolution::p540:
        return 0.5;
    case core::PreviewResolution::p720:
        return 0.67;
    case core::PreviewResolution::p1080:
        return 1.0;
    }
    return 0.45;
}

// The live settings with the main video's look taken from the project: while a video clip is
// selected the live main-video part is that clip's own look, which reaches the preview
// through the clip itself.
timeline::TransformSettings EditorViewModel::previewTransformSettings() const {
    timeline::TransformSettings settings = transformSettings();
    if (!project()) return settings;
    const timeline::TransformSettings stored =
        transformSettingsFromProject(*project(), project::CameraFallbacks{});
    timeline::applyVideoClipSettings(settings, timeline::VideoClipSettings::fromTransformSettings(stored));
    return settings;
}

std::optional<media::CleanupRequest> EditorViewModel::previewMicrophoneCleanup() const {
    if (!project()) return std::nullopt;
    const std::optional<QString> microphone = project()->microphoneAudioURL();
    if (!microphone) return std::nullopt;
    media::CleanupRequest request;
    request.source = *microphone;
    request.keyPrefix = QStringLiteral("preview-") + core::json::uuidQText(project()->id());
    request.enabled = audioCleanupEnabled();
    request.mode = audioChannelMode();
    request.echoReduction = audioEchoReduction();
    request.noiseReduction = audioNoiseReduction();
    if (!media::AudioCleanupService::needsProcessing(request)) return std::nullopt;
    return request;
}

void EditorViewModel::previewMicrophoneAudioURL(std::function<void(std::optional<QString>)> done) {
    const std::optional<QString> microphone = project() ? project()->microphoneAudioURL() : std::nullopt;
    const std::optional<media::CleanupRequest> request = previewMicrophoneCleanup();
    if (!request) return done(microphone);
    media::AudioCleanupService& cleanup = *services_.cleanup;
    // A watcher of our own: equal requests share one future, and every waiting rebuild must
    // hear it. Answered on the GUI thread while this editor lives; a failed clean-up plays
    // the recording.
    auto* watcher = new QFutureWatcher<media::CleanupResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, done = std::move(done), microphone] {
        watcher->deleteLater();
        const media::CleanupResult result = watcher->result();
        done(result ? std::optional<QString>(*result) : microphone);
    });
    watcher->setFuture(cleanup.cleanedAudioURL(*request));
}

} // namespace zavoro::editor
