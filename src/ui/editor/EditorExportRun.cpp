#include "ui/editor/EditorExportRun.h"

#include "core/Files.h"
#include "editor/EditorViewModel.h"
#include "export/SourceProbe.h"
#include "platform/dbus/DesktopNotifications.h"
#include "services/AnalyticsService.h"
#include "ui/editor/EditorExportOutcome.h"
#include "ui/editor/ExportDelivery.h"
#include "ui/editor/ExportPanelModel.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace zavoro::ui {

using editor::ActivePanel;

EditorExportRun::EditorExportRun(editor::EditorViewModel& viewModel, EditorExportOutcome& outcome,
                                 const EditorEnvironment& env, QObject* parent)
    : QObject(parent), vm_(viewModel), outcome_(outcome), env_(env) {}

void EditorExportRun::log(const QString& name, AnalyticsParameters parameters) {
    if (env_.services.analytics) env_.services.analytics->logEvent(name, std::move(parameters));
}

void EditorExportRun::startExport(const ExportPanelModel& choices, const std::function<void()>& onClose) {
    const ProjectPtr project = vm_.project();
    if (!project) {
        outcome_.setError(QStringLiteral("No project loaded"));
        return;
    }
    const std::optional<QString> main = project->mainVideoURL();
    if (!main) {
        outcome_.setError(QStringLiteral("Original video not found. Cannot export from proxy."));
        return;
    }
    // A cancelled run that has not stopped yet holds the export service.
    if (vm_.isExporting() || vm_.isExportStopping()) return;
    runFolder_ = delivery::newRunFolder();
    if (!runFolder_) {
        outcome_.setError(QStringLiteral("Failed to save: no private folder for the export"));
        return;
    }
    const QString extension =
        choices.format() == VideoFormat::mov ? QStringLiteral("mov") : QStringLiteral("mp4");
    temporary_ = QDir(runFolder_->path())
                     .filePath(delivery::temporaryOutputName(
                         project->name(), extension, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0));

    const exporting::SourceMeasure sources = exporting::probeSourceVideos(vm_.timeline(), *main);
    const exporting::ExportConfiguration configuration = choices.configuration(temporary_, sources);
    // A disk that clearly cannot hold the video is named now, not after the render (the move
    // at the end still finds any that fills up meanwhile).
    if (const auto problem = delivery::roomProblem(runFolder_->path(), delivery::destinationFolder(),
                                                   configuration.expectedBytes(vm_.timelineDuration()))) {
        runFolder_.reset();
        outcome_.setError(QStringLiteral("Failed to save: ") + *problem);
        return;
    }
    outcome_.setError(std::nullopt);
    QPointer<EditorExportRun> self(this);
    const bool started = vm_.startExport(configuration, [self](const exporting::ExportResult& result) {
        if (self) self->finished(result);
    });
    if (!started) {
        runFolder_.reset();
        outcome_.setError(QStringLiteral("Export could not start"));
        return;
    }
    vm_.closePanel();
    if (onClose) onClose();
    log(QStringLiteral("export_started"),
        {{QStringLiteral("format"), extension},
         {QStringLiteral("quality"), editor::qtext(exporting::rawValue(choices.quality()))}});
}

void EditorExportRun::finished(const exporting::ExportResult& result) {
    if (!result) {
        runFolder_.reset();
        vm_.openPanel(ActivePanel::exportPanel);
        outcome_.setError(result.error().description());
        log(QStringLiteral("export_failed"),
            {{QStringLiteral("error"), delivery::errorCase(result.error())}});
        return;
    }
    const QString rendered = result->url;
    const std::optional<QString> name =
        vm_.project() ? std::optional<QString>(vm_.project()->name()) : std::nullopt;
    const QString destination = delivery::uniqueDestination(
        delivery::destinationFolder(), delivery::deliveredFileName(name, QFileInfo(rendered).suffix()));
    // The run ends here whatever the move does: its folder goes, also with a render that could
    // not be delivered, which nothing could reach any more.
    const auto moved = files::moveFile(rendered, destination);
    runFolder_.reset();
    if (!moved) {
        vm_.openPanel(ActivePanel::exportPanel);
        outcome_.setError(QStringLiteral("Failed to save: ") + moved.error());
        return;
    }
    delivered(destination, delivery::omissions(*result));
}

void EditorExportRun::delivered(const QString& path, const QStringList& omissions) {
    outcome_.setDelivered(path, omissions);
    const double duration = vm_.timelineDuration();
    log(QStringLiteral("export_completed"),
        {{QStringLiteral("duration_seconds"), qint64(std::isfinite(duration) ? std::trunc(duration) : 0)},
         {QStringLiteral("file_size_bytes"), qint64(QFileInfo(path).size())}});
    announce(path);
    vm_.openPanel(ActivePanel::exportPanel);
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
    if (const auto& file = outcome_.exportedFilePath()) platform::dbus::revealFile(env_.bus, *file);
}

void EditorExportRun::resetExportState() {
    outcome_.reset();
}

} // namespace zavoro::ui
