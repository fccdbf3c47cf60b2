/*
 * Ends the application in order: running recordings are stopped or given up, then the windows
 * close and the event loop ends. quit() leads to endRecordings(), which finishes at once or waits
 * for recorder signals that call proceedWhenDone(). A time limit reaches the same finish() if a
 * recording takes too long. The flags quitting_ and finished_ keep the sequence and its ending
 * from running twice.
 */
#include "app/ShellQuit.h"

#include "app/RecordingControl.h"
#include "core/Log.h"
#include "recording/SimpleRecordingCoordinator.h"

namespace zavoro::app {

ShellQuit::ShellQuit(Steps steps, QObject* parent) : QObject(parent), s_(std::move(steps)) {
    limit_.setSingleShot(true);
    limit_.setInterval(finishLimitMs);
    connect(&limit_, &QTimer::timeout, this, [this] {
        core::logLine(QStringLiteral(
            "[Quit] A recording did not finish in time; the next start puts back what it left"));
        finish();
    });
}

// Later calls do nothing. The work starts on the next event-loop turn, after the caller, such as
// the key filter below, has returned.
void ShellQuit::quit() {
    if (quitting_) return;
    quitting_ = true;
    QTimer::singleShot(0, this, &ShellQuit::endRecordings);
}

// The stages after a stop count as busy too, so the quit waits for stopping and generatingProxies.
// A completed main recorder is not enough while another recorder still runs.
bool ShellQuit::isRecordingBusy() const {
    switch (s_.screen.state().kind) {
    case recording::RecordingState::Kind::preparing:
    case recording::RecordingState::Kind::recording:
    case recording::RecordingState::Kind::paused:
    case recording::RecordingState::Kind::stopping:
    case recording::RecordingState::Kind::generatingProxies:
        return true;
    case recording::RecordingState::Kind::idle:
    case recording::RecordingState::Kind::completed:
    case recording::RecordingState::Kind::failed:
        break;
    }
    if (s_.screen.isRecording()) return true;
    for (const recording::SimpleRecordingCoordinator* other : s_.others)
        if (other->isRecording()) return true;
    return false;
}

void ShellQuit::endRecordings() {
    switch (s_.screen.state().kind) {
    case recording::RecordingState::Kind::preparing:
        // Nothing recorded yet: the start is given up (the countdown closes, its folder goes).
        s_.screen.cancelRecording();
        break;
    case recording::RecordingState::Kind::recording:
    case recording::RecordingState::Kind::paused:
        if (s_.screen.isRecording()) s_.screen.stopRecording();
        break;
    // A main recording already in stopping or generatingProxies is left to run; the busy check
    // below waits for it.
    default:
        break;
    }
    for (recording::SimpleRecordingCoordinator* other : s_.others)
        if (other->isRecording()) other->stopRecording(); // one already ending goes on ending

    if (!isRecordingBusy()) return finish();
    core::logLine(QStringLiteral("[Quit] Finishing the recording first"));
    // Queued, so the check runs after the recorder has returned from emitting its signal, not in
    // the middle of it.
    following_.push_back(connect(&s_.screen, &RecordingControl::stateChanged, this,
                                 &ShellQuit::proceedWhenDone, Qt::QueuedConnection));
    for (recording::SimpleRecordingCoordinator* other : s_.others)
        following_.push_back(connect(other, &recording::SimpleRecordingCoordinator::isRecordingChanged, this,
                                     &ShellQuit::proceedWhenDone, Qt::QueuedConnection));
    limit_.start();
}

void ShellQuit::proceedWhenDone() {
    if (!finished_ && !isRecordingBusy()) finish();
}

void ShellQuit::finish() {
    if (finished_) return;
    finished_ = true;
    limit_.stop();
    // A queued call may already be posted when its connection is cut; finished_ makes
    // proceedWhenDone() ignore it.
    for (const auto& c : following_)
        disconnect(c);
    following_.clear();
    if (s_.closeWindows) s_.closeWindows();
    core::logLine(QStringLiteral("[Quit] Quitting"));
    if (s_.endEventLoop) s_.endEventLoop();
}

// The keypad flag is masked out before the comparison. Ctrl+Q matches, while Ctrl+Shift+Q keeps
// its Shift bit and does not; a held key's repeats are ignored.
bool ShellQuit::isQuitKey(const QKeyEvent& event) {
    return event.type() == QEvent::KeyPress && !event.isAutoRepeat() && event.key() == Qt::Key_Q &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool ShellQuit::eventFilter(QObject* watched, QEvent* event) {
    // A key press reaches the window first and then its focus widget; the first takes it.
    if (event->type() == QEvent::KeyPress && isQuitKey(*static_cast<QKeyEvent*>(event))) {
        quit();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zavoro::app
