#pragma once
// A private folder for one test, and the XDG homes pointed into it.

#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace zavoro::test {

// Makes a fresh temporary folder and points XDG_CONFIG_HOME, XDG_DATA_HOME and
// XDG_CACHE_HOME into it for the lifetime of the object (restoring them afterwards).
class ScopedXdgHome {
public:
    ScopedXdgHome();
    ~ScopedXdgHome();
    ScopedXdgHome(const ScopedXdgHome&) = delete;
    ScopedXdgHome& operator=(const ScopedXdgHome&) = delete;

    QString path() const { return dir_.path(); }
    QString configHome() const { return dir_.path() + QStringLiteral("/config"); }
    QString dataHome() const { return dir_.path() + QStringLiteral("/data"); }

private:
    QTemporaryDir dir_;
    QByteArray oldConfig_, oldData_, oldCache_;
};

// Spins the Qt event loop until `done` holds or `timeoutMs` passes; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Keeps the Qt event loop running for `ms` with nothing to wait for: where a test shows that
// something does not happen (no further change, no late reply) within that time.
void letEventsRunFor(int ms);

} // namespace zavoro::test
