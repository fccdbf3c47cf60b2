// The editor's face analyses: face-blur clips from the faces found in a video clip, kept on
// the faces after every edit by detecting them again, and the face-centre track of camera-only
// recordings. Detections run in the face detector (the face detection service's own worker);
// the picture size is read on that worker too; results are committed on the GUI thread to the
// clip found again by id and the track found again by kind.

#include "editor/EditorFaces.h"

#include "core/Futures.h"
#include "editor/EditorRuns.h"

#include "core/Log.h"
#include "editing/FaceBlur.h"
#include "editing/FaceCentre.h"
#include "platform/av/MediaSource.h"
#include "services/ToastManager.h"

#include <algorithm>

namespace zavoro::editor {

using editing::FaceDetectionPass;
using editing::FaceDetectionResult;

namespace {

class ServiceFaceDetector final : public FaceDetector {
public:
    explicit ServiceFaceDetector(media::FaceDetectionService& service) : service_(service) {}
    QFuture<media::FaceResult> detectFaces(const QString& path,
                                           std::optional<platform::av::MediaTimeRange> range,
                                           std::optional<int> analysisFPS) override {
        return service_.detectFaces(path, range, analysisFPS);
    }

private:
    media::FaceDetectionService& service_;
};

// The size of the file's first video picture as it is shown (and searched for faces): upright.
std::optional<timeline::Size> uprightSize(const QString& path) {
    const auto info = platform::av::probeMedia(path);
    const platform::av::StreamInfo* stream = info ? info->firstVideo() : nullptr;
    if (!stream || !stream->video || stream->video->width <= 0 || stream->video->height <= 0)
        return std::nullopt;
    const QSize size = stream->video->uprightSize();
    return timeline::Size{double(size.width()), double(size.height())};
}

struct PassOutcome {
    media::FaceResult faces;
    std::optional<timeline::Size> size;
};

// One detection over the pass's stretch of the file, and the file's picture size, both off
// the GUI thread.
QFuture<PassOutcome> runPass(FaceDetector& detector, const FaceDetectionPass& pass) {
    const QString path = pass.file.toLocalFile();
    const platform::av::MediaTimeRange range{platform::av::MediaTime::fromSeconds(pass.fileStart, 600),
                                             platform::av::MediaTime::fromSeconds(pass.fileDuration, 600)};
    return detector.detectFaces(path, range, std::nullopt).then([path](media::FaceResult faces) {
        std::optional<timeline::Size> size;
        if (faces) size = uprightSize(path);
        return PassOutcome{std::move(faces), size};
    });
}

void logFailure(const char* what, const media::AnalysisError& error) {
    core::logLine(QStringLiteral("[Editor] ") + QLatin1String(what) + QStringLiteral(" failed: ") +
                  error.message);
}

} // namespace

std::unique_ptr<FaceDetector> serviceFaceDetector(media::FaceDetectionService& service) {
    return std::make_unique<ServiceFaceDetector>(service);
}

FaceDetector& EditorFaces::faceDetector() {
    if (faceDetector_) return *faceDetector_;
    if (!serviceFaceDetector_) serviceFaceDetector_ = serviceFaceDetector(*state_.services().faceDetection);
    return *serviceFaceDetector_;
}

void EditorFaces::forgetRuns() {
    redetecting_.clear();
    redetectAgain_.clear();
}

// --- face blur ------------------------------------------------------------------------------

void EditorFaces::detectFacesForFaceBlur() {
    const auto pass =
        editing::faceDetectionForSelection(state_.document().timeline(), state_.selectedClipIdList());
    if (!pass) return;
    state_.beginAnalysis();
    const EditorRun run = EditorRun::of(state_);
    core::thenOn(
        runPass(faceDetector(), *pass), &state_.lifetime(), [this, run, pass = *pass](PassOutcome outcome) {
            if (!run.alive()) return;
            run.alive()->endAnalysis();
            EditorPartHost* editor = run.live();
            if (!editor) return;
            if (!outcome.faces) {
                // Face blur hides faces: a failed pass must not look like a video without faces.
                logFailure("Face detection", outcome.faces.error());
                editor->toast(QStringLiteral("Face detection failed: ") + outcome.faces.error().message,
                              static_cast<int>(services::ToastManager::ToastStyle::error));
                return;
            }
            if (outcome.faces->empty()) return;
            // The part lives as long as the editor that gave the answer.
            committingDetectedFaces_ = true;
            editor->commitEdit(
                editing::addFaceBlurClip(editor->editDocument(), pass, *outcome.faces, outcome.size));
            committingDetectedFaces_ = false;
        });
}

struct EditorFaces::FaceRedetection {
    EditorRun run;
    QUuid clipId;
    std::vector<FaceDetectionPass> passes; // over the video under the clip when the run began
    std::vector<FaceDetectionResult> results;
    std::optional<timeline::Size> size; // of the first file analysed successfully
};

void EditorFaces::redetectAfterEdit(const std::vector<QUuid>& faceBlurClipIds) {
    if (committingDetectedFaces_) return;
    for (const QUuid& id : faceBlurClipIds)
        redetectFacesForFaceBlurClip(id);
}

void EditorFaces::redetectFacesForFaceBlurClip(const QUuid& clipId) {
    if (!editing::findClip(state_.document().timeline(), clipId)) return;
    if (redetecting_.count(clipId)) {
        redetectAgain_.insert(clipId);
        return;
    }
    redetecting_.insert(clipId);
    auto job = std::make_shared<FaceRedetection>();
    job->run = EditorRun::of(state_);
    job->clipId = clipId;
    job->passes = editing::faceRedetectionPasses(state_.document().timeline(), clipId);
    state_.beginAnalysis();
    continueRedetection(job);
}

// The passes run one after another; each answer comes back here before the next starts.
void EditorFaces::continueRedetection(const std::shared_ptr<FaceRedetection>& job) {
    if (job->results.size() == job->passes.size()) {
        state_.endAnalysis();
        finishRedetection(*job);
        endRedetection(job->clipId);
        return;
    }
    const FaceDetectionPass pass = job->passes[job->results.size()];
    core::thenOn(runPass(faceDetector(), pass), &state_.lifetime(), [this, job, pass](PassOutcome outcome) {
        // The part lives as long as the editor.
        EditorPartHost* editor = job->run.alive();
        if (!editor) return;
        if (!job->run.live()) {
            editor->endAnalysis();
            redetecting_.erase(job->clipId);
            redetectAgain_.erase(job->clipId);
            return;
        }
        if (outcome.faces) {
            job->results.push_back({pass, *outcome.faces});
            if (!job->size) job->size = outcome.size;
        } else {
            logFailure("Face re-detection", outcome.faces.error());
            job->results.push_back({pass, std::nullopt});
        }
        continueRedetection(job);
    });
}

void EditorFaces::finishRedetection(const FaceRedetection& job) {
    if (!editing::findClip(state_.document().timeline(), job.clipId)) return; // deleted meanwhile
    // When the video under the clip changed while this ran, the answer no longer fits: one
    // more run follows for the video there now.
    if (editing::faceRedetectionPasses(state_.document().timeline(), job.clipId) != job.passes) {
        redetectAgain_.insert(job.clipId);
        return;
    }
    const bool allFailed =
        !job.results.empty() && std::none_of(job.results.begin(), job.results.end(),
                                             [](const FaceDetectionResult& r) { return r.sequences; });
    if (allFailed) {
        state_.toast(
            QStringLiteral("Faces could not be detected again; the face blur keeps its previous faces"),
            static_cast<int>(services::ToastManager::ToastStyle::warning));
        return;
    }
    editing::Edit edit =
        editing::applyRedetectedFaces(state_.editDocument(), job.clipId, job.results, job.size);
    if (edit.refused()) return;
    edit.takesUndoSnapshot = false; // the edit that moved the video took the undo step
    edit.save = editing::SaveTiming::now;
    state_.commitEdit(edit);
}

void EditorFaces::endRedetection(const QUuid& clipId) {
    redetecting_.erase(clipId);
    if (redetectAgain_.erase(clipId)) redetectFacesForFaceBlurClip(clipId);
}

// --- face centring --------------------------------------------------------------------------

bool EditorFaces::hasFaceCenterTrack() const {
    return editing::firstTrackOfType(state_.document().timeline(), timeline::TrackType::faceCenter)
        .has_value();
}

void EditorFaces::enableFaceCenter() {
    const project::ProjectPtr open = state_.document().project();
    if (!open || open->recordingKind() != core::RecordingType::cameraOnly || hasFaceCenterTrack()) return;
    if (state_.commitEdit(editing::enableFaceCenter(state_.editDocument(), true))) analyzeFaceCenter();
}

void EditorFaces::disableFaceCenter() {
    state_.commitEdit(editing::disableFaceCenter(state_.editDocument()));
}

void EditorFaces::analyzeFaceCenter() {
    const project::ProjectPtr open = state_.document().project();
    const std::optional<QString> video = open ? open->mainVideoURL() : std::nullopt;
    if (!video || !hasFaceCenterTrack()) return;
    state_.beginAnalysis();
    const EditorRun run = EditorRun::of(state_);
    core::thenOn(faceDetector().detectFaces(*video, std::nullopt, 12), &state_.lifetime(),
                 [run](media::FaceResult faces) {
                     if (!run.alive()) return;
                     run.alive()->endAnalysis();
                     EditorPartHost* editor = run.live();
                     if (!editor) return;
                     if (!faces) {
                         logFailure("Face centring", faces.error());
                         return;
                     }
                     // The clips go to the face-centre track found again by kind; nothing when it is gone.
                     editing::Edit edit = editing::applyFaceCenterResult(editor->editDocument(), *faces);
                     if (edit.refused()) return;
                     edit.takesUndoSnapshot = false; // an analysis result, not an edit of the user's
                     editor->commitEdit(edit);
                 });
}

} // namespace zavoro::editor
