/*
 * Runs the teleprompter: imports a script, tracks the current segment and follows the speaker
 * through speech recognition. Recognized text goes from the tracker to processRecognizedSpeech,
 * through runMatcher to a worker thread, and back to applySpeechMatch, which moves the segment.
 * Stale work is recognized by number: processingSequence_ marks matcher answers, while
 * trackingTask_ and restartTask_ mark a start in progress and a planned restart, 0 meaning none.
 * Setters emit their signal only on a real change.
 */
#include "speech/TeleprompterService.h"

#include "core/Futures.h"
#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "speech/ScriptImport.h"
#include "speech/TextFolding.h"

#include <QDateTime>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace zavoro::speech {

TeleprompterSettings readTeleprompterSettings(const services::AppSettingsStore& settings) {
    // The values are positional, so their order must match the declaration of
    // TeleprompterSettings.
    return {settings.teleprompterAutoScrollEnabled(), settings.teleprompterFontSize(),
            settings.teleprompterBackgroundOpacity(), settings.teleprompterScrollSpeed()};
}

TeleprompterService::TeleprompterService(services::AppSettingsStore& settings, core::UserDefaults& defaults,
                                         std::unique_ptr<TeleprompterSpeechTracker> tracker,
                                         core::Scheduler& scheduler, QObject* parent)
    : QObject(parent), settings_(settings), defaults_(defaults), tracker_(std::move(tracker)),
      scheduler_(scheduler) {
    // One thread makes matcher jobs run one after another, so the matcher's changing state needs
    // no lock.
    matcherThread_.setMaxThreadCount(1);
    files_.setMaxThreadCount(1);
    if (auto stored = defaults_.boolValue(speechRecognitionEnabledKey)) {
        recognitionEnabled_ = *stored;
    } else {
        recognitionEnabled_ = true;
        // The default is written back, so later launches find a stored value.
        defaults_.setBool(speechRecognitionEnabledKey, true);
    }
}

TeleprompterService::~TeleprompterService() {
    // Recognition is stopped first so that it feeds no new jobs, then both pools are drained
    // before the members go away.
    tracker_->stop();
    matcherThread_.waitForDone();
    files_.waitForDone();
}

void TeleprompterService::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    emit isVisibleChanged();
}

void TeleprompterService::setDemoModePlaying(bool playing) {
    if (demoPlaying_ == playing) return;
    demoPlaying_ = playing;
    emit isDemoModePlayingChanged();
}

void TeleprompterService::setSegmentIndex(int index, bool animated) {
    if (segmentIndex_ == index) return;
    segmentIndex_ = index;
    // Set before the signal, so that a handler reading the flag gets the one belonging to this
    // change.
    animated_ = animated;
    emit currentSegmentIndexChanged();
}

void TeleprompterService::setLastSpeech(const QString& text) {
    if (lastSpeech_ == text) return;
    lastSpeech_ = text;
    emit lastRecognizedSpeechChanged();
}

void TeleprompterService::setProgress(int matched, double progress) {
    if (matchedCount_ != matched) {
        matchedCount_ = matched;
        emit speechMatchedCharacterCountChanged();
    }
    if (segmentProgress_ != progress) {
        segmentProgress_ = progress;
        emit speechCurrentSegmentProgressChanged();
    }
}

void TeleprompterService::setTrackingActive(bool active) {
    if (trackingActive_ == active) return;
    trackingActive_ = active;
    emit isSpeechTrackingActiveChanged();
}

void TeleprompterService::importScript(
    const QString& path, std::function<void(core::Expected<TeleprompterScript, ScriptFailure>)> done) {
    // The job captures only the path and touches no member, since it runs on the files_ pool. A
    // read error is returned as it is.
    auto work = [path]() -> core::Expected<TeleprompterScript, ScriptFailure> {
        auto text = readScriptFile(path);
        if (!text) return core::unexpected(text.error());
        TeleprompterScript script;
        script.title = text->title;
        script.content = text->text;
        script.segments = splitScriptIntoSegments(text->text);
        script.createdAt = QDateTime::currentDateTimeUtc();
        return script;
    };
    core::thenOn(QtConcurrent::run(&files_, work), this,
                 [this, done = std::move(done)](core::Expected<TeleprompterScript, ScriptFailure> r) {
                     // On failure the current script stays in place. On success it is applied
                     // before done runs, so the callback already finds the service updated.
                     if (r) applyImportedScript(*r);
                     done(std::move(r));
                 });
}

void TeleprompterService::applyImportedScript(TeleprompterScript script) {
    script_ = std::move(script);
    emit currentScriptChanged();
    setSegmentIndex(0, false);
    offsets_ = computeSegmentStartOffsets(script_->segments);
    emit segmentCharacterStartOffsetsChanged();
    rebuildSpeechMatcher(script_->segments, 0);
    // Shown last, once segment index, offsets and matcher belong to the new script.
    setVisible(true);
}

void TeleprompterService::clearScript() {
    script_.reset();
    emit currentScriptChanged();
    offsets_.clear();
    emit segmentCharacterStartOffsetsChanged();
    setDemoModePlaying(false);
    setLastSpeech(QString());
    // Also drops the matcher and sets the progress to zero. Visibility is left unchanged.
    stopSpeechTracking();
    setSegmentIndex(0, false);
}

void TeleprompterService::goToSegment(int index, bool animated) {
    if (!script_) return;
    const int last = int(script_->segments.size()) - 1;
    // With 5 segments, 9 becomes 4 and -2 becomes 0. The outer max also covers an empty list,
    // where last is -1.
    const int target = std::max(std::min(index, last), 0);
    if (target == segmentIndex_) return;
    setSegmentIndex(target, animated);
    // The matcher must follow a manual jump, or the next recognized words would be matched from
    // the old place. The new job's stamp also outdates answers still on their way.
    if (matcher_)
        runMatcher(
            [target](TeleprompterSpeechMatcher& m) {
                m.resetToSegment(target);
                return m.currentProgress(false);
            },
            false);
}

void TeleprompterService::resetPlayback() {
    setDemoModePlaying(false);
    setSegmentIndex(0, false);
    setLastSpeech(QString());
    // Takes effect at once and also without a matcher; the job below resets the matcher's own
    // position.
    setProgress(0, 0);
    if (matcher_)
        runMatcher(
            [](TeleprompterSpeechMatcher& m) {
                m.resetToSegment(0);
                return m.currentProgress(false);
            },
            false);
}

void TeleprompterService::updateSpeechTracking(bool isRecording, bool isPaused) {
    // Remembered even when tracking cannot run, because setSpeechRecognitionEnabled replays this
    // context when recognition is switched on.
    lastContextIsRecording_ = isRecording;
    lastContextIsPaused_ = isPaused;
    if (script_ && visible_ && !isPaused && recognitionEnabled_) {
        const bool requested = isRecording || demoPlaying_;
        if (!requested) return stopSpeechTracking();
        // Must be set before startSpeechTracking, which returns at once without it. Repeated calls
        // are harmless, as a running or starting session is left alone.
        trackingRequested_ = true;
        requestPermissions();
        startSpeechTracking();
        return;
    }
    trackingRequested_ = false;
    stopSpeechTracking();
}

void TeleprompterService::setSpeechRecognitionEnabled(bool enabled) {
    if (enabled == recognitionEnabled_) return;
    recognitionEnabled_ = enabled;
    defaults_.setBool(speechRecognitionEnabledKey, enabled);
    emit isSpeechRecognitionEnabledChanged();
    setLastSpeech(QString());
    setProgress(0, 0);
    if (!enabled)
        stopSpeechTracking();
    else
        updateSpeechTracking(lastContextIsRecording_, lastContextIsPaused_);
}

// Asks for speech permission only after the microphone was granted. A given done runs on either
// outcome and is not told which one it was.
void TeleprompterService::requestPermissions(std::function<void()> done) {
    QPointer<TeleprompterService> self(this);
    tracker_->requestMicrophonePermission([self, done](bool granted) {
        if (!self || !granted) {
            if (done) done();
            return;
        }
        self->tracker_->requestSpeechPermission([done](bool) {
            if (done) done();
        });
    });
}

void TeleprompterService::startSpeechTracking() {
    if (!trackingRequested_ || trackingActive_ || trackingTask_ || !script_) return;
    restartTask_ = 0; // a pending restart is no longer needed
    // stopSpeechTracking discards the matcher, so each start builds one at the segment now shown.
    rebuildSpeechMatcher(script_->segments, segmentIndex_);
    const quint64 task = ++nextTaskId_;
    // Stored before the tracker is called, so the start callback finds its own number even if it
    // runs immediately.
    trackingTask_ = task;
    QPointer<TeleprompterService> self(this);
    auto onResult = [self](QString text) {
        if (self) self->processRecognizedSpeech(text);
    };
    auto onStop = [self] {
        if (!self) return;
        self->setTrackingActive(false);
        self->scheduleSpeechRestart();
    };
    tracker_->start(settings_.speechRecognitionLanguage(), script_->segments, onResult, onStop,
                    [self, task](bool running) {
                        if (!self || self->trackingTask_ != task) return; // stopped meanwhile
                        self->setTrackingActive(running);
                        // The limit therefore counts failed attempts in a row, not over the whole
                        // session.
                        if (running) self->restartAttempts_ = 0;
                        // Cleared before the restart is planned, because scheduleSpeechRestart
                        // refuses while a start is in progress.
                        self->trackingTask_ = 0;
                        if (!running) self->scheduleSpeechRestart();
                    });
}

void TeleprompterService::stopSpeechTracking() {
    // Cleared before the tracker is stopped, so a stop notification arriving from that call cannot
    // plan a restart.
    trackingRequested_ = false;
    trackingTask_ = 0;
    ++processingSequence_; // results still on their way are dropped
    restartTask_ = 0;
    restartAttempts_ = 0;
    tracker_->stop();
    // A job still running holds its own shared pointer, so the matcher lives until that job ends.
    matcher_.reset();
    setLastSpeech(QString());
    setTrackingActive(false);
    setProgress(0, 0);
}

void TeleprompterService::scheduleSpeechRestart() {
    if (!trackingRequested_ || trackingTask_ || restartTask_ || restartAttempts_ >= maxRestartAttempts)
        return;
    const int n = ++restartAttempts_;
    const quint64 task = ++nextTaskId_;
    restartTask_ = task;
    QPointer<TeleprompterService> self(this);
    // The delay grows with each attempt: 0.35, 0.7, 1.05, 1.4, then 1.75 from the fifth on.
    scheduler_.schedule(std::min(0.35 * n, 1.75), [self, task] {
        if (!self || self->restartTask_ != task) return; // cancelled
        // startSpeechTracking may return at its first check without clearing this, and a leftover
        // number would block later restarts.
        self->restartTask_ = 0;
        self->startSpeechTracking();
    });
}

void TeleprompterService::processRecognizedSpeech(const QString& text) {
    // Used only to ignore results of at most one character; display and matcher receive the text
    // as recognized.
    const QString normalized = foldText(text).simplified();
    if (graphemeCount(normalized) <= 1) return;
    setLastSpeech(text);
    if (!matcher_) return;
    runMatcher([text](TeleprompterSpeechMatcher& m) { return m.matchRecognizedText(text); }, true);
}

void TeleprompterService::refreshSpeechProgress() {
    if (!matcher_) return setProgress(0, 0);
    runMatcher([](TeleprompterSpeechMatcher& m) { return m.currentProgress(false); }, false);
}

void TeleprompterService::rebuildSpeechMatcher(const std::vector<ScriptSegment>& segments, int startIndex) {
    ++processingSequence_;
    matcher_ = std::make_shared<TeleprompterSpeechMatcher>(segments, startIndex);
    refreshSpeechProgress();
}

// Callers check matcher_ first, as the job dereferences it. Every job runs, but only the newest
// answer is applied: if job 8 is queued before the answer of job 7 arrives, that answer is
// dropped, although the matcher has already processed its text.
void TeleprompterService::runMatcher(std::function<SpeechMatchProgress(TeleprompterSpeechMatcher&)> work,
                                     bool isRecognitionResult) {
    const quint64 stamp = ++processingSequence_;
    std::shared_ptr<TeleprompterSpeechMatcher> matcher = matcher_;
    ++pendingMatches_;
    core::thenOn(
        QtConcurrent::run(&matcherThread_, [matcher, work = std::move(work)] { return work(*matcher); }),
        this, [this, stamp, isRecognitionResult](SpeechMatchProgress progress) {
            // Counted down for dropped answers too, so the counter returns to zero.
            --pendingMatches_;
            if (processingSequence_ == stamp) applySpeechMatch(progress, isRecognitionResult);
        });
}

void TeleprompterService::applySpeechMatch(const SpeechMatchProgress& result, bool isRecognitionResult) {
    // Answers to resets and refreshes are applied even without a match, since they report a
    // position rather than recognized words.
    if (isRecognitionResult && !result.didMatch) return;
    setProgress(result.matchedCharacterCount, result.segmentProgress);
    if (result.segmentIndex == segmentIndex_) return;
    // Forward moves go one segment per answer: from 2, a result of 5 shows 3. Backward moves go
    // straight to the result.
    if (result.segmentIndex > segmentIndex_)
        setSegmentIndex(segmentIndex_ + 1, false);
    else
        setSegmentIndex(result.segmentIndex, false);
}

} // namespace zavoro::speech
