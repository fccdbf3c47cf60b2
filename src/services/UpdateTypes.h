#pragma once
// The records of the self-updater: one feed entry (UpdateInfo), where the updater stands
// (UpdateState), its errors, and the version comparison.

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace zavoro::services {

// One entry of the update feed ("version.json"). The feed is signed as a whole, so the
// archive's SHA-256 and size that it names can be trusted once its signature holds.
struct UpdateInfo {
    QString version;                     // "version"
    std::optional<QString> build;        // "build", kept, not consulted
    QString downloadUrl;                 // "download_url"
    std::optional<QString> releaseNotes; // "release_notes"
    std::optional<QString> minOsVersion; // "min_os_version", kept, not consulted
    std::optional<QString> publishedAt;  // "published_at", kept as text
    QString sha256;                      // "sha256": the archive's digest, 64 lower-case hex digits
    qint64 size = 0;                     // "size": the archive's length in bytes

    bool operator==(const UpdateInfo&) const = default;
};

// Reads a feed entry: required strings must be present and strings, optional ones missing,
// null or strings; other keys are ignored. Throws core::json::DecodeError naming the member.
UpdateInfo updateInfoFromJson(const nlohmann::json& j);

struct UpdateState {
    enum class Kind { available, downloading, readyToInstall, error, idle, checking, upToDate };

    Kind kind = Kind::idle;
    UpdateInfo info;     // available
    double progress = 0; // downloading, 0.0 to 1.0
    QString archivePath; // readyToInstall
    QString message;     // error

    static UpdateState idle() { return {}; }
    static UpdateState checking() { return {Kind::checking}; }
    static UpdateState upToDate() { return {Kind::upToDate}; }
    static UpdateState available(UpdateInfo info) { return {Kind::available, std::move(info)}; }
    static UpdateState downloading(double progress) { return {Kind::downloading, {}, progress}; }
    static UpdateState readyToInstall(QString path) { return {Kind::readyToInstall, {}, 0, std::move(path)}; }
    static UpdateState error(QString message) { return {Kind::error, {}, 0, {}, std::move(message)}; }

    // Same case and, for `available`, the same version (nothing else of the entry); for the
    // others the same payload.
    bool operator==(const UpdateState& other) const;
};

// The recording bar's help text for its update button in this state.
QString updateButtonHelp(const UpdateState& state);

enum class UpdateError {
    invalidURL,
    serverError,
    downloadFailed,
    installationFailed,
    unsignedFeed,   // the feed's signature is missing or wrong
    archiveChanged, // the archive is not the one the signed feed names
    notNewer,       // the update would not move the version forward
};
QString description(UpdateError error);

// Whether `candidate` is a newer version than `current`: both are split at ".", and the
// pieces that read whole as signed 64-bit integers are compared in order, a missing piece
// counting as 0 ("1.10" > "1.9"; "1.2" == "1.2.0"; "2.0-beta" reads as 2).
bool isNewerVersion(const QString& candidate, const QString& current);

} // namespace zavoro::services
