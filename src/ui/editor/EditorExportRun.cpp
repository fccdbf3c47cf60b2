#include "ui/editor/EditorExportRun.h"

#include "editor/EditorExport.h"
#include "editor/EditorViewModel.h"
#include "platform/dbus/DesktopNotifications.h"
#include "services/AnalyticsService.h"
#include "ui/editor/ExportPanelModel.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>
#include <utility>

namespace zavoro::ui::editor {

using zavoro::editor::ActivePanel;

EditorExportRun::EditorExportRun(zavoro::editor::EditorViewModel& viewModel, const EditorEnvironment& env,
                                 QObject* parent)
    : QObject(parent), vm_(viewModel), env_(env) {
    zavoro::editor::EditorExport& run = vm_.videoExport();
    connect(&run, &zavoro::editor::EditorExport::renderStarted, this, [this] {
        vm_.closePanel();
        if (const auto close = std::exchange(onClose_, {})) close();
        log(QStringLiteral("export_started"), std::exchange(started_, {}));
    });
    connect(&run, &zavoro::editor::EditorExport::renderFailed, this, [this](const QString& errorCase) {
        log(QStringLiteral("export_failed"), {{QStringLiteral("error"), errorCase}});
    });
    connect(&run, &zavoro::editor::EditorExport::exportDelivered, this, &EditorExportRun::delivered);
    connect(&run, &zavoro::editor::EditorExport::exportFinished, this,
            [this] { vm_.openPanel(ActivePanel::exportPanel); });
}

void EditorExportRun::log(const QString& name, services::AnalyticsParameters parameters) {
    if (env_.services.analytics) env_.services.analytics->logEvent(name, std::move(parameters));
}

void EditorExportRun::startExport(const ExportPanelModel& choices, const std::function<void()>& onClose) {
    zavoro::editor::EditorExport& run = vm_.videoExport();
    const project::ProjectPtr project = vm_.project();
    if (!project) {
        run.refuse(QStringLiteral("No project loaded"));
        return;
    }
    const std::optional<QString> main = project->mainVideoURL();
    if (!main) {
        run.refuse(QStringLiteral("Original video not found. Cannot export from proxy."));
        return;
    }
    exporting::delivery::ExportRequest request = choices.request();
    request.projectName = project->name();
    request.duration = vm_.timelineDuration();
    request.secondsSince1970 = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const services::AnalyticsParameters started{
        {QStringLiteral("format"), request.extension},
        {QStringLiteral("quality"), zavoro::editor::qtext(exporting::rawValue(choices.quality()))}};
    // Refused while a run goes on (also a cancelled one that has not stopped yet).
    if (!run.exportVideo(vm_.exportContext(), std::move(request), vm_.timeline(), *main, project)) return;
    onClose_ = onClose;
    started_ = started;
}

void EditorExportRun::delivered(const QString& path, qint64 bytes) {
    const double duration = vm_.timelineDuration();
    log(QStringLiteral("export_completed"),
        {{QStringLiteral("duration_seconds"), qint64(std::isfinite(duration) ? std::trunc(duration) : 0)},
         {QStringLiteral("file_size_bytes"), bytes}});
    announce(path);
    platform::dbus::revealFile(env_.bus, path);
}

void EditorExportRun::announce(const QString& path) {
    platform::dbus::DesktopNotifications* notifications = env_.notifications;
    if (!notifications) return;
    // The sound follows only a notification the desktop took.
    QPointer<EditorExportRun> self(this);
    auto once = std::make_shared<QMetaObject::Connection>();
    auto failed = std::make_shared<QMetaObject::Connection>();
    *once = connect(notifications, &platform::dbus::DesktopNotifications::posted, this,
                    [self, once, failed, path] {
                        QObject::disconnect(*once);
                        QObject::disconnect(*failed);
                        if (!self) return;
                        self->playCompletionSound();
                        emit self->notificationPosted(path);
                    });
    *failed = connect(notifications, &platform::dbus::DesktopNotifications::postFailed, this, [once, failed] {
        QObject::disconnect(*once);
        QObject::disconnect(*failed);
    });
    notifications->post(QStringLiteral("Export Completed"), QFileInfo(path).fileName().toHtmlEscaped(),
                        QVariantMap{{QStringLiteral("exportedFilePath"), path}}, false);
}

void EditorExportRun::playCompletionSound() {
    if (env_.completionSound) env_.completionSound();
}

void EditorExportRun::revealExportedFile() {
    if (const auto& file = vm_.videoExport().exportedFilePath()) platform::dbus::revealFile(env_.bus, *file);
}

void EditorExportRun::resetExportState() {
    vm_.videoExport().reset();
}

} // namespace zavoro::ui::editor
