#pragma once
// Ending the program, one way however it is asked for ("Quit App" in the tray menu, Ctrl+Q in
// any window of ours, the workspace sidebar's Quit, SIGTERM, SIGINT or SIGHUP):
//   1. a screen recording still counting down is cancelled; a running recording of any kind
//      (screen, camera-only, device) is stopped and finished as a stop would finish it;
//   2. once none runs (at most finishLimitMs; a recording that takes longer is left to the
//      next start, which puts back what an interrupted run left), the windows close: every
//      open editor writes its pending save and cancels a running export, waiting for both;
//   3. the event loop ends.
// A second request while one is under way joins it. Everything runs on the GUI thread, each
// step on a later turn, so a request from inside a window that step 2 closes is safe.

#include <QKeyEvent>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

namespace zavoro::recording {
class SimpleRecordingCoordinator;
} // namespace zavoro::recording

namespace zavoro::app {

class RecordingControl;

class ShellQuit : public QObject {
    Q_OBJECT
public:
    static constexpr int finishLimitMs = 60000;

    struct Steps {
        RecordingControl& screen;
        std::vector<recording::SimpleRecordingCoordinator*> others;
        std::function<void()> closeWindows;
        std::function<void()> endEventLoop;
    };
    explicit ShellQuit(Steps steps, QObject* parent = nullptr);

    void quit();
    bool isQuitting() const { return quitting_; }
    // Whether a recording of any kind runs, starts or is being finished.
    bool isRecordingBusy() const;

    // Ctrl+Q (not auto-repeated): whether this key press asks to quit.
    static bool isQuitKey(const QKeyEvent& event);

protected:
    // Installed on the application: Ctrl+Q in any of its windows quits.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endRecordings();
    void proceedWhenDone();
    void finish();

    Steps s_;
    QTimer limit_;
    std::vector<QMetaObject::Connection> following_;
    bool quitting_ = false;
    bool finished_ = false;
};

} // namespace zavoro::app
