/*
 * Turns the feed's JSON into an UpdateInfo, compares updater states, supplies the texts shown for
 * states and errors, and decides whether one version string is newer than another. Parsing either
 * returns a complete entry or throws at the first member that does not fit, so no half-filled
 * entry reaches the caller. The functions keep no state between calls.
 */
#include "services/UpdateTypes.h"

#include "core/JsonCoding.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace zavoro::services {

namespace {

std::optional<QString> optionalString(const nlohmann::json& j, const char* key) {
    const auto* v = core::json::optional(j, key);
    return v ? std::optional<QString>(core::json::asQString(*v, key)) : std::nullopt;
}

// Reads "1.10.2" as {1, 10, 2}. A piece that is not a whole number is dropped rather than counted
// as 0, so the numbers after it move up: "1.x.3" gives {1, 3}. Text without a number gives an
// empty list.
std::vector<qint64> versionNumbers(const QString& text) {
    std::vector<qint64> numbers;
    for (const QString& piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        const qsizetype digitsFrom =
            piece.startsWith(QLatin1Char('+')) || piece.startsWith(QLatin1Char('-')) ? 1 : 0;
        // A lone sign has no digits, and the loop below would let it through as digits only.
        if (piece.size() == digitsFrom) continue;
        bool digitsOnly = true;
        for (qsizetype i = digitsFrom; i < piece.size(); ++i)
            digitsOnly = digitsOnly && piece[i] >= QLatin1Char('0') && piece[i] <= QLatin1Char('9');
        bool ok = false;
        // The digit test is needed beside ok because toLongLong also accepts surrounding spaces;
        // ok in turn catches numbers too large for 64 bits.
        const qint64 n = piece.mid(piece.startsWith(QLatin1Char('+')) ? 1 : 0).toLongLong(&ok);
        if (digitsOnly && ok) numbers.push_back(n);
    }
    return numbers;
}

} // namespace

UpdateInfo updateInfoFromJson(const nlohmann::json& j) {
    if (!j.is_object()) core::json::fail("version.json", "expected an object");
    UpdateInfo info;
    info.version = core::json::asQString(core::json::required(j, "version"), "version");
    info.build = optionalString(j, "build");
    info.downloadUrl = core::json::asQString(core::json::required(j, "download_url"), "download_url");
    info.releaseNotes = optionalString(j, "release_notes");
    info.minOsVersion = optionalString(j, "min_os_version");
    info.publishedAt = optionalString(j, "published_at");
    // Lower-cased before the test below, so a feed with upper-case digits is accepted and the
    // stored digest has a single form.
    info.sha256 = core::json::asQString(core::json::required(j, "sha256"), "sha256").toLower();
    const bool hex = std::all_of(info.sha256.begin(), info.sha256.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
    // The length test also covers an empty string, for which all_of is true.
    if (info.sha256.size() != 64 || !hex) core::json::fail("sha256", "expected 64 hexadecimal digits");
    info.size = core::json::asInt64(core::json::required(j, "size"), "size");
    if (info.size <= 0) core::json::fail("size", "expected a positive size");
    return info;
}

// Only the payload that belongs to the kind is compared, so leftovers in other fields do not
// matter. Two available states with the same version but different release notes are equal.
bool UpdateState::operator==(const UpdateState& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
    case Kind::available:
        return info.version == other.info.version;
    case Kind::downloading:
        return progress == other.progress;
    case Kind::readyToInstall:
        return archivePath == other.archivePath;
    case Kind::error:
        return message == other.message;
    default:
        return true;
    }
}

QString updateButtonHelp(const UpdateState& state) {
    switch (state.kind) {
    case UpdateState::Kind::available:
        return QStringLiteral("Update available - Click to download");
    case UpdateState::Kind::downloading:
        return QStringLiteral("Downloading update...");
    case UpdateState::Kind::readyToInstall:
        return QStringLiteral("Installing update...");
    default:
        return QStringLiteral("Check for updates");
    }
}

QString description(UpdateError error) {
    switch (error) {
    case UpdateError::invalidURL:
        return QStringLiteral("Invalid update URL");
    case UpdateError::serverError:
        return QStringLiteral("Could not connect to update server");
    case UpdateError::downloadFailed:
        return QStringLiteral("Failed to download update");
    case UpdateError::installationFailed:
        return QStringLiteral("Failed to install update");
    case UpdateError::unsignedFeed:
        return QStringLiteral("The update information is not signed by Zavoro's publisher");
    case UpdateError::archiveChanged:
        return QStringLiteral("The downloaded update is not the one its signed description names");
    case UpdateError::notNewer:
        return QStringLiteral("The update is not newer than the installed version");
    }
    // Reached only by a value outside the enumeration, since every enumerator returns above.
    return {};
}

bool isNewerVersion(const QString& candidate, const QString& current) {
    const std::vector<qint64> a = versionNumbers(candidate), b = versionNumbers(current);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        // The shorter list is padded with zeros: "1.2" against "1.2.1" compares 0 with 1 in the
        // third place and is not newer.
        const qint64 x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

} // namespace zavoro::services
