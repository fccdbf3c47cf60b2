// Pause, resume, stop and cancel of the screen-recording coordinator, and the recovery of
// recordings that a crash cut off.

#include "recording/RecordedMedia.h"
#include "recording/RecordingCoordinator.h"
#include "recording/RecordingProjects.h"
#include "recording/RecordingRules.h"
#include "recording/SystemElementsService.h"

#include "capture/TrackingJournal.h"
#include "core/Files.h"
#include "core/Futures.h"
#include "core/Log.h"
#include "core/Memory.h"
#include "media/ThumbnailService.h"
#include "media/VideoAnalysisActor.h"
#include "project/ProjectRepository.h"
#include "project/ZoomData.h"
#include "services/AnalyticsService.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace zavoro::recording {

namespace {

// One wording for the warning during a recording and for the failed state after it, so the user is
// told the same thing at both times.
QString unwritableFolder(const QString& folder) {
    return QStringLiteral("The project folder cannot be written: what was recorded is kept in %1 and "
                          "completed as soon as the folder can be written again")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace

// Looks at the project folder once a second and ends at the first refusal, or as soon as this
// project is no longer the one being recorded. The first look comes a second after the call, so
// isRecording_ and currentProject_ must be set by then or the watch ends itself without having
// looked.
void RecordingCoordinator::watchFolder(const project::ProjectPtr& project) {
    if (folderWatch_) folderWatch_->deleteLater();
    // The flag belongs to one recording. Left over from an earlier one, it would make
    // completeStop() treat this folder as having refused files.
    folderRefused_ = false;
    // The recorders' files stay open, so they go on taking what is recorded; what the stop
    // still writes there (the files moved into place, the project) needs the folder.
    auto* watch = new QTimer(this);
    folderWatch_ = watch;
    watch->setInterval(1000);
    // Held weakly, so the timer does not keep a project alive that everything else has let go.
    std::weak_ptr<project::Project> weak = project;
    connect(watch, &QTimer::timeout, this, [this, watch, weak] {
        const project::ProjectPtr p = weak.lock();
        // isRecording_ stays true while a stop is under way, so the folder is watched until
        // completeStop() or keepUntilWritable() ends the recording.
        if (!p || !isRecording_ || currentProject_ != p) {
            watch->deleteLater();
            return;
        }
        if (recorded_media::takesWrites(p->folder())) return;
        // The timer goes with the first refusal, so the user is warned once per recording. The
        // flag stays set even if the folder recovers: completeStop() reads it to decide whether a
        // retry is due.
        watch->deleteLater();
        folderRefused_ = true;
        core::logLine(QStringLiteral("The project folder of the recording cannot be written"));
        emit recordingWarned(unwritableFolder(p->folder()));
    });
    watch->start();
}

// The end of a stop whose folder refuses files. It takes the place of completeStop(): nothing is
// saved to the folder, the project stays incomplete so that a recovery picks it up, and the state
// becomes failed.
void RecordingCoordinator::keepUntilWritable(const project::ProjectPtr& project) {
    core::logLine(QStringLiteral("The recording is kept unfinished: its project folder cannot be written"));
    if (folderWatch_) folderWatch_->deleteLater();
    folderRefused_ = false;
    // A recovery skips projects marked as being recorded, so without this the retry below would
    // never complete this one.
    recorded_media::setBeingRecorded(project->id(), false);
    project->setIsComplete(false);
    if (repository_) repository_->announceChange();
    setIsRecording(false);
    ending_ = false;
    // What cut the recording short is dropped untold, since the message about the folder takes its
    // place. Kept, it would be told at the end of the next recording.
    writeFailure_.reset();
    sourceLost_.reset();
    const QString message = unwritableFolder(project->folder());
    setState(RecordingState::failed(message));
    emit recordingWarned(message);
    completeOnceWritable(project);
}

// Tries the folder once a second and starts a single recovery when it takes files. The timer keeps
// the identifier and the folder rather than the project, and asks the store on each tick whether
// there is still something to complete.
void RecordingCoordinator::completeOnceWritable(const project::ProjectPtr& project) {
    // Its files are completed as an interrupted recording's are, once the folder takes them.
    auto* wait = new QTimer(this);
    wait->setInterval(1000);
    connect(wait, &QTimer::timeout, this, [this, wait, id = project->id(), folder = project->folder()] {
        // Until the store holds it complete (or no longer holds it).
        const QList<project::ProjectPtr> listed =
            repository_ ? repository_->projects() : QList<project::ProjectPtr>();
        const bool waiting = std::any_of(listed.begin(), listed.end(), [&](const project::ProjectPtr& p) {
            return p->id() == id && !p->isComplete();
        });
        // Without a store the list is empty, so the wait ends here as well.
        if (!waiting) {
            wait->deleteLater();
            return;
        }
        // One recovery once it does (another one under way is waited for): what it cannot
        // complete then stays for the next start.
        if (!recorded_media::takesWrites(folder) || recoveriesRunning_ > 0) return;
        // recoverInterruptedRecordings() returns at once while another recovery runs, which would
        // use up this one attempt; hence the count is tested before the timer stops. The recovery
        // covers each unfinished project in the store, not just this one.
        wait->stop();
        wait->deleteLater();
        recoverInterruptedRecordings();
    });
    wait->start();
}

// The state changes before the recorders are held, and in resumeRecording() after they are
// released, so it does not read "recording" while a pause holds them.
void RecordingCoordinator::pauseRecording() {
    if (!isRecording_ || ending_ || state_.kind != RecordingState::Kind::recording) return;
    setState(RecordingState::of(RecordingState::Kind::paused));
    holdRecorders();
}

void RecordingCoordinator::resumeRecording() {
    if (!isRecording_ || ending_ || state_.kind != RecordingState::Kind::paused) return;
    // Read once and handed to the camera, the microphone and the trackers, so that all of them
    // leave out the same gap: held at 12.0 and resumed at 15.5, each is given 3.5. Separate
    // readings would let the tracks drift apart with each pause.
    const double t = recordingClockNow();
    // The container must hold a screen recorder, which is used here without a check. The other
    // recorders and the trackers may be absent.
    deps_.screenRecorder->resumeRecording();
    if (deps_.cameraRecorder) deps_.cameraRecorder->resumeRecording(t);
    if (deps_.microphoneRecorder) deps_.microphoneRecorder->resumeRecording(t);
    if (mouseTracking_ && deps_.mouseTracker) deps_.mouseTracker->resumeTiming(t);
    if (cursorTracking_ && deps_.cursorTracker) deps_.cursorTracker->resumeTiming(t);
    setState(RecordingState::of(RecordingState::Kind::recording));
}

// The recorders finish one after another; held at one clock value first, every file ends
// at the same instant however long the others take to finish. A pause holds them the same
// way, the trackers with them.
void RecordingCoordinator::holdRecorders() {
    // Read before the first call, so the time the calls themselves take does not move the end of
    // the later files.
    const double t = recordingClockNow();
    deps_.screenRecorder->pauseRecording();
    if (deps_.cameraRecorder) deps_.cameraRecorder->pauseRecording(t);
    if (deps_.microphoneRecorder) deps_.microphoneRecorder->pauseRecording(t);
    if (mouseTracking_ && deps_.mouseTracker) deps_.mouseTracker->pauseTiming(t);
    if (cursorTracking_ && deps_.cursorTracker) deps_.cursorTracker->pauseTiming(t);
}

// Asks the three recorders to stop and calls done once, when the last has answered, in whatever
// order they do. Slot 0 is the screen, 1 the camera, 2 the microphone. The count is a plain
// integer, so the answers must not arrive on different threads at once. If all answer immediately,
// done runs before this method returns.
void RecordingCoordinator::stopRecorders(
    std::function<void(RecorderStopResult, RecorderStopResult, RecorderStopResult)> done) {
    struct Join {
        RecorderStopResult results[3];
        // Full from the outset: a screen recorder that answers at once brings it to 2, so done
        // cannot run before the camera and microphone have been dealt with.
        int pending = 3;
        std::function<void(RecorderStopResult, RecorderStopResult, RecorderStopResult)> done;
    };
    // Shared by the three callbacks, which keep it alive after this method has returned.
    auto join = std::make_shared<Join>();
    join->done = std::move(done);
    auto arrive = [join](int slot) {
        return [join, slot](RecorderStopResult r) {
            join->results[slot] = std::move(r);
            if (--join->pending == 0) join->done(join->results[0], join->results[1], join->results[2]);
        };
    };
    deps_.screenRecorder->stopRecording(arrive(0));
    // A source that was not recorded is answered for with an empty result. Without it the count
    // would stay above zero and the stop would never end.
    if (cameraEnabled_ && deps_.cameraRecorder)
        deps_.cameraRecorder->stopRecording(arrive(1));
    else
        arrive(1)({});
    if (micEnabled_ && deps_.microphoneRecorder)
        deps_.microphoneRecorder->stopRecording(arrive(2));
    else
        arrive(2)({});
}

// First part of a stop, which goes on through continueStop(), finishStop() and completeStop(),
// mostly in callbacks. The project is passed along by value, so the later parts do not depend on
// currentProject_.
void RecordingCoordinator::stopRecording() {
    if (!isRecording_ || !currentProject_ || ending_) return;
    // Set before the state is published: a slot of stateChanged() that calls stop or cancel again
    // is then refused.
    ending_ = true;
    const project::ProjectPtr project = currentProject_;
    // Must be read before the next line overwrites the state.
    const bool wasPaused = state_.kind == RecordingState::Kind::paused;
    setState(RecordingState::of(RecordingState::Kind::stopping));
    ScreenRecorderProtocol& screen = *deps_.screenRecorder;
    screen.setOnThumbnailCaptured({});
    // The duration and the picture are taken before the recorder is told to stop. The duration is
    // only a fallback: finishStop() prefers the length measured from the main file.
    const double duration = screen.recordingDuration();
    std::optional<QImage> thumbnail = screen.capturedThumbnail();
    if (!wasPaused) holdRecorders(); // a pause holds them already
    // Comes after the hold, so that the desktop elements do not return while the screen is still
    // being recorded.
    if (deps_.systemElements) deps_.systemElements->restoreElements();
    if (deps_.statusItem) deps_.statusItem->hide();

    std::vector<project::MagicZoomEvent> events;
    if (mouseTracking_ && deps_.mouseTracker) events = deps_.mouseTracker->stopTracking();
    mouseTracking_ = false;
    // The cursor tracker hands over its track in a callback, and the stop goes on from there.
    // Without a running tracker it goes on directly below. Exactly one of the two paths calls
    // continueStop().
    if (cursorTracking_ && deps_.cursorTracker && deps_.cursorTracker->isTracking()) {
        cursorTracking_ = false;
        QPointer<RecordingCoordinator> self(this);
        deps_.cursorTracker->stopTracking(
            [self, project, duration, thumbnail, events](timeline::CursorRecording track) mutable {
                if (!self) return;
                const QString path =
                    QDir(project->folder()).filePath(QString::fromLatin1(timeline::cursorRecordingFileName));
                // The journal is removed only once the document is written. After a failed write
                // it stays, finishStop() then leaves the project incomplete, and a recovery can
                // rebuild the document from it.
                if (auto written = timeline::writeCursorRecording(track, path); !written) {
                    core::logLine(QStringLiteral("Failed to save cursor data: ") + written.error());
                } else {
                    QFile::remove(
                        QDir(project->folder()).filePath(QString::fromLatin1(capture::cursorJournalName)));
                    project->setCursorDataPath(QString::fromLatin1(timeline::cursorRecordingFileName));
                    // Without magic zoom, clicks derived from the cursor track replace the mouse
                    // tracker's events, but only if any come out. If the track has clicks and none
                    // can be derived, the earlier events are kept.
                    if (!project->magicZoomEnabled() && !track.clicks.empty()) {
                        auto clicks = recording_rules::deriveClickEvents(track, self->recordedBounds_);
                        if (!clicks.empty()) events = std::move(clicks);
                    }
                }
                self->continueStop(project, duration, std::move(thumbnail), std::move(events));
            });
        return;
    }
    cursorTracking_ = false;
    continueStop(project, duration, std::move(thumbnail), std::move(events));
}

// Writes the zoom document, also when there are no events, and then stops the recorders. Neither a
// failed write here nor one of the cursor track holds up the stop.
void RecordingCoordinator::continueStop(const project::ProjectPtr& project, double duration,
                                        std::optional<QImage> thumbnail,
                                        std::vector<project::MagicZoomEvent> events) {
    project::ZoomData zooms;
    zooms.cursorEvents = std::move(events);
    const QString zoomsPath =
        QDir(project->folder()).filePath(QString::fromLatin1(project::zoomsDocumentName));
    // The same rule as for the cursor track: the journal goes only after its document is on disk.
    if (writeZoomDataFile(zoomsPath, zooms)) {
        QFile::remove(QDir(project->folder()).filePath(QString::fromLatin1(capture::mouseJournalName)));
        project->setZoomsDataPath(QString::fromLatin1(project::zoomsDocumentName));
    } else {
        core::logLine(QStringLiteral("Failed to save zoom data"));
    }

    QPointer<RecordingCoordinator> self(this);
    stopRecorders([self, project, duration, thumbnail](RecorderStopResult s, RecorderStopResult c,
                                                       RecorderStopResult m) {
        if (self) self->finishStop(project, duration, thumbnail, std::move(s), std::move(c), std::move(m));
    });
}

// Judges the recording by its files and not by what the recorders report: the files are checked
// first, then the project's offsets, duration and completeness are set from the result.
void RecordingCoordinator::finishStop(const project::ProjectPtr& project, double duration,
                                      std::optional<QImage> thumbnail, RecorderStopResult screen,
                                      RecorderStopResult camera, RecorderStopResult microphone) {
    QPointer<RecordingCoordinator> self(this);
    core::thenOn(checkRecordedFiles(*project), this,
                 [self, project, duration, thumbnail, screen, camera, microphone](RecordedFileChecks f) {
                     if (!self) return;
                     // Tested before the project is changed: with a folder that refuses files, the
                     // check says little about what was recorded, so the paths are left as they
                     // are for the recovery.
                     if (!recorded_media::takesWrites(project->folder())) {
                         self->keepUntilWritable(project);
                         return;
                     }
                     clearUnusableFiles(*project, f);
                     // Each offset is the start of that file minus the start of the screen file.
                     // With the screen at 100.00 and the camera at 100.25 the camera's offset is
                     // 0.25; a camera that began first gets a negative one. If either start is
                     // unknown or the file is unusable, the offset is not touched.
                     const auto start = screen.fileTimeZero;
                     if (start && f.camera && camera.fileTimeZero)
                         project->setCameraStartOffset(*camera.fileTimeZero - *start);
                     if (start && f.microphone && microphone.fileTimeZero)
                         project->setMicrophoneStartOffset(*microphone.fileTimeZero - *start);
                     // Only logged: a main file that can still be used makes the recording count
                     // despite the failure.
                     if (screen.status == RecorderStopResult::Status::failed && screen.error)
                         core::logLine(QStringLiteral("Screen recording failed: ") + screen.error->message);
                     // What the files lack (sound that stopped early) is told with the completed state.
                     QStringList warnings;
                     for (const RecorderStopResult* r : {&screen, &camera, &microphone})
                         if (r->warning) warnings << *r->warning;
                     const QString warning = warnings.join(QLatin1Char('\n'));
                     if (!warning.isEmpty()) core::logLine(warning);

                     // The recording lasts as long as its main video does (cut short by a full disk or a
                     // closed window, it holds less than the time the recording ran). A tracker's journal
                     // still in the folder holds what its document could not be written with: the next
                     // start's recovery writes it and completes the project.
                     const double recorded = f.mainDuration ? *f.mainDuration : duration;
                     const QDir folder(project->folder());
                     const bool journalLeft =
                         QFileInfo::exists(
                             folder.filePath(QString::fromLatin1(capture::cursorJournalName))) ||
                         QFileInfo::exists(folder.filePath(QString::fromLatin1(capture::mouseJournalName)));
                     // If the recording ran for 60 seconds and the main file holds 42, the project
                     // lasts 42. The 60 is used only when the file gives no duration.
                     project->setDuration(recorded);
                     // A journal left behind keeps the project incomplete although its video is
                     // usable. completeStop() is given f.main alone, so the user still sees such a
                     // recording as completed.
                     project->setIsComplete(f.main && !journalLeft);
                     project->setUpdatedAt(QDateTime::currentDateTimeUtc());
                     auto finish = [self, project, recorded, main = f.main, warning] {
                         if (self) self->completeStop(project, recorded, main, warning);
                     };
                     // No picture is made if there is one already, if there is no service for it,
                     // or if there is nothing to make it from. A picture captured during the
                     // recording is enough, even when the main file is unusable.
                     if (project->thumbnailPath() || !self->deps_.thumbnails || (!f.main && !thumbnail)) {
                         finish();
                         return;
                     }
                     core::thenOn(self->deps_.thumbnails->generateThumbnail(project, thumbnail), self,
                                  [project, finish](QImage made) {
                                      // A null image means that none was made. The project then
                                      // goes without a thumbnail, and the stop ends all the same.
                                      if (!made.isNull())
                                          project->setThumbnailPath(QStringLiteral("thumbnail.jpg"));
                                      finish();
                                  });
                 });
}

// Last part of a stop whose folder takes files: saves the project, releases the flags, and only
// then publishes the outcome.
void RecordingCoordinator::completeStop(const project::ProjectPtr& project, double duration, bool mainUsable,
                                        const QString& warning) {
    // Has to precede the retry below, since a recovery passes over projects marked as being
    // recorded.
    recorded_media::setBeingRecorded(project->id(), false);
    if (folderWatch_) folderWatch_->deleteLater();
    project->saveJSONBackup();
    // The folder refused files during the recording and takes them again: what it refused
    // then (a file moved into place, a tracker's document) is made up for at once.
    const bool refused = std::exchange(folderRefused_, false);
    // Only a folder that refused files during the recording gets this retry; an incomplete project
    // without such a refusal waits for a later recovery. The first attempt comes a second from
    // now, after this stop has ended.
    if (refused && !project->isComplete()) completeOnceWritable(project);
    if (repository_) repository_->announceChange();
    // Every recorder is done: what they used goes back to the system (off the GUI thread).
    (void)QtConcurrent::run([] { core::memory::returnFreedMemory(); });
    measureRecordedFrameRate(project);
    // Cleared before the state is published, so that a slot reacting to completed or failed finds
    // the recording over and can start another.
    setIsRecording(false);
    ending_ = false;
    // Both reasons are taken out and cleared, even when only one is used, so neither reaches the
    // next recording. If both are set, the write failure is the one told.
    std::optional<QString> cutShort = std::exchange(writeFailure_, std::nullopt);
    // The time comes from the project's duration, which finishStop() took from the main file where
    // it could, so it tells how much was kept and not how long the recorder ran.
    if (const auto lost = std::exchange(sourceLost_, std::nullopt); lost && !cutShort)
        cutShort = *lost + QStringLiteral(": the recording stopped at ") + project->formattedDuration();
    if (!mainUsable) {
        // The project is incomplete here, so the retry above is already waiting for it. The user
        // is told about the folder instead of an unusable video, and the reason for the early end
        // is left out.
        if (refused) {
            const QString message = unwritableFolder(project->folder());
            setState(RecordingState::failed(message));
            emit recordingWarned(message);
            return;
        }
        setState(RecordingState::failed(recording_errors::mainVideoUnusable().message));
        if (cutShort) emit recordingCutShort(*cutShort);
        return;
    }
    setState(RecordingState::completed(project, warning));
    // Sent after the state, so a listener already sees the recording as completed when the message
    // arrives.
    if (cutShort) emit recordingCutShort(*cutShort);
    if (deps_.analytics) {
        deps_.analytics->recordingStopped(duration);
        deps_.analytics->projectCreated();
    }
    if (onRecordingCompleted_) onRecordingCompleted_(project);
    QPointer<RecordingCoordinator> self(this);
    // The completed state stays for two seconds before everything returns to idle. If something
    // else has changed the state by then, such as a new start, the timer leaves that recording's
    // project and duration alone.
    QTimer::singleShot(2000, this, [self] {
        if (!self || self->state_.kind != RecordingState::Kind::completed) return;
        self->setState(RecordingState::idle());
        self->setCurrentProject(nullptr);
        self->setRecordingDuration(0);
    });
}

// The rate the main video was really recorded at, measured from the file and saved.
void RecordingCoordinator::measureRecordedFrameRate(const project::ProjectPtr& project) {
    const auto video = project->mainVideoURL();
    if (!video || !deps_.videoAnalysis) return;
    QPointer<project::ProjectRepository> store(repository_);
    auto measured = [project, store](std::optional<double> fps) {
        // Without a measurement the project keeps the rate it has, and nothing is saved again.
        if (!fps) return;
        project->setActualRecordedFPS(*fps);
        project->saveJSONBackup();
        if (store) store->announceChange();
    };
    core::thenOn(deps_.videoAnalysis->measureFrameRate(*video), this, measured);
}

// Has two cases. During a start it only leaves a request, and the start itself gives up. During a
// recording it stops the recorders, throws away their results and removes the project.
void RecordingCoordinator::cancelRecording() {
    if (startActive_ && !isRecording_) {
        abortRequested_ = true;
        // Cuts the countdown short, so the request is not left waiting for it to run out.
        if (countdownRunning_ && deps_.countdown) deps_.countdown->cancelCountdown();
        return;
    }
    if (!isRecording_ || !currentProject_ || ending_) return;
    ending_ = true;
    discarding_ = true;
    const project::ProjectPtr project = currentProject_;
    deps_.screenRecorder->setOnThumbnailCaptured({});
    if (deps_.systemElements) deps_.systemElements->restoreElements();
    if (deps_.statusItem) deps_.statusItem->hide();
    // The recorders are not held at a common instant as in a stop: the files are thrown away, so
    // it does not matter where each one ends.
    stopTrackersDiscarding();
    QPointer<RecordingCoordinator> self(this);
    stopRecorders([self, project](RecorderStopResult, RecorderStopResult, RecorderStopResult) {
        if (!self) return;
        // Runs only after the recorders have finished with their files in the folder. ending_
        // stays set until the project is removed, so no stop or second cancel can come in between.
        auto discard = [self, project] {
            if (!self) return;
            self->removeProject(project);
            self->setIsRecording(false);
            self->ending_ = false;
            self->discarding_ = false;
            // A request left set would abandon the next start.
            self->abortRequested_ = false;
            self->writeFailure_.reset();
            self->sourceLost_.reset();
            self->setState(RecordingState::idle());
            self->setCurrentProject(nullptr);
            self->setRecordingDuration(0);
        };
        // A thumbnail of the first picture may still be on its way into the folder.
        if (self->deps_.thumbnails)
            core::thenOn(self->deps_.thumbnails->afterQueuedWrites(), self, discard);
        else
            discard();
    });
}

// --- recovery ---------------------------------------------------------------------------

void RecordingCoordinator::recoverInterruptedRecordings() {
    // Recoveries do not overlap: a call made while projects of an earlier one are still being
    // worked on does nothing and is not queued.
    if (!repository_ || recoveriesRunning_ > 0) return;
    // Canonical, with links resolved, as are the project folders below; otherwise the comparison
    // could fail for the same folder written in two ways.
    const QString root = QDir(project::Project::projectsDirectory()).canonicalPath();
    for (const project::ProjectPtr& p : repository_->projects()) {
        // A running recording is incomplete too. Without the last test its files would be
        // finalised while the recorders still write them.
        if (p->isComplete() || p->isImported() || recorded_media::isBeingRecorded(p->id())) continue;
        const QString folder = QDir(p->folder()).canonicalPath();
        // Only folders that really lie inside the projects folder.
        const auto inside = core::files::resolveInside(root, QFileInfo(folder).fileName());
        // The folder's last name is looked up directly under the root and must lead back to the
        // same folder. For root/a/b that gives root/b, which differs, so the project is skipped.
        // An empty path means that the folder no longer exists.
        if (folder.isEmpty() || !inside || QDir(*inside).canonicalPath() != folder) continue;
        // One count for each project, raised before its work is queued and lowered when its result
        // arrives. With three projects to recover, it is back at zero only after the third.
        ++recoveriesRunning_;
        QPointer<RecordingCoordinator> self(this);
        struct Found {
            QStringList present;
            QString main;
            std::optional<double> duration;
            recorded_media::TrackingFiles tracking;
        };
        // The file work runs on the pool with nothing but the folder's path. The project is
        // changed only in the continuation, so the two do not share it.
        core::thenOn(QtConcurrent::run(&recorded_media::checkPool(),
                                       [folder] {
                                           Found found;
                                           found.present = recorded_media::finaliseInterrupted(folder);
                                           // If several main files are usable, the last one in the
                                           // list wins, along with its duration.
                                           for (const QString& name : found.present)
                                               if (name.startsWith(QLatin1String("main.")) &&
                                                   recorded_media::isUsable(QDir(folder).filePath(name))) {
                                                   found.main = name;
                                                   found.duration = recorded_media::durationSeconds(
                                                       QDir(folder).filePath(name));
                                               }
                                           // Tracking documents are restored only beside a
                                           // playable main video. Otherwise the journals are left
                                           // in place.
                                           if (!found.main.isEmpty())
                                               found.tracking = recorded_media::restoreTrackingFiles(folder);
                                           return found;
                                       }),
                     this, [self, p](Found found) {
                         if (!self) return;
                         // Lowered before the early return below: a project that cannot be
                         // recovered would otherwise block later recoveries.
                         --self->recoveriesRunning_;
                         if (found.main.isEmpty()) return; // nothing playable: the project stays as it is
                         p->setMainVideoPath(found.main);
                         // Matched by the start of the name, so the file's extension does not
                         // matter.
                         for (const QString& name : found.present) {
                             if (name.startsWith(QLatin1String("camera."))) p->setCameraVideoPath(name);
                             if (name.startsWith(QLatin1String("microphone.")))
                                 p->setMicrophoneAudioPath(name);
                         }
                         if (found.tracking.cursor)
                             p->setCursorDataPath(QString::fromLatin1(timeline::cursorRecordingFileName));
                         if (found.tracking.zooms)
                             p->setZoomsDataPath(QString::fromLatin1(project::zoomsDocumentName));
                         // If no duration could be read, the project keeps the one it had.
                         if (found.duration) p->setDuration(*found.duration);
                         // This also ends a completeOnceWritable() wait for the project, which
                         // lasts while the store lists it as incomplete.
                         p->setIsComplete(true);
                         p->setUpdatedAt(QDateTime::currentDateTimeUtc());
                         p->saveJSONBackup();
                         if (self->repository_) self->repository_->announceChange();
                         // Needs the main video path set above. It saves the project a second time
                         // if a rate is found, possibly after recordingRecovered() has been sent.
                         self->measureRecordedFrameRate(p);
                         emit self->recordingRecovered(p);
                     });
    }
}

} // namespace zavoro::recording
