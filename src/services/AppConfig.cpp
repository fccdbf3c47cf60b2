/*
 * Answers each configuration question from a stack of JSON layers, with the build's macros behind
 * them. The constructor fills layers_ once, most important first, and lookup() returns the first
 * usable string it meets, so layer order alone decides who wins. The public getters differ only in
 * their key, in whether an empty text counts, and in their fallback.
 */
#include "services/AppConfig.h"

#include "core/Files.h"
#include "core/JsonCoding.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef ZAVORO_SUPABASE_URL
// Each default applies only when the build defines nothing under that name. A replacement has to
// be a string literal, because QStringLiteral accepts nothing else.
#define ZAVORO_SUPABASE_URL ""
#endif
#ifndef ZAVORO_SUPABASE_KEY
#define ZAVORO_SUPABASE_KEY ""
#endif
#ifndef ZAVORO_WEB_HOST
#define ZAVORO_WEB_HOST ""
#endif
#ifndef ZAVORO_ANALYTICS_URL
#define ZAVORO_ANALYTICS_URL ""
#endif
#ifndef ZAVORO_APP_VERSION
#define ZAVORO_APP_VERSION "1.0.0"
#endif
#ifndef ZAVORO_UPDATE_PUBLIC_KEY
#define ZAVORO_UPDATE_PUBLIC_KEY ""
#endif
#ifndef ZAVORO_BUILD_NUMBER
#define ZAVORO_BUILD_NUMBER "1"
#endif

namespace zavoro::services {

namespace {
// The build's web host gives both the sign-in page and the API base; without one the
// two stay empty rather than pointing at a made-up address.
QString webSiteRoot() {
    const QString host = QStringLiteral(ZAVORO_WEB_HOST);
    // The setting is a bare host: the scheme is put in front here and webSignInURL() appends its
    // path directly.
    return host.isEmpty() ? QString() : QStringLiteral("https://") + host;
}
} // namespace

AppConfig::AppConfig(const QStringList& files) {
    // Walking backwards turns "later file wins" into "first layer wins": install file then user
    // file becomes user, install, build.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (!QFileInfo::exists(*it)) continue;
        auto bytes = core::files::readAll(*it);
        nlohmann::json parsed;
        if (bytes) parsed = core::json::parseDocument<nlohmann::json>(*bytes, false);
        // One bad file costs only its own layer; the others still load.
        if (!bytes || parsed.is_discarded() || !parsed.is_object()) {
            core::logLine(QStringLiteral("A configuration file is not a JSON object and is ignored: ") +
                          QFileInfo(*it).fileName());
            continue;
        }
        layers_.push_back(std::move(parsed));
    }
    // The build's own version and build number come after every file.
    layers_.push_back({{appVersionKey, ZAVORO_APP_VERSION}, {buildNumberKey, ZAVORO_BUILD_NUMBER}});
}

QStringList AppConfig::standardFiles() {
    QStringList files;
    // Qt knows the executable's folder only once an application object exists, so without one the
    // install file is left out.
    if (QCoreApplication::instance())
        files << QCoreApplication::applicationDirPath() + QStringLiteral("/config.json");
    files << QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 QStringLiteral("/Zavoro/config.json");
    return files;
}

QString AppConfig::lookup(const char* key, bool acceptEmpty, const QString& fallback) const {
    for (const auto& layer : layers_) {
        auto it = layer.find(key);
        // A wrong type counts as absent, so a number under an address key in the user's file lets
        // the install file's string through.
        if (it == layer.end() || !it->is_string()) continue;
        const auto& text = it->get_ref<const std::string&>();
        // An empty address also falls to the next layer, while an empty version is an answer and
        // ends the search.
        if (text.empty() && !acceptEmpty) continue;
        return QString::fromStdString(text);
    }
    return fallback;
}

QString AppConfig::supabaseURL() const {
    return lookup(supabaseURLKey, false, QStringLiteral(ZAVORO_SUPABASE_URL));
}
QString AppConfig::supabaseKey() const {
    return lookup(supabaseKeyKey, false, QStringLiteral(ZAVORO_SUPABASE_KEY));
}

QString AppConfig::webSignInURL() const {
    const QString root = webSiteRoot();
    return lookup(webSignInURLKey, false,
                  root.isEmpty() ? QString() : root + QStringLiteral("/signin?app=zavoro"));
}

QString AppConfig::apiBaseURL() const {
    return lookup(apiBaseURLKey, false, webSiteRoot());
}
QString AppConfig::analyticsURL() const {
    return lookup(analyticsURLKey, false, QStringLiteral(ZAVORO_ANALYTICS_URL));
}
QString AppConfig::websiteURL() const {
    QString url = lookup(websiteURLKey, false, webSiteRoot()).trimmed();
    if (!url.startsWith(QLatin1String("https://")) || url.size() <= 8) return {};
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

QString AppConfig::appVersion() const {
    // An empty version in a file wins over the build's, and the search ends at the build's own
    // layer at the latest.
    return lookup(appVersionKey, true, QStringLiteral("1.0.0"));
}
QString AppConfig::buildNumber() const {
    return lookup(buildNumberKey, true, QStringLiteral("1"));
}
QString AppConfig::updatePublicKey() {
    return QStringLiteral(ZAVORO_UPDATE_PUBLIC_KEY);
}

} // namespace zavoro::services
