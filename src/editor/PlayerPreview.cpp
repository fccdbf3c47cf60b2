#include "editor/PlayerPreview.h"

#include <QTimer>
#include <QUrl>

namespace zavoro::editor {

PlayerPreview::PlayerPreview(QObject* parent) : QObject(parent) {
    connect(&player_, &preview::PreviewPlayer::playheadChanged, this, [this](double t) { reportPlayhead(t); });
    connect(&player_, &preview::PreviewPlayer::playbackEnded, this, [this] { reportPlayhead(player_.duration()); });
}

void PlayerPreview::rebuild(const PreviewBuildRequest& request, std::function<void(PreviewBuildOutcome)> done) {
    preview::PreviewBuildInputs in;
    in.timeline = request.timeline;
    in.mainVideoURL = QUrl::fromLocalFile(request.mainVideo);
    if (request.cameraVideo) in.cameraVideoURL = QUrl::fromLocalFile(*request.cameraVideo);
    in.previewHeight = request.renderHeight;
    in.previewScale = request.renderScale;
    in.previewFrameRate = preview::PreviewCompositionBuilder::previewFrameRate();
    in.magicZoomSegments = request.segments;
    in.showCameraOverlay = request.showCameraOverlay;
    in.cameraAudioEnabled = request.cameraAudioEnabled;
    in.fillToScreen = request.fillScreen;
    PreviewBuildOutcome outcome;
    if (auto built = preview::PreviewCompositionBuilder::buildComposition(in)) {
        outcome.ok = true;
        outcome.mainVideoDuration = built->mainVideoDuration;
        outcome.videoWidth = built->videoSize.width();
        outcome.videoHeight = built->videoSize.height();
        player_.setBuild(std::move(*built), player_.currentTime());
    }
    // Answered from the event loop, as a build that ran elsewhere would be.
    QTimer::singleShot(0, this, [done = std::move(done), outcome] { done(outcome); });
}

} // namespace zavoro::editor
