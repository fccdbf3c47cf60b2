#pragma once
// What the desktop does around one export, from the panel's button to the file in the user's
// folder: the checks, the panel closed while it renders and reopened when it ends, and for a
// delivered file the reveal, "Export Completed" and a short sound. The run itself, its
// delivery (moved to the Desktop, the Videos folder or home under a free name) and its
// outcome are the editor state's export part (editor/EditorExport.h), which the panel shows.

#include "services/AnalyticsSink.h"
#include "ui/editor/EditorEnvironment.h"

#include <QObject>
#include <QString>

#include <functional>

namespace zavoro::ui::editor {

class ExportPanelModel;

class EditorExportRun : public QObject {
    Q_OBJECT
public:
    EditorExportRun(zavoro::editor::EditorViewModel& viewModel, const EditorEnvironment& env,
                    QObject* parent = nullptr);

    // The "Export Video" action with the panel's choices; `onClose` closes the side panel
    // once the render has begun.
    void startExport(const ExportPanelModel& choices, const std::function<void()>& onClose);
    // "Show in Folder".
    void revealExportedFile();
    // "Done": back to idle.
    void resetExportState();

signals:
    // A delivered file was announced (the notification was posted).
    void notificationPosted(const QString& path);

private:
    void delivered(const QString& path, qint64 bytes);
    void announce(const QString& path);
    void playCompletionSound();
    void log(const QString& name, services::AnalyticsParameters parameters);

    zavoro::editor::EditorViewModel& vm_;
    EditorEnvironment env_;
    std::function<void()> onClose_;
    services::AnalyticsParameters started_; // what export_started tells once the render has begun
};

} // namespace zavoro::ui::editor
