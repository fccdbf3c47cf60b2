#pragma once
// The export run of one editor, a part of its state: the edit as it stood when asked is handed
// to the editor's one export service, which renders on its own worker; progress and outcome
// come back on the GUI thread, where isExporting and exportProgress follow them. A whole
// export (exportVideo) also prepares its delivery before the render and delivers the file
// after it, both off the GUI thread (export/ExportDelivery.h), and keeps what it left for the
// export panel, which it outlasts: the error line, or the delivered file and what it left out.

#include "editor/Observable.h"
#include "export/ExportDelivery.h"
#include "export/VideoExportService.h"
#include "project/Project.h"

#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zavoro::media {
class AudioCleanupService;
} // namespace zavoro::media
namespace zavoro::services {
class ExportActivity;
} // namespace zavoro::services

namespace zavoro::editor {

class EditorExport final : public PropertyOwner {
    Q_OBJECT

public:
    // Runs are counted in `activity` while their worker runs (none: not counted); the
    // microphone's clean-up goes through `cleanup`, which must outlive this object.
    EditorExport(media::AudioCleanupService* cleanup, services::ExportActivity* activity,
                 QObject* parent = nullptr);
    ~EditorExport() override; // waits for the delivery's step and the render under way

    template <class T> using P = Property<T>;

    P<bool> isExporting{this, "isExporting", false};
    P<double> exportProgress{this, "exportProgress", 0.0};
    // How long the running render should still take, in seconds, from its pace so far: none
    // before a run has shown its pace (1 % done and 3 s run) and while none runs.
    P<std::optional<double>> exportSecondsLeft{this, "exportSecondsLeft"};
    // The time left of a run `elapsed` seconds in that is `progress` (0 … 1) done.
    static std::optional<double> estimatedSecondsLeft(double elapsed, double progress);
    // The clock the pace is read from, in seconds (a steady clock unless a test gives one).
    void setClock(std::function<double()> seconds) { clock_ = std::move(seconds); }
    // A cancelled run that has not stopped yet: no new export starts until it has.
    P<bool> isExportStopping{this, "isExportStopping", false};
    // A whole export's files are being prepared (before the render) or delivered (after
    // it): no new export starts meanwhile.
    P<bool> isDeliveryWorking{this, "isDeliveryWorking", false};
    // What the last whole export left: its error, or the delivered file, where it went and
    // the sentences of what it left out.
    P<std::optional<QString>> exportError{this, "exportError"};
    P<std::optional<QString>> exportedFilePath{this, "exportedFilePath"};
    P<QStringList> exportOmissions{this, "exportOmissions"};
    // Where the delivered file went, as a sentence ("Saved in ~/Desktop").
    P<QString> exportedPlace{this, "exportedPlace"};
    bool exportSuccess() const { return exportedFilePath().has_value(); }
    // Where the whole export's render writes (empty before one).
    const QString& temporaryOutput() const { return temporary_; }

    // The one export service of this editor, made with it and never replaced.
    exporting::VideoExportService& service() { return *service_; }
    // Renders `context` with `configuration`: isExporting and exportProgress follow the run,
    // and `done` hears its outcome on the GUI thread (a cancelled run too). False, with
    // nothing started, without a main video or while an export still runs (also a cancelled
    // one that has not stopped yet).
    bool start(const exporting::ExportContext& context, const exporting::ExportConfiguration& configuration,
               std::function<void(const exporting::ExportResult&)> done = {});
    // Stops the running export: the service's cancel flag is set under its lock and
    // isExporting and exportProgress return to idle at once; later reports of that run
    // change nothing. Without a running export only the flag is set, and the next export
    // clears it when it starts; a whole export still being prepared is dropped.
    void cancel();

    // A whole export of `project`'s edit: prepared, rendered, then delivered. Refusals before
    // the render (no room, no folder, a render that cannot start) only set exportError; once
    // the render has begun renderStarted is heard, and exportFinished once the run ended with
    // an error or a delivered file. False while another export runs or stops.
    bool exportVideo(exporting::ExportContext context, exporting::delivery::ExportRequest request,
                     const timeline::EditorTimeline& timeline, const QString& mainVideo,
                     project::ProjectPtr project);
    // A refusal of the caller's own shown as the export's error.
    void refuse(const QString& error);
    // "Done": no error, no delivered file.
    void reset();

signals:
    void renderStarted();
    // The render failed (a cancel too): the error's case, for analytics.
    void renderFailed(const QString& errorCase);
    void exportDelivered(const QString& path, qint64 bytes);
    void exportFinished();

private:
    void finishRender(const exporting::ExportResult& result);
    void rendered(const exporting::ExportResult& result);
    void endWhole(std::optional<QString> error,
                  std::optional<exporting::delivery::DeliveredExport> delivered);

    services::ExportActivity* activity_ = nullptr;
    std::unique_ptr<exporting::VideoExportService> service_ =
        std::make_unique<exporting::VideoExportService>();
    void followProgress(double progress);

    bool following_ = false; // isExporting and exportProgress follow the service's run
    std::function<double()> clock_;
    double startedAt_ = 0; // on clock_, when the followed run started
    bool connected_ = false;
    bool counted_ = false; // the run is counted in activity_
    std::function<void(const exporting::ExportResult&)> done_;
    // The whole export under way: its number (a cancel while it is prepared moves it on),
    // its project and its run folder, which goes when the delivery has let go of it.
    enum class Phase { idle, preparing, rendering, delivering };
    Phase phase_ = Phase::idle;
    std::uint64_t wholeRun_ = 0;
    project::ProjectPtr project_;
    std::shared_ptr<core::files::WorkingFolder> runFolder_;
    QString temporary_;
    // The delivery's file work, one step at a time on a thread of this part's own; an
    // editor closed meanwhile waits for the step under way (a move to another disk).
    QThreadPool files_;
};

} // namespace zavoro::editor
