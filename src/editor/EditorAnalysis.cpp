// The editor's cut-silence action: the recording's quiet stretches found by the silence
// detector, then the main tracks cut there as one undo step.

#include "editor/EditorViewModel.h"

#include "editor/SilenceSplit.h"
#include "media/SilenceDetectorActor.h"
#include "services/ToastManager.h"

#include <QFileInfo>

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
