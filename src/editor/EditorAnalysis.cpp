// The editor's cut-silence action: the recording's quiet stretches found by the silence
// detector, then the main tracks cut there as one undo step.

#include "editor/EditorViewModel.h"

#include "editor/EditorFaces.h"

#include "core/Futures.h"
#include "editing/ClipPictures.h"
#include "editing/FaceBlur.h"
#include "editor/AudioWaveform.h"
#include "editor/ClipThumbnails.h"
#include "editor/SilenceSplit.h"
#include "media/SilenceDetectorActor.h"
#include "services/ToastManager.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrent>

#include <memory>
#include <utility>

namespace zavoro::editor {

void EditorViewModel::toast(const QString& message, int style) {
    if (services_.toasts)
        services_.toasts->show(message, static_cast<services::ToastManager::ToastStyle>(style), 3.0);
}

void EditorViewModel::cutSilence() {
    if (isAnalyzing() || !project()) return;
    std::optional<QString> file = project()->microphoneAudioURL();
    if (!file || !QFileInfo(*file).isFile()) file = project()->mainVideoURL();
    if (!file || !QFileInfo(*file).isFile()) return;
    beginAnalysis();
    QPointer<EditorViewModel> weak(this);
    core::thenOn(services_.silenceDetector->detectSilence(*file, -40.0f, 0.5, 0.1), this,
                 [weak](media::SilenceResult result) {
                     if (weak) weak->finishCutSilence(result);
                 });
}

void EditorViewModel::finishCutSilence(
    const core::Expected<std::vector<platform::av::MediaTimeRange>, media::AnalysisError>& result) {
    endAnalysis();
    if (!result) {
        toast(QStringLiteral("Silence detection failed"),
              static_cast<int>(services::ToastManager::ToastStyle::error));
        return;
    }
    if (result->empty()) return;
    std::vector<SourceRange> ranges;
    for (const auto& range : *result)
        ranges.push_back({range.start.seconds(), range.end().seconds()});
    timeline::EditorTimeline doc = timeline();
    const int count = splitAtSilence(doc, ranges);
    editing::fitLevelsToClips(doc);
    if (count == 0) {
        toast(QStringLiteral("No silence segments detected"),
              static_cast<int>(services::ToastManager::ToastStyle::info));
        return;
    }
    pushUndoState();
    const std::vector<QUuid> staleFaces = editing::faceBlurClipsToRedetect(timeline(), doc);
    timeline.set(std::move(doc));
    updateTimelineDuration();
    rebuildComposition(false);
    faces_->redetectAfterEdit(staleFaces);
    toast(QString::number(count) + QStringLiteral(" silent segments split"),
          static_cast<int>(services::ToastManager::ToastStyle::success));
}

} // namespace zavoro::editor

namespace zavoro::editor {

void EditorViewModel::requestAudioClipWaveform(const timeline::EditorClip& clip) {
    requestClipThumbnails(clip, clip.startTime, clip.startTime + clip.duration);
}

void EditorViewModel::applyAudioClipWaveform(const QUuid& clipId, std::vector<float> levels,
                                             std::optional<timeline::WaveformSource> source) {
    // A clip deleted meanwhile gets nothing, and nobody needs telling.
    const editing::Edit edit = editing::setClipWaveform(editDocument(), clipId, std::move(levels), source);
    if (!edit.refused()) commitEdit(edit);
}

// Each clip has at most one generation under way (the pending sets); it runs on the worker
// pool and leaves the pending set when it ends, whether it made anything or not. It leaves the
// set before its result is stored, so the redraw that the result brings asks for what is in
// view by then (the zoom or the clip may have changed meanwhile).
void EditorViewModel::requestClipThumbnails(const timeline::EditorClip& clip, double visibleStart,
                                            double visibleEnd) {
    // One second of the timeline is 100 points at zoom 1.
    const double pointsPerSecond = timelineZoom() * 100.0;
    const auto request = editing::clipPictureRequest(clip, visibleStart, visibleEnd, pointsPerSecond);
    if (!request || !request->file.isLocalFile()) return;
    const bool waveform = request->kind == editing::ClipPictureRequest::Kind::waveform;
    P<Ids>& pending = waveform ? pendingWaveformClipIds : pendingThumbnailClipIds;
    if (pending().count(clip.id)) return;
    pending.modify([&](Ids& ids) { ids.insert(clip.id); });
    const QString path = request->file.toLocalFile();
    const QUuid id = clip.id;
    QPointer<EditorViewModel> weak(this);
    if (waveform) {
        const timeline::WaveformSource source{request->sourceStart, request->sourceSpan};
        core::thenOn(
            QtConcurrent::run([path, source] { return readWaveform(path, source.start, source.length); }),
            this, [weak, id, source](std::optional<std::vector<float>> levels) {
                if (!weak) return;
                weak->pendingWaveformClipIds.modify([&](Ids& ids) { ids.erase(id); });
                if (levels) weak->applyAudioClipWaveform(id, std::move(*levels), source);
            });
        return;
    }
    // The pictures come in batches as they are made, left to right, so the cells in view fill
    // as they are decoded; the clip leaves the pending set just before the last batch (or,
    // when the file cannot be read, an empty one) is stored.
    using Batch = std::pair<bool, std::vector<timeline::VideoThumbnail>>;
    auto* watcher = new QFutureWatcher<Batch>(this);
    auto ended = std::make_shared<bool>(false); // this run's end has been seen
    const auto end = [this, id, ended] {
        if (std::exchange(*ended, true)) return;
        pendingThumbnailClipIds.modify([&](Ids& ids) { ids.erase(id); });
    };
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this, [this, watcher, id, end](int index) {
        Batch batch = watcher->resultAt(index);
        if (batch.first) end();
        if (!batch.second.empty()) applyClipThumbnails(id, std::move(batch.second));
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, end] {
        end();
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run([path, times = request->times](QPromise<Batch>& promise) {
        bool ended = false;
        (void)makeClipThumbnails(path, times, [&](std::vector<timeline::VideoThumbnail> pictures, bool last) {
            promise.addResult(Batch{last, std::move(pictures)});
            ended = ended || last;
        });
        if (!ended) promise.addResult(Batch{true, {}});
    }));
}

void EditorViewModel::applyClipThumbnails(const QUuid& clipId,
                                          std::vector<timeline::VideoThumbnail> pictures) {
    const editing::Edit edit = editing::setClipThumbnails(editDocument(), clipId, std::move(pictures));
    if (!edit.refused()) commitEdit(edit);
}

} // namespace zavoro::editor
