/*
 * Turns a rebuild request into a composition for the preview player and passes the player's
 * position on to the playhead handler. A rebuild copies the request into the builder's inputs,
 * builds within the same call and, on success, gives the result to the player at its current time.
 * A failed build leaves the player's item alone and answers with the error text. The answer is
 * posted through the event loop, so the caller never hears it before rebuild has returned.
 */
#include "editor/PlayerPreview.h"

#include <QTimer>
#include <QUrl>

namespace zavoro::editor {

PlayerPreview::PlayerPreview(QObject* parent) : QObject(parent) {
    connect(&player_, &preview::PreviewPlayer::playheadChanged, this,
            [this](double t) { reportPlayhead(t); });
    // The end is reported as the full duration, so the handler hears the exact end even if the
    // last regular report fell short of it.
    connect(&player_, &preview::PreviewPlayer::playbackEnded, this,
            [this] { reportPlayhead(player_.duration()); });
}

void PlayerPreview::rebuild(const PreviewBuildRequest& request,
                            std::function<void(PreviewBuildOutcome)> done) {
    preview::PreviewBuildInputs in;
    in.timeline = request.timeline;
    in.mainVideoURL = QUrl::fromLocalFile(request.mainVideo);
    if (request.cameraVideo) in.cameraVideoURL = QUrl::fromLocalFile(*request.cameraVideo);
    in.previewHeight = request.renderHeight;
    in.previewScale = request.renderScale;
    in.previewFrameRate = request.previewFrameRate;
    in.magicZoomSegments = request.segments;
    in.showCameraOverlay = request.showCameraOverlay;
    in.cameraAudioEnabled = request.cameraAudioEnabled;
    in.fillToScreen = request.fillScreen;
    if (request.microphoneAudio) in.microphoneAudioURL = QUrl::fromLocalFile(*request.microphoneAudio);
    in.recordingType = request.recordingType;
    // A rate of zero or less is not passed on; the input then keeps its own default.
    if (request.projectFPS > 0) in.projectFPS = request.projectFPS;
    in.colorMode = request.highDynamicRange ? core::VideoColorMode::hdr : core::VideoColorMode::sdr;
    in.transformSettings = request.transformSettings;
    in.backgroundSettings = request.backgroundSettings;
    in.cursorRecording = request.cursorRecording;
    if (request.cursorImagesFolder) in.cursorImagesFolder = QUrl::fromLocalFile(*request.cursorImagesFolder);
    // Position alone ties a switch to its strength: index 1 is denoise in both arrays, so a new
    // entry needs the same place in each.
    in.stabilizationEnabled = request.enhancements[0];
    in.denoiseEnabled = request.enhancements[1];
    in.autoEnhanceEnabled = request.enhancements[2];
    in.lensCorrectionEnabled = request.enhancements[3];
    in.sharpenEnabled = request.enhancements[4];
    in.stabilizationStrength = request.strengths[0];
    in.denoiseStrength = request.strengths[1];
    in.autoEnhanceStrength = request.strengths[2];
    in.lensCorrectionStrength = request.strengths[3];
    in.sharpenStrength = request.strengths[4];
    in.outputAspectRatio = request.outputAspectRatio;
    PreviewBuildOutcome outcome;
    if (auto built = preview::PreviewCompositionBuilder::buildComposition(in)) {
        outcome.ok = true;
        // Read before the build is moved into the player below; its contents can't be relied on
        // after that.
        outcome.mainVideoDuration = built->mainVideoDuration;
        outcome.videoWidth = built->videoSize.width();
        outcome.videoHeight = built->videoSize.height();
        player_.setBuild(std::move(*built), player_.currentTime());
    } else {
        outcome.error = built.error().description();
    }
    // Answered from the event loop, as a build that ran elsewhere would be.
    QTimer::singleShot(0, this, [done = std::move(done), outcome] { done(outcome); });
}

} // namespace zavoro::editor
