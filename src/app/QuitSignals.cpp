/*
 * Carries process signals into the Qt event loop through a non-blocking pipe. The constructor
 * makes the pipe, watches its read end and only then installs writeSignal, which sends the
 * signal's number as one byte; readPipe emits received() for the bytes it finds. The pipe ends are
 * globals because a signal handler gets no object pointer, and a non-negative read end means that
 * an instance already serves the process.
 */
#include "app/QuitSignals.h"

#include "core/Log.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zavoro::app {

namespace {
constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
int pipeEnds[2] = {-1, -1};

void writeSignal(int signalNumber) {
    // write() may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const char byte = char(signalNumber);
    // The pipe does not block: when it is full, quitting is under way already.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}
} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    // A second instance leaves notifier_ null, so its destructor touches neither the handlers nor
    // the pipe.
    if (pipeEnds[0] >= 0) {
        core::logLine(QStringLiteral("[Quit] The quit signals are handled already"));
        return;
    }
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        core::logLine(QStringLiteral("[Quit] No pipe for the quit signals: ") +
                      QString::fromLocal8Bit(strerror(errno)));
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &action, &previous_[i]);
}

QuitSignals::~QuitSignals() {
    if (!notifier_) return;
    // The earlier handlers go back first: a signal that arrives once the pipe is closed must not
    // reach writeSignal.
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &previous_[i], nullptr);
    delete notifier_;
    notifier_ = nullptr;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

QString QuitSignals::nameOf(int signalNumber) {
    switch (signalNumber) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(signalNumber);
    }
}

void QuitSignals::readPipe() {
    char bytes[16];
    ssize_t count = 0;
    // Drains the pipe until read() finds it empty and, as it does not block, returns -1.
    while ((count = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            emit received(int(static_cast<unsigned char>(bytes[i])));
}

} // namespace zavoro::app
