/*
 * Applies and undoes desktop settings on a one-thread pool, with a JSON marker file as the way
 * back. The hide and restore calls test and flip isHiding_ at once, then enqueue() passes the slow
 * reading and writing to the worker and posts the caller's callback back. hideOnWorker() saves the
 * found values before it turns a switch, and restoreOnWorker() takes its work from that file
 * alone. restoreNow() is the exception: it waits for the worker and restores in the calling
 * thread.
 */
#include "recording/SystemElementsService.h"

#include "core/Files.h"
#include "core/Log.h"
#include "platform/desktop/DesktopSettings.h"
#include "services/AppSettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <vector>

namespace zavoro::recording {

namespace {

struct Switch {
    const char* schema;
    const char* key;
    const char* hiddenValue;
};

// The dock of GNOME's dock extension, and the icons of its desktop-icons extension (and of
// older desktops that draw the icons themselves).
constexpr Switch kDockSwitches[] = {
    {"org.gnome.shell.extensions.dash-to-dock", "dock-fixed", "false"},
    {"org.gnome.shell.extensions.dash-to-dock", "autohide", "true"},
};
constexpr Switch kDesktopIconSwitches[] = {
    {"org.gnome.shell.extensions.ding", "show-home", "false"},
    {"org.gnome.shell.extensions.ding", "show-trash", "false"},
    {"org.gnome.shell.extensions.ding", "show-volumes", "false"},
    {"org.gnome.desktop.background", "show-desktop-icons", "false"},
};

struct Found {
    QString schema, key, value;
};

QByteArray encodeMarker(const std::vector<Found>& found) {
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (const Found& f : found)
        values.push_back({{"schema", f.schema.toStdString()},
                          {"key", f.key.toStdString()},
                          {"value", f.value.toStdString()}});
    return QByteArray::fromStdString(nlohmann::ordered_json{{"values", values}}.dump(2));
}

std::vector<Found> decodeMarker(const QByteArray& text) {
    std::vector<Found> found;
    // With exceptions turned off, broken text gives a discarded value, which is no object, so the
    // list comes back empty.
    const auto doc = nlohmann::json::parse(text.toStdString(), nullptr, false);
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_array()) return found;
    for (const auto& v : doc["values"]) {
        // A missing member reads as null and fails the string test; such an entry is skipped and
        // the others still count.
        if (!v.is_object() || !v.value("schema", nlohmann::json()).is_string() ||
            !v.value("key", nlohmann::json()).is_string() || !v.value("value", nlohmann::json()).is_string())
            continue;
        found.push_back({QString::fromStdString(v["schema"].get<std::string>()),
                         QString::fromStdString(v["key"].get<std::string>()),
                         QString::fromStdString(v["value"].get<std::string>())});
    }
    return found;
}

// Worker side: reads the switches, records them, then turns them.
void hideOnWorker(platform::desktop::DesktopSettings& desktop, const QString& markerPath, bool dock,
                  bool icons) {
    std::vector<const Switch*> wanted;
    if (dock)
        for (const Switch& s : kDockSwitches)
            wanted.push_back(&s);
    if (icons)
        for (const Switch& s : kDesktopIconSwitches)
            wanted.push_back(&s);
    if (wanted.empty()) return;
    std::vector<Found> found;
    std::vector<const Switch*> present;
    for (const Switch* s : wanted) {
        const QString schema = QString::fromLatin1(s->schema), key = QString::fromLatin1(s->key);
        // A switch that cannot be read is left out of both lists, so nothing is turned whose
        // former value is unknown. With only the dock extension present, both hold two entries
        // even if the icons were wanted too.
        if (auto value = desktop.read(schema, key)) {
            found.push_back({schema, key, *value});
            present.push_back(s);
        }
    }
    if (found.empty()) {
        core::logLine(
            QStringLiteral("[SystemElements] This desktop offers no switch to hide the dock or the icons"));
        return;
    }
    QDir().mkpath(QFileInfo(markerPath).absolutePath());
    // If the marker cannot be written, no switch is turned, as nothing would tell a later run what
    // to restore. The write replaces a marker still there, so restoreLeftovers() has to be called
    // before the first hide; otherwise values already hidden would be recorded as the ones to
    // bring back.
    if (auto written = core::files::writeAtomically(markerPath, encodeMarker(found)); !written) {
        core::logLine(QStringLiteral("[SystemElements] Desktop left as it is: ") + written.error());
        return;
    }
    for (const Switch* s : present)
        desktop.write(QString::fromLatin1(s->schema), QString::fromLatin1(s->key),
                      QString::fromLatin1(s->hiddenValue));
}

// Worker side: writes back what the marker recorded and removes it.
void restoreOnWorker(platform::desktop::DesktopSettings& desktop, const QString& markerPath) {
    // No marker means nothing to undo, so a restore can be repeated, as when the application quits
    // after a normal one.
    if (!QFileInfo::exists(markerPath)) return;
    auto text = core::files::readAll(markerPath);
    if (text)
        for (const Found& f : decodeMarker(*text))
            if (!desktop.write(f.schema, f.key, f.value))
                core::logLine(QStringLiteral("[SystemElements] Could not restore ") + f.schema +
                              QLatin1Char(' ') + f.key);
    QFile::remove(markerPath);
}

} // namespace

SystemElementsService::SystemElementsService(services::AppSettingsStore& settings,
                                             platform::desktop::DesktopSettings& desktop, QString markerPath,
                                             QObject* parent)
    : QObject(parent), settings_(settings), desktop_(desktop), markerPath_(std::move(markerPath)) {
    worker_.setMaxThreadCount(1);
    // Quitting puts the desktop back too.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SystemElementsService::restoreNow);
}

SystemElementsService::~SystemElementsService() {
    // Queued work reaches desktop_ and markerPath_ through a plain this, so it has to end before
    // the members go.
    worker_.waitForDone();
}

SystemElementsService::Switches
SystemElementsService::availableSwitches(platform::desktop::DesktopSettings& desktop) {
    const auto any = [&desktop](const auto& switches) {
        for (const Switch& s : switches)
            if (desktop.read(QString::fromLatin1(s.schema), QString::fromLatin1(s.key))) return true;
        return false;
    };
    return {any(kDockSwitches), any(kDesktopIconSwitches)};
}

QString SystemElementsService::defaultMarkerPath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Zavoro/desktop-restore.json");
}

// The callback is posted as a queued call, so it runs from the event loop of this object's thread
// once the work is done. If the service is gone by then, it is dropped.
void SystemElementsService::enqueue(std::function<void()> work, std::function<void()> done) {
    QPointer<SystemElementsService> self(this);
    worker_.start([self, work = std::move(work), done = std::move(done)] {
        work();
        if (!done) return;
        if (self)
            QMetaObject::invokeMethod(
                self, [done] { done(); }, Qt::QueuedConnection);
    });
}

void SystemElementsService::hideElements(std::function<void()> done) {
    if (isHiding_) {
        if (done) done();
        return;
    }
    isHiding_ = true;
    // Read here rather than on the worker, so the task keeps the preferences as they were at the
    // call.
    const bool dock = settings_.hideDock(), icons = settings_.hideDesktopIcons();
    enqueue([this, dock, icons] { hideOnWorker(desktop_, markerPath_, dock, icons); }, std::move(done));
}

void SystemElementsService::restoreElements(std::function<void()> done) {
    if (!isHiding_) {
        if (done) done();
        return;
    }
    // Falls before the worker has restored anything. A hide asked for right away is queued behind
    // the restore and so reads the restored values.
    isHiding_ = false;
    enqueue([this] { restoreOnWorker(desktop_, markerPath_); }, std::move(done));
}

void SystemElementsService::restoreLeftovers(std::function<void()> done) {
    // While hiding, the marker belongs to the present hide and must stay for its restore.
    if (isHiding_) {
        if (done) done();
        return;
    }
    enqueue([this] { restoreOnWorker(desktop_, markerPath_); }, std::move(done));
}

void SystemElementsService::restoreNow() {
    // A hide still queued could write its marker after the restore had looked for one, so the
    // worker is emptied first. isHiding_ is not asked; the marker decides.
    worker_.waitForDone();
    isHiding_ = false;
    restoreOnWorker(desktop_, markerPath_);
}

} // namespace zavoro::recording
