#pragma once
// The user's preferences: one typed JSON file (~/.config/Zavoro/preferences.json).
//
// Values keep their JSON type (boolean, integer, real, string, array, object), so the
// readers can tell a stored integer from a stored real, as the settings rules need.
// Every change rewrites the file whole and atomically. A file that cannot be read is
// moved aside (never silently replaced) and the defaults are used for that run.
//
// The process shares one instance, `UserDefaults::standard()`, which the application hands
// to the settings store and the others that read and write preferences.

#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <string>

namespace zavoro::core {

class UserDefaults : public QObject {
    Q_OBJECT
public:
    // Opens (or starts) the preferences file at `filePath`.
    explicit UserDefaults(QString filePath, QObject* parent = nullptr);

    // The shared instance, on the file in the user's config folder.
    static UserDefaults& standard();
    // The default location: <XDG config home>/Zavoro/preferences.json.
    static QString defaultFilePath();
    // Points the shared instance at another file (tests use a temporary folder).
    static void resetStandard(const QString& filePath);

    QString filePath() const { return path_; }

    bool contains(const std::string& key) const;
    std::optional<nlohmann::json> value(const std::string& key) const;

    // Typed reads: none when absent or stored with another JSON type. An integer reads as
    // a real too; a real never reads as an integer.
    std::optional<bool> boolValue(const std::string& key) const;
    // The platform's Boolean reading: a stored Boolean as it is, a number when it is not
    // zero, the texts "YES" and "true" in any case; false for anything else and when absent.
    bool boolReading(const std::string& key) const;
    std::optional<long long> integerValue(const std::string& key) const;
    std::optional<double> realValue(const std::string& key) const;
    std::optional<std::string> stringValue(const std::string& key) const;

    void set(const std::string& key, nlohmann::json value);
    void setBool(const std::string& key, bool v) { set(key, v); }
    void setInteger(const std::string& key, long long v) { set(key, v); }
    void setReal(const std::string& key, double v);
    void setString(const std::string& key, const std::string& v) { set(key, v); }
    void remove(const std::string& key);

    // Where an unreadable file was moved on opening, if that happened.
    std::optional<QString> setAsideFile() const { return setAside_; }
    // The last write failure, if the most recent write failed.
    std::optional<QString> lastWriteError() const;

signals:
    void valueChanged(const QString& key);

private:
    void load();
    void persistLocked();

    QString path_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    std::optional<QString> setAside_;
    std::optional<QString> writeError_;
};

} // namespace zavoro::core
