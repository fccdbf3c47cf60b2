/*
 * Keeps the preferences as one JSON object in memory, loaded once by the constructor and written
 * back whole on each change. Typed readers go through value(), which copies under the mutex, and
 * then check the stored JSON type. Typed setters go through set(), which stores and persists under
 * the same mutex and emits valueChanged after releasing it. A second, separate mutex guards the
 * slot of the shared instance.
 */
#include "core/UserDefaults.h"

#include "core/Files.h"
#include "core/JsonCoding.h"
#include "core/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>
#include <memory>

namespace zavoro::core {

namespace {
std::unique_ptr<UserDefaults>& standardSlot() {
    static std::unique_ptr<UserDefaults> slot;
    return slot;
}
std::mutex& standardMutex() {
    static std::mutex m;
    return m;
}
} // namespace

UserDefaults::UserDefaults(QString filePath, QObject* parent) : QObject(parent), path_(std::move(filePath)) {
    load();
}

QString UserDefaults::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Zavoro/preferences.json");
}

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(standardMutex());
    auto& slot = standardSlot();
    if (!slot) slot = std::make_unique<UserDefaults>(defaultFilePath());
    return *slot;
}

// Replacing the slot destroys the previous instance, so references obtained from standard() before
// this call must no longer be used.
void UserDefaults::resetStandard(const QString& filePath) {
    std::lock_guard lock(standardMutex());
    standardSlot() = std::make_unique<UserDefaults>(filePath);
}

// Runs from the constructor, before another thread can hold the object, so it takes no lock. A
// missing file is a normal first start: values_ stays an empty object and nothing is set aside.
void UserDefaults::load() {
    files::removeStaleTemporaryFiles(QFileInfo(path_).absolutePath());
    if (!QFileInfo::exists(path_)) return;
    auto bytes = files::readAll(path_);
    bool ok = false;
    if (bytes) {
        auto parsed = json::parseDocument<nlohmann::json>(*bytes, false);
        // Valid JSON that is not an object, such as an array, counts as unreadable too, because
        // lookups by key need an object.
        if (!parsed.is_discarded() && parsed.is_object()) {
            values_ = std::move(parsed);
            ok = true;
        }
    }
    if (ok) return;
    // Keep the damaged file for the user; start from the defaults.
    if (auto aside = files::keepUnreadableAside(path_)) setAside_ = *aside;
    logLine(QStringLiteral(
        "Preferences could not be read; the defaults are used and the old file was kept aside"));
}

bool UserDefaults::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

// Returns a copy, so the result stays valid after the lock is released and another thread changes
// the key.
std::optional<nlohmann::json> UserDefaults::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

std::optional<bool> UserDefaults::boolValue(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

bool UserDefaults::boolReading(const std::string& key) const {
    const auto v = value(key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    // Integers are tested in their own signedness, so a large unsigned value is not narrowed
    // before the comparison with zero.
    if (v->is_number_integer())
        return v->is_number_unsigned() ? v->get<unsigned long long>() != 0 : v->get<long long>() != 0;
    if (v->is_number()) return v->get<double>() != 0.0;
    if (v->is_string()) {
        const QString text = QString::fromStdString(v->get<std::string>());
        return text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 ||
               text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

std::optional<long long> UserDefaults::integerValue(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_number_integer()) return std::nullopt;
    // 9223372036854775808 is stored as unsigned and would turn negative as long long, so it reads
    // as none.
    if (v->is_number_unsigned() && v->get<unsigned long long>() > 9223372036854775807ULL) return std::nullopt;
    return v->get<long long>();
}

std::optional<double> UserDefaults::realValue(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<std::string> UserDefaults::stringValue(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

void UserDefaults::setReal(const std::string& key, double v) {
    // JSON has no NaN or infinity; such a value is not stored.
    if (!std::isfinite(v)) return;
    set(key, nlohmann::json(v));
}

void UserDefaults::set(const std::string& key, nlohmann::json v) {
    {
        // The inner block ends the lock before the signal: a directly connected slot may read this
        // object again, and the mutex is not recursive. The signal is emitted even when the value
        // is unchanged or the write failed.
        std::lock_guard lock(mutex_);
        values_[key] = std::move(v);
        persistLocked();
    }
    emit valueChanged(QString::fromStdString(key));
}

void UserDefaults::remove(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        // Removing an absent key neither rewrites the file nor emits the signal.
        if (values_.erase(key) == 0) return;
        persistLocked();
    }
    emit valueChanged(QString::fromStdString(key));
}

std::optional<QString> UserDefaults::lastWriteError() const {
    std::lock_guard lock(mutex_);
    return writeError_;
}

// The caller must hold mutex_, since this reads values_ and changes writeError_. After a failed
// write the new value stays in memory, and the next successful write saves it and clears the
// error.
void UserDefaults::persistLocked() {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const std::string text = values_.dump(2);
    auto written = files::writeAtomically(path_, QByteArray::fromStdString(text));
    if (written) {
        writeError_.reset();
    } else {
        writeError_ = written.error();
        logLine(QStringLiteral("Failed to save preferences: ") + written.error());
    }
}

} // namespace zavoro::core
