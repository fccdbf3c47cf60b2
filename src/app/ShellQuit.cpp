#include "app/ShellQuit.h"

#include "app/RecordingControl.h"
#include "core/Log.h"
#include "recording/SimpleRecordingCoordinator.h"

namespace zavoro {

ShellQuit::ShellQuit(Steps steps, QObject* parent) : QObject(parent), s_(std::move(steps)) {
    limit_.setSingleShot(true);
    limit_.setInterval(finishLimitMs);
    connect(&limit_, &QTimer::timeout, this, [this] {
        logLine(QStringLiteral(
            "[Quit] A recording did not finish in time; the next start puts back what it left"));
        finish();
    });
}

void ShellQuit::quit() {
    if (quitting_) return;
    quitting_ = true;
    QTimer::singleShot(0, this, &ShellQuit::endRecordings);
}

bool ShellQuit::isRecordingBusy() const {
    switch (s_.screen.state().kind) {
    case RecordingState::Kind::preparing:
    case RecordingState::Kind::recording:
    case RecordingState::Kind::paused:
    case RecordingState::Kind::stopping:
    case RecordingState::Kind::generatingProxies:
        return true;
    case RecordingState::Kind::idle:
    case RecordingState::Kind::completed:
    case RecordingState::Kind::failed:
        break;
    }
    if (s_.screen.isRecording()) return true;
    for (const SimpleRecordingCoordinator* other : s_.others)
        if (other->isRecording()) return true;
    return false;
}

void ShellQuit::endRecordings() {
    switch (s_.screen.state().kind) {
    case RecordingState::Kind::preparing:
        // Nothing recorded yet: the start is given up (the countdown closes, its folder goes).
        s_.screen.cancelRecording();
        break;
    case RecordingState::Kind::recording:
    case RecordingState::Kind::paused:
        if (s_.screen.isRecording()) s_.screen.stopRecording();
        break;
    default:
        break;
    }
    for (SimpleRecordingCoordinator* other : s_.others)
        if (other->isRecording()) other->stopRecording(); // one already ending goes on ending

    if (!isRecordingBusy()) return finish();
    logLine(QStringLiteral("[Quit] Finishing the recording first"));
    following_.push_back(connect(&s_.screen, &RecordingControl::stateChanged, this,
                                 &ShellQuit::proceedWhenDone, Qt::QueuedConnection));
    for (SimpleRecordingCoordinator* other : s_.others)
        following_.push_back(connect(other, &SimpleRecordingCoordinator::isRecordingChanged, this,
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
    for (const auto& c : following_)
        disconnect(c);
    following_.clear();
    if (s_.closeWindows) s_.closeWindows();
    logLine(QStringLiteral("[Quit] Quitting"));
    if (s_.endEventLoop) s_.endEventLoop();
}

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

} // namespace zavoro
