#pragma once
// One export from the panel's button to the file in the user's folder: the checks, the
// panel closed while it runs, the source probe for "Same as source", the run through the
// editor state's export service, then the delivery (moved to the Desktop, the Videos folder
// or home under a free name, revealed, announced with "Export Completed" and a short sound)
// or the error on the reopened panel. Its outcome lives in the editor view's
// EditorExportOutcome, which outlasts the panel.

#include "core/Files.h"
#include "export/VideoExportService.h"
#include "services/AnalyticsSink.h"
#include "ui/editor/EditorEnvironment.h"

#include <QObject>
#include <QString>

#include <functional>

namespace zavoro::ui {

class EditorExportOutcome;
class ExportPanelModel;

class EditorExportRun : public QObject {
    Q_OBJECT
public:
    EditorExportRun(editor::EditorViewModel& viewModel, EditorExportOutcome& outcome,
                    const EditorEnvironment& env, QObject* parent = nullptr);

    // The "Export Video" action with the panel's choices; `onClose` closes the side panel.
    void startExport(const ExportPanelModel& choices, const std::function<void()>& onClose);
    // "Show in Folder".
    void revealExportedFile();
    // "Done": back to idle.
    void resetExportState();

    // Where the run's temporary output went (empty before a run).
    const QString& temporaryOutput() const { return temporary_; }

signals:
    // A delivered file was announced (the notification was posted).
    void notificationPosted(const QString& path);

private:
    void finished(const exporting::ExportResult& result);
    void delivered(const QString& path, const QStringList& omissions);
    void announce(const QString& path);
    void playCompletionSound();
    void log(const QString& name, AnalyticsParameters parameters);

    editor::EditorViewModel& vm_;
    EditorExportOutcome& outcome_;
    EditorEnvironment env_;
    QString temporary_;
    std::optional<files::WorkingFolder> runFolder_; // the running export's output folder
};

} // namespace zavoro::ui
