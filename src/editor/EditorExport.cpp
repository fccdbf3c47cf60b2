// The editor's export run and its delivery. The render runs on the export service's worker;
// the delivery's file work (the run folder, the source measure, the room check, the move and
// the removal of the run folder) runs on this part's own thread, and every answer comes back
// on the GUI thread.

#include "editor/EditorExport.h"

#include "core/Futures.h"
#include "services/ExportActivity.h"

#include <QElapsedTimer>
#include <QtConcurrent>

#include <cmath>

#include <utility>

namespace zavoro::editor {

namespace delivery = exporting::delivery;

// `activity` is kept as a plain pointer and used up to the destructor, so it must outlive this
// object when given.
EditorExport::EditorExport(media::AudioCleanupService* cleanup, services::ExportActivity* activity,
                           QObject* parent)
    : PropertyOwner(parent), activity_(activity) {
    service_->setCleanupService(cleanup);
    // One thread runs the file steps in the order they were queued, so a new export's preparation
    // waits for an older one still under way.
    files_.setMaxThreadCount(1);
    auto steady = std::make_shared<QElapsedTimer>();
    steady->start();
    // The lambda shares ownership of the timer, which therefore lives as long as the clock does.
    clock_ = [steady] { return double(steady->nsecsElapsed()) / 1e9; };
}

// Assumes the rest goes at the average pace so far: 30 s for 0.25 leaves 30 * 0.75 / 0.25 = 90 s.
std::optional<double> EditorExport::estimatedSecondsLeft(double elapsed, double progress) {
    // Comparisons with NaN are false, so the limits alone would let it through. The lower limit on
    // progress also rules out a division by zero.
    if (!std::isfinite(elapsed) || !std::isfinite(progress) || elapsed < 3.0 || progress < 0.01)
        return std::nullopt;
    if (progress >= 1.0) return 0.0;
    return elapsed * (1.0 - progress) / progress;
}

void EditorExport::followProgress(double progress) {
    exportProgress.set(progress);
    exportSecondsLeft.set(estimatedSecondsLeft(clock_() - startedAt_, progress));
}

// Gives back the count of a run that finishRender has not ended yet; the exchange keeps it from
// being given back twice. The members go afterwards, files_ first as the last one declared, and
// QThreadPool's destructor waits for its tasks.
EditorExport::~EditorExport() {
    if (std::exchange(counted_, false) && activity_) activity_->exportEnded();
}

bool EditorExport::start(const exporting::ExportContext& context,
                         const exporting::ExportConfiguration& configuration,
                         std::function<void(const exporting::ExportResult&)> done) {
    if (context.mainVideoURL.isEmpty() || service_->isRunning()) return false;
    // Connected once: the service runs one export at a time, so its reports belong to the
    // run started last.
    if (!connected_) {
        // A second connection would call finishRender twice for each run.
        connected_ = true;
        connect(service_.get(), &exporting::VideoExportService::progressChanged, this, [this](double p) {
            // After a cancel following_ is false, so late reports cannot move the progress that
            // was put back to 0.
            if (following_) followProgress(p);
        });
        connect(service_.get(), &exporting::VideoExportService::finished, this,
                [this](const exporting::ExportResult& result) { finishRender(result); });
    }
    // Nothing of this object's run state is touched until the service has accepted the run, so a
    // false return leaves no callback or count behind.
    if (!service_->start(context, configuration)) return false;
    done_ = std::move(done);
    if (activity_ && !counted_) {
        counted_ = true;
        activity_->exportStarted();
    }
    following_ = true;
    startedAt_ = clock_();
    exportProgress.set(0.0);
    exportSecondsLeft.set(std::nullopt);
    isExporting.set(true);
    return true;
}

// Also reached by a cancelled run, whose visible state cancel() has already put back to idle. What
// remains then is to clear isExportStopping, end the count and tell the caller.
void EditorExport::finishRender(const exporting::ExportResult& result) {
    isExportStopping.set(false);
    if (std::exchange(counted_, false) && activity_) activity_->exportEnded();
    if (following_) {
        following_ = false;
        if (!result) exportProgress.set(0.0);
        exportSecondsLeft.set(std::nullopt);
        isExporting.set(false);
    }
    // Taken out of the member before the call, so that a callback may start another export and
    // store its own done_.
    const auto done = std::exchange(done_, {});
    if (done) done(result);
}

void EditorExport::cancel() {
    // Set only with a run under way, because finishRender is what clears it. Set without one, it
    // would stay on and exportVideo would keep refusing.
    if (service_->isRunning()) isExportStopping.set(true);
    service_->cancelExport(); // under the service's lock; the run stops at its next check
    following_ = false;
    isExporting.set(false);
    exportProgress.set(0.0);
    exportSecondsLeft.set(std::nullopt);
    // The phase returns to idle at once, so a new export may be asked for while the old
    // preparation still finishes on its thread. A delivery already under way is not stopped here
    // and ends as usual.
    if (phase_ == Phase::preparing) {
        // Still being prepared: its answer is dropped.
        ++wholeRun_;
        phase_ = Phase::idle;
        project_.reset();
        isDeliveryWorking.set(false);
    }
}

bool EditorExport::exportVideo(exporting::ExportContext context, delivery::ExportRequest request,
                               const timeline::EditorTimeline& timeline, const QString& mainVideo,
                               project::ProjectPtr project) {
    if (phase_ != Phase::idle || isExportStopping() || service_->isRunning()) return false;
    if (context.holdsNothing()) {
        // An edit whose clips were all deleted is never filled from the recording it came from.
        refuse(exporting::ExportContext::nothingToExport());
        return false;
    }
    // Each answer carries the number of its run. If run 4 is cancelled while preparing, the
    // counter moves to 5 and the next export is 6, so the answer of 4 matches nothing.
    const std::uint64_t run = ++wholeRun_;
    phase_ = Phase::preparing;
    project_ = std::move(project);
    isDeliveryWorking.set(true);
    // The worker gets its own copies of the request, timeline and path, so editing can go on
    // meanwhile.
    core::thenOn(QtConcurrent::run(&files_,
                                   [request = std::move(request), timeline, mainVideo] {
                                       return delivery::prepareDelivery(request, timeline, mainVideo);
                                   }),
                 this,
                 [this, run,
                  context = std::move(context)](core::Expected<delivery::PreparedExport, QString> prepared) {
                     // Must come before any change of state: phase_ and project_ may already
                     // belong to a newer run.
                     if (run != wholeRun_) return;
                     phase_ = Phase::idle;
                     isDeliveryWorking.set(false);
                     if (!prepared) {
                         project_.reset();
                         exportError.set(prepared.error());
                         return;
                     }
                     temporary_ = prepared->configuration.outputURL;
                     exportError.set(std::nullopt);
                     const bool started = start(context, prepared->configuration,
                                                [this](const exporting::ExportResult& r) { rendered(r); });
                     if (!started) {
                         project_.reset();
                         exportError.set(QStringLiteral("Export could not start"));
                         return; // the prepared folder goes with the answer
                     }
                     phase_ = Phase::rendering;
                     // Keeps the folder alive while the render writes into it, until rendered()
                     // passes it to the delivery.
                     runFolder_ = std::move(prepared->folder);
                     emit renderStarted();
                 });
    return true;
}

// Called for failed and cancelled renders too; these skip the delivery but still release their
// folder on the file thread.
void EditorExport::rendered(const exporting::ExportResult& result) {
    // The run ends here whatever the delivery does: its folder goes, also with a render that
    // could not be delivered, which nothing could reach any more.
    phase_ = Phase::delivering;
    isDeliveryWorking.set(true);
    // Read here on the GUI thread, so that the worker gets a plain string and never touches the
    // project.
    std::optional<QString> name = project_ ? std::optional<QString>(project_->name()) : std::nullopt;
    if (!result) emit renderFailed(delivery::errorCase(result.error()));
    core::thenOn(
        QtConcurrent::run(&files_,
                          [result, name = std::move(name), folder = std::exchange(runFolder_, {})]() mutable {
                              // The outer optional stays empty after a failed render; the inner
                              // value is the delivered file or the delivery's error. The answer
                              // below therefore checks result before it looks inside.
                              std::optional<core::Expected<delivery::DeliveredExport, QString>> delivered;
                              if (result) delivered = delivery::deliver(*result, name);
                              // Comes after deliver, which still needs the rendered file. The
                              // exchange emptied the member, so the folder is let go here, off the
                              // GUI thread.
                              folder.reset();
                              return delivered;
                          }),
        this, [this, result](std::optional<core::Expected<delivery::DeliveredExport, QString>> delivered) {
            // Idle before endWhole, so that a listener to its signals may already ask for the next
            // export.
            phase_ = Phase::idle;
            isDeliveryWorking.set(false);
            if (!result)
                endWhole(result.error().description(), std::nullopt);
            else if (!*delivered)
                endWhole(delivered->error(), std::nullopt);
            else
                endWhole(std::nullopt, delivered->value());
        });
}

void EditorExport::endWhole(std::optional<QString> error,
                            std::optional<delivery::DeliveredExport> delivered) {
    project_.reset();
    if (delivered) {
        // The path is set last of the three: exportSuccess() depends on it, and whoever reacts to
        // it finds the place and omissions of the same run.
        exportOmissions.set(delivered->omissions);
        exportedPlace.set(delivered->place);
        exportedFilePath.set(delivered->path);
        emit exportDelivered(delivered->path, delivered->bytes);
    } else {
        exportError.set(std::move(error));
    }
    emit exportFinished();
}

void EditorExport::refuse(const QString& error) {
    exportError.set(error);
}

// Clears only what the last export left; a run under way goes on.
void EditorExport::reset() {
    exportError.set(std::nullopt);
    exportedFilePath.set(std::nullopt);
    exportedPlace.set({});
    exportOmissions.set({});
}

} // namespace zavoro::editor
