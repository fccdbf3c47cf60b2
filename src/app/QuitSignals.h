#pragma once
// SIGTERM (what logging out of the desktop sends), SIGINT and SIGHUP turned into a Qt signal on
// the GUI thread, so that they end the program the way "Quit App" does instead of at once. The
// handler only writes the signal's number into a pipe (all a handler may safely do); a socket
// notifier reads it on the GUI thread. One instance per process; the signals' earlier handlers
// come back when it goes.

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace zavoro::app {

class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // Whether the handlers are in place (a pipe could be made).
    bool isInstalled() const { return notifier_ != nullptr; }

    // "SIGTERM", "SIGINT", "SIGHUP".
    static QString nameOf(int signalNumber);

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[3] = {};
};

} // namespace zavoro::app
