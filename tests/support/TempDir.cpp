/*
 * Points the process's XDG variables into a temporary folder until destruction, and polls
 * conditions while Qt events keep running.
 */
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

namespace zavoro::test {

ScopedXdgHome::ScopedXdgHome()
    : oldConfig_(qgetenv("XDG_CONFIG_HOME")), oldData_(qgetenv("XDG_DATA_HOME")),
      oldCache_(qgetenv("XDG_CACHE_HOME")) {
    QDir().mkpath(configHome());
    QDir().mkpath(dataHome());
    QDir().mkpath(dir_.path() + QStringLiteral("/cache"));
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("XDG_CACHE_HOME", (dir_.path() + QStringLiteral("/cache")).toUtf8());
}

ScopedXdgHome::~ScopedXdgHome() {
    auto restore = [](const char* name, const QByteArray& old) {
        // qgetenv gives an empty array for an unset variable, so an empty old value means removing
        // it again.
        if (old.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, old);
    };
    restore("XDG_CONFIG_HOME", oldConfig_);
    restore("XDG_DATA_HOME", oldData_);
    restore("XDG_CACHE_HOME", oldCache_);
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // Reached only after done() has failed, so even a timeout of 0 tests the condition once.
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void letEventsRunFor(int ms) {
    // This condition never holds, so the wait always ends by timeout and its false result means
    // nothing.
    waitUntil([] { return false; }, ms);
}

} // namespace zavoro::test
