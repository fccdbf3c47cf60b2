// Keeping the preview in step with the edit: numbered rebuild requests, a short delay that
// turns a burst of edits into one build, and playback put back after the newest build.

#include "editor/EditorViewModel.h"

#include "core/Log.h"
#include "services/AppSettingsStore.h"

#include <algorithm>
#include <cmath>

namespace zavoro::editor {

using timeline::PlaybackState;

void EditorViewModel::rebuildComposition(bool immediate) {
    const std::uint64_t requestId = compositionRebuildRequestID() + 1;
    compositionRebuildRequestID.set(requestId);
    if (!services_.preview || !mainVideoURL()) return;
    // Playing before the first of a burst of rebuilds means playing after the last one.
    if (!isRebuildingComposition()) resumePlaying_ = playbackState() == PlaybackState::playing;
    isRebuildingComposition.set(true);
    if (immediate) {
        rebuild_.cancel();
        runRebuild(requestId);
        return;
    }
    rebuild_.schedule(rebuildDelay, [this, requestId] { runRebuild(requestId); });
}

// The microphone file first (a cleaned copy may have to be made), then the build from the
// state as it is by then; a request that a newer one overtook meanwhile builds nothing.
void EditorViewModel::runRebuild(std::uint64_t requestId) {
    QPointer<EditorViewModel> weak(this);
    const project::ProjectPtr opened = project(); // a build that waited past the close builds nothing
    previewMicrophoneAudioURL([weak, requestId, opened](std::optional<QString> microphone) {
        if (!weak || requestId != weak->compositionRebuildRequestID() || !weak->mainVideoURL()) return;
        if (opened && weak->project() != opened) return;
        weak->buildPreview(requestId, std::move(microphone));
    });
}

void EditorViewModel::buildPreview(std::uint64_t requestId, std::optional<QString> microphone) {
    PreviewBuildRequest request;
    request.timeline = timeline();
    request.mainVideo = *mainVideoURL();
    request.cameraVideo = cameraVideoURL();
    request.segments = magicZoomSegments();
    request.showCameraOverlay = showCameraOverlay();
    request.cameraAudioEnabled = cameraAudioEnabled();
    request.fillScreen = fillScreen();
    request.renderHeight = previewRenderHeight(previewResolution());
    request.renderScale = previewRenderScale(previewResolution());
    request.transformSettings = previewTransformSettings();
    request.backgroundSettings = backgroundSettings();
    request.cursorRecording = cursorRecording();
    request.cursorImagesFolder = cursorImagesFolder();
    request.enhancements = {stabilizationEnabled(), denoiseEnabled(), autoEnhanceEnabled(),
                            lensCorrectionEnabled(), sharpenEnabled()};
    request.strengths = {stabilizationStrength(), denoiseStrength(), autoEnhanceStrength(),
                         lensCorrectionStrength(), sharpenStrength()};
    request.outputAspectRatio =
        static_cast<timeline::VideoAspectRatio>(static_cast<int>(outputAspectRatio()));
    request.microphoneAudio = std::move(microphone);
    if (services_.settings)
        request.previewFrameRate = int(std::clamp<qint64>(services_.settings->previewFPS(), 1, 1000));
    if (project()) {
        request.recordingType = project()->recordingKind();
        request.projectFPS = static_cast<int>(project()->fps());
        request.highDynamicRange = project()->recordedColorMode() == QLatin1String("hdr");
    }
    const double wasAt = currentTime();
    QPointer<EditorViewModel> weak(this);
    services_.preview->rebuild(request, [weak, requestId, wasAt](PreviewBuildOutcome outcome) {
        if (weak) weak->applyRebuild(requestId, outcome, wasAt);
    });
}

void EditorViewModel::applyRebuild(std::uint64_t requestId, const PreviewBuildOutcome& outcome,
                                   double resumeAt) {
    // Only the newest request's answer counts; an older one changes nothing.
    if (requestId != compositionRebuildRequestID()) return;
    isRebuildingComposition.set(false);
    if (!outcome.ok) {
        // Until the first build succeeds the preview has nothing to show: say why (a missing
        // file was told at the load already). Later failures keep the last picture.
        if (!playerReady_ && !videoLoadError()) {
            QString why = QStringLiteral("The preview could not be built");
            if (!outcome.error.isEmpty()) why += QStringLiteral(": ") + outcome.error;
            core::logLine(QStringLiteral("[Editor] ") + why);
            videoLoadError.set(std::move(why));
        }
        return;
    }
    videoLoadError.set(std::nullopt);
    const bool first = !playerReady_;
    playerReady_ = true;
    videoSize.set(timeline::Size{outcome.videoWidth, outcome.videoHeight});
    if (first && outcome.mainVideoDuration > 0.0) {
        updateMainVideoClipDuration(outcome.mainVideoDuration);
        updateAudioClipDuration(outcome.mainVideoDuration);
        updateTimelineDuration();
    }
    seek(std::max(resumeAt, currentTime()));
    if (resumePlaying_) play();
    resumePlaying_ = false;
}

void EditorViewModel::play() {
    if (!services_.preview || !playerReady_) return;
    if (currentTime() >= timelineDuration()) seek(0.0);
    services_.preview->play();
    playbackState.set(PlaybackState::playing);
}

void EditorViewModel::pause() {
    if (services_.preview && playerReady_) services_.preview->pause();
    if (playbackState() == PlaybackState::playing) playbackState.set(PlaybackState::paused);
}

void EditorViewModel::seek(double seconds) {
    if (!std::isfinite(seconds)) return;
    const double t = std::clamp(seconds, 0.0, std::max(0.0, timelineDuration()));
    currentTime.set(t);
    if (services_.preview && playerReady_) services_.preview->seek(t);
}

void EditorViewModel::handlePlaybackTick(double seconds) {
    if (!std::isfinite(seconds) || playbackState() != PlaybackState::playing) return;
    const double end = timelineDuration();
    if (seconds >= end) {
        currentTime.set(end);
        pause();
        return;
    }
    currentTime.set(std::max(0.0, seconds));
}

double previewRenderHeight(core::PreviewResolution resolution) {
    switch (resolution) {
    case core::PreviewResolution::p360:
        return 360.0;
    case core::PreviewResolution::p480:
        return 480.0;
    case core::PreviewResolution::p540:
        return 540.0;
    case core::PreviewResolution::p720:
        return 720.0;
    case core::PreviewResolution::p1080:
        return 1080.0;
    }
    return 480.0;
}

} // namespace zavoro::editor
