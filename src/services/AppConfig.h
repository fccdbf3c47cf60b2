#pragma once
// The values that differ between builds and deployments: the hosted backend's address and
// publishable key, the web sign-in page, the web API base, the analytics collector, and
// the application's version and build number.
//
// Each value comes from a configuration file when one holds a usable value under its key,
// and otherwise from the build (CMake cache settings, see src/services/CMakeLists.txt).
// The files are JSON objects, read once when the AppConfig is made:
//   <install folder>/config.json            (beside the executable, for a deployment)
//   <XDG config home>/Zavoro/config.json    (the user's own, which wins over the first)
// Addresses and keys are accepted when they are non-empty strings and returned exactly as
// stored; the version and build number accept any string, the empty one included.
//
// The application makes one AppConfig and hands it to the sign-in service, the updater,
// the analytics sink and the web views.

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <vector>

namespace zavoro::services {

class AppConfig {
public:
    // Keys of the configuration file.
    static constexpr const char* supabaseURLKey = "SUPABASE_URL";
    static constexpr const char* supabaseKeyKey = "SUPABASE_KEY";
    static constexpr const char* webSignInURLKey = "WEB_SIGNIN_URL";
    static constexpr const char* apiBaseURLKey = "API_BASE_URL";
    static constexpr const char* analyticsURLKey = "ANALYTICS_URL";
    static constexpr const char* websiteURLKey = "WEBSITE_URL";
    static constexpr const char* appVersionKey = "CFBundleShortVersionString";
    static constexpr const char* buildNumberKey = "CFBundleVersion";

    // Reads `files` in order; a later file wins over an earlier one, key by key. A missing
    // file is skipped; one that is not a JSON object is skipped with a log line.
    explicit AppConfig(const QStringList& files);
    // The install folder's file, then the user's.
    static QStringList standardFiles();
    static AppConfig fromStandardFiles() { return AppConfig(standardFiles()); }

    QString supabaseURL() const;
    QString supabaseKey() const;
    QString webSignInURL() const;
    QString apiBaseURL() const;
    // Where usage events are sent; empty (the default) means nowhere.
    QString analyticsURL() const;
    // The product's web site that the About page links into: "WEBSITE_URL", else the site the
    // sign-in page is on; only an https address, without a trailing "/" (empty: no links).
    QString websiteURL() const;
    QString appVersion() const;
    QString buildNumber() const;
    // The publisher's Ed25519 public key (Base64) that signs the update feed. It comes from
    // the build alone: no configuration file can change whom the updater trusts.
    static QString updatePublicKey();

private:
    QString lookup(const char* key, bool acceptEmpty, const QString& fallback) const;

    std::vector<nlohmann::json> layers_; // the most important first
};

} // namespace zavoro::services
