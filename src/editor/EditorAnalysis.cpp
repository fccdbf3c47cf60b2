// The editor's cut-silence action: the recording's quiet stretches found by the silence
// detector, then the main tracks cut there as one undo step.

#include "editor/EditorViewModel.h"

#include "editor/AudioWaveform.h"
#include "editor/ClipThumbnails.h"
#include "editor/SilenceSplit.h"
#include "media/SilenceDetectorActor.h"
#include "services/ToastManager.h"

#include <QFileInfo>
#include <QtConcurrent>

namespace zavoro::editor {

void EditorViewModel::toast(const QString& message, int style) {
    if (services_.toasts) services_.toasts->show(message, static_cast<ToastManager::ToastStyle>(style), 3.0);
}

void EditorViewModel::cutSilence() {
    if (isAnalyzing() || !project()) return;
    std::optional<QString> file = project()->microphoneAudioURL();
    if (!file || !QFileInfo(*file).isFile()) file = project()->mainVideoURL();
    if (!file || !QFileInfo(*file).isFile()) return;
    beginAnalysis();
    QPointer<EditorViewModel> weak(this);
    SilenceDetectorActor::shared()
        .detectSilence(*file, -40.0f, 0.5, 0.1)
        .then(this, [weak](SilenceResult result) {
            if (weak) weak->finishCutSilence(result);
        });
}

void EditorViewModel::finishCutSilence(const Expected<std::vector<av::MediaTimeRange>, AnalysisError>& result) {
    endAnalysis();
    if (!result) {
        toast(QStringLiteral("Silence detection failed"), static_cast<int>(ToastManager::ToastStyle::error));
        return;
    }
    if (result->empty()) return;
    std::vector<SourceRange> ranges;
    for (const auto& range : *result)
        ranges.push_back({range.start.seconds(), range.end().seconds()});
    timeline::EditorTimeline doc = timeline();
    const int count = splitAtSilence(doc, ranges);
    if (count == 0) {
        toast(QStringLiteral("No silence segments detected"), static_cast<int>(ToastManager::ToastStyle::info));
        return;
    }
    pushUndoState();
    timeline.set(std::move(doc));
    updateTimelineDuration();
    rebuildComposition(false);
    toast(QString::number(count) + QStringLiteral(" silent segments split"),
          static_cast<int>(ToastManager::ToastStyle::success));
}

} // namespace zavoro::editor

namespace zavoro::editor {

void EditorViewModel::requestAudioClipWaveform(const timeline::EditorClip& clip) {
    const auto* audio = clip.clipData.get<timeline::AudioClipData>();
    if (!audio || !audio->url.isLocalFile() || pendingWaveformClipIds().count(clip.id)) return;
    pendingWaveformClipIds.modify([&](Ids& ids) { ids.insert(clip.id); });
    const QString path = audio->url.toLocalFile();
    const double start = std::max(0.0, clip.sourceStartTime);
    const double length = clip.duration * std::max(clip.playbackSpeed, 0.01);
    const QUuid id = clip.id;
    QPointer<EditorViewModel> weak(this);
    QtConcurrent::run([path, start, length] { return readWaveform(path, start, length); })
        .then(this, [weak, id](std::optional<std::vector<float>> levels) {
            if (!weak) return;
            if (levels) weak->applyAudioClipWaveform(id, std::move(*levels));
            weak->pendingWaveformClipIds.modify([&](Ids& ids) { ids.erase(id); });
        });
}

void EditorViewModel::applyAudioClipWaveform(const QUuid& clipId, std::vector<float> levels) {
    timeline::EditorTimeline doc = timeline();
    for (auto& track : doc.tracks)
        for (auto& clip : track.clips)
            if (clip.id == clipId) {
                auto* audio = clip.clipData.get<timeline::AudioClipData>();
                if (!audio) return;
                audio->waveform = std::move(levels);
                timeline.set(std::move(doc));
                return;
            }
}

} // namespace zavoro::editor

namespace zavoro::editor {

void EditorViewModel::requestClipThumbnails(const timeline::EditorClip& clip, double visibleStart, double visibleEnd) {
    const double from = std::max(clip.startTime, visibleStart);
    const double to = std::min(visibleEnd, clip.startTime + clip.duration);
    if (!(to > from)) return;
    if (clip.clipData.type() == timeline::ClipType::audio) {
        requestAudioClipWaveform(clip);
        return;
    }
    const auto* video = clip.clipData.get<timeline::VideoClipData>();
    if (!video || clip.clipData.type() != timeline::ClipType::video || !video->url.isLocalFile()) return;
    if ((video->thumbnails && !video->thumbnails->empty()) || pendingThumbnailClipIds().count(clip.id)) return;
    const double speed = std::max(clip.playbackSpeed, 0.01);
    const double sourceStart = std::max(0.0, from - clip.startTime) * speed + std::max(0.0, clip.sourceStartTime);
    const double span = std::max((to - from) * speed, 0.1);
    pendingThumbnailClipIds.modify([&](Ids& ids) { ids.insert(clip.id); });
    const QString path = video->url.toLocalFile();
    const QUuid id = clip.id;
    QPointer<EditorViewModel> weak(this);
    QtConcurrent::run([path, sourceStart, span] { return makeClipThumbnails(path, sourceStart, span); })
        .then(this, [weak, id](std::optional<std::vector<QByteArray>> pictures) {
            if (!weak) return;
            if (pictures) weak->applyClipThumbnails(id, std::move(*pictures));
            weak->pendingThumbnailClipIds.modify([&](Ids& ids) { ids.erase(id); });
        });
}

void EditorViewModel::applyClipThumbnails(const QUuid& clipId, std::vector<QByteArray> pictures) {
    timeline::EditorTimeline doc = timeline();
    for (auto& track : doc.tracks)
        for (auto& clip : track.clips)
            if (clip.id == clipId) {
                if (auto* video = clip.clipData.get<timeline::VideoClipData>();
                    video && clip.clipData.type() == timeline::ClipType::video)
                    clip.clipData = timeline::ClipData::video(video->url, std::move(pictures));
                timeline.set(std::move(doc));
                return;
            }
    timeline.set(std::move(doc));
}

} // namespace zavoro::editor
