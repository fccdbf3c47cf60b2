/*
 * Drives a recording whose recorders are already running until its project is completed or
 * discarded. began() makes the project current and starts the clock; pause and resume hand one
 * clock reading to the recorded time and to each recorder the subclass lists. A stop, a cancel and
 * a failed write all lead to end(), from where stopFrom() goes from recorder to recorder through
 * callbacks. After that, complete() or the discard leads to finish(), which clears the shared
 * state.
 */
#include "recording/SimpleRecordingCoordinator.h"

#include "recording/RecordingError.h"

#include "core/Log.h"

#include <utility>

namespace zavoro::recording {

SimpleRecordingCoordinator::SimpleRecordingCoordinator(DependencyContainer container, QObject* parent)
    : QObject(parent), deps_(container) {
    durationTimer_.setInterval(100);
    connect(&durationTimer_, &QTimer::timeout, this, [this] {
        // The timer keeps firing through a pause; this test leaves the shown time where it stood.
        if (state_.kind != SimpleRecordingState::Kind::recording) return;
        recordingDuration_ = time_.elapsed(recordingClockNow());
        durationTicked(recordingDuration_);
        emit recordingDurationChanged();
    });
}

SimpleRecordingCoordinator::Recorder SimpleRecordingCoordinator::recorder(CameraRecorderProtocol* camera) {
    return {[camera](double t) { camera->pauseRecording(t); },
            [camera](double t) { camera->resumeRecording(t); },
            [camera](StopCompletion done) { camera->stopRecording(std::move(done)); }};
}

SimpleRecordingCoordinator::Recorder
SimpleRecordingCoordinator::recorder(MicrophoneRecorderProtocol* microphone) {
    return {[microphone](double t) { microphone->pauseRecording(t); },
            [microphone](double t) { microphone->resumeRecording(t); },
            [microphone](StopCompletion done) { microphone->stopRecording(std::move(done)); }};
}

void SimpleRecordingCoordinator::setState(SimpleRecordingState s) {
    const bool changed = !(s == state_);
    state_ = std::move(s);
    if (changed) emit stateChanged();
}

void SimpleRecordingCoordinator::setIsRecording(bool v) {
    if (v == isRecording_) return;
    isRecording_ = v;
    emit isRecordingChanged();
}

void SimpleRecordingCoordinator::began(const project::ProjectPtr& project, double origin) {
    currentProject_ = project;
    setIsRecording(true);
    setState(SimpleRecordingState::of(SimpleRecordingState::Kind::recording));
    time_.start(origin);
    recordingDuration_ = 0;
    durationTimer_.start();
    if (deps_.statusItem) deps_.statusItem->show();
}

// The callback keeps the project's id, so a late report from an earlier recording's file cannot
// stop the present one. Of several failures in one recording the first wins.
WriteFailure SimpleRecordingCoordinator::stopOnWriteFailure(const project::ProjectPtr& project) {
    QPointer<SimpleRecordingCoordinator> self(this);
    return [self, id = project->id()](RecordingError error) {
        if (!self || !self->isRecording_ || self->ending_ || self->writeFailure_) return;
        if (!self->currentProject_ || self->currentProject_->id() != id) return;
        core::logLine(QStringLiteral("A recording file could not be written further: ") +
                      error.analyticsCode());
        // Stored before the stop, because finish() takes the message from here once the recorders
        // have ended.
        self->writeFailure_ = error.message;
        self->stopRecording();
    };
}

void SimpleRecordingCoordinator::pauseRecording() {
    if (!isRecording_ || ending_ || state_.kind != SimpleRecordingState::Kind::recording) return;
    const double now = recordingClockNow();
    setState(SimpleRecordingState::of(SimpleRecordingState::Kind::paused));
    time_.pause(now);
    for (const Recorder& r : recorders())
        r.pause(now);
}

void SimpleRecordingCoordinator::resumeRecording() {
    if (!isRecording_ || ending_ || state_.kind != SimpleRecordingState::Kind::paused) return;
    const double now = recordingClockNow();
    for (const Recorder& r : recorders())
        r.resume(now);
    time_.resume(now);
    setState(SimpleRecordingState::of(SimpleRecordingState::Kind::recording));
}

void SimpleRecordingCoordinator::end(bool keep) {
    if (!isRecording_ || ending_) return;
    // Stays set until finish(): while the recorders stop one by one, a second stop, a pause or a
    // new start is refused.
    ending_ = true;
    const double now = recordingClockNow();
    // Measured once, before any recorder is stopped, so the time that stopping takes is not
    // counted. Started at 100 s, paused from 110 to 115 and ended at 130, the recording lasts 25
    // s.
    const double duration = time_.elapsed(now);
    std::vector<Recorder> running = recorders();
    // Held at one clock value, every file ends at the same instant.
    if (state_.kind == SimpleRecordingState::Kind::recording)
        for (const Recorder& r : running)
            r.pause(now);
    setState(SimpleRecordingState::of(SimpleRecordingState::Kind::stopping));
    durationTimer_.stop();
    QPointer<SimpleRecordingCoordinator> self(this);
    const project::ProjectPtr project = currentProject_;
    stopFrom(0, std::move(running), std::nullopt, [self, project, duration, keep](RecorderStopResult main) {
        if (!self) return;
        if (self->deps_.statusItem) self->deps_.statusItem->hide();
        if (!keep) {
            discardProject(self->repository_, project);
            return self->finish(true);
        }
        self->complete(project, duration, main);
    });
}

// Each call stops one recorder, and its callback makes the next call. With two recorders, index 0
// yields the main result, index 1 leaves it as it is, and index 2 equals the size and calls done.
// An empty list calls done at once with a default result.
void SimpleRecordingCoordinator::stopFrom(std::size_t index, std::vector<Recorder> recorders,
                                          std::optional<RecorderStopResult> main,
                                          std::function<void(RecorderStopResult)> done) {
    if (index >= recorders.size()) return done(main.value_or(RecorderStopResult{}));
    QPointer<SimpleRecordingCoordinator> self(this);
    // Copied out first, since the list that holds it moves into the callback passed to this very
    // call.
    const std::function<void(StopCompletion)> stop = recorders[index].stop;
    stop([self, index, recorders = std::move(recorders), main,
          done = std::move(done)](RecorderStopResult r) mutable {
        if (!self) return;
        if (r.warning) self->warnings_ << *r.warning;
        self->stopFrom(index + 1, std::move(recorders), main ? main : std::optional(std::move(r)),
                       std::move(done));
    });
}

void SimpleRecordingCoordinator::finish(bool mainUsable) {
    currentProject_.reset();
    recordingDuration_ = 0;
    reset();
    // Cleared before isRecordingChanged goes out, so canStart() is already true for its slots.
    ending_ = false;
    setIsRecording(false);
    setState(mainUsable ? SimpleRecordingState::of(SimpleRecordingState::Kind::idle)
                        : SimpleRecordingState::failed(recording_errors::mainVideoUnusable().message));
    if (auto cutShort = std::exchange(writeFailure_, std::nullopt)) emit recordingCutShort(*cutShort);
    // Taken out in either case, so no warning reaches the next recording; with an unusable main
    // video the failed state speaks instead.
    const QStringList warnings = std::exchange(warnings_, {});
    if (mainUsable && !warnings.isEmpty()) {
        core::logLine(warnings.join(QLatin1Char('\n')));
        emit recordingWarned(warnings.join(QLatin1Char('\n')));
    }
}

} // namespace zavoro::recording
