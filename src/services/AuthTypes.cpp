/*
 * Converts users and sessions between JSON and their structs, for backend answers and stored
 * sessions alike, and reads the expiry out of an access token. Parsing is strict about what a
 * session cannot do without and lenient about most of the rest. Expiry times are absolute seconds,
 * so a stored session keeps its meaning however late it is read.
 */
#include "services/AuthTypes.h"

#include "core/JsonCoding.h"

#include <QByteArray>
#include <QStringList>

namespace zavoro::services {

// Only the id is required. A user_metadata that is not an object fails the whole parse, whereas
// app_metadata or created_at of the wrong type is dropped and the field keeps its default.
AuthUser userFromJson(const nlohmann::json& j) {
    AuthUser user;
    user.id = core::json::asQString(core::json::required(j, "id"), "id");
    if (const auto* email = core::json::optional(j, "email"))
        user.email = core::json::asQString(*email, "email");
    if (const auto* meta = core::json::optional(j, "user_metadata")) {
        if (!meta->is_object()) core::json::fail("user_metadata", "expected an object");
        user.userMetadata = *meta;
    }
    if (const auto* meta = core::json::optional(j, "app_metadata"); meta && meta->is_object())
        user.appMetadata = *meta;
    if (const auto* created = core::json::optional(j, "created_at"); created && created->is_string())
        user.createdAt = QString::fromStdString(created->get<std::string>());
    return user;
}

nlohmann::json toJson(const AuthUser& user) {
    nlohmann::json j = {{"id", user.id.toStdString()},
                        {"email", user.email.toStdString()},
                        {"user_metadata", user.userMetadata},
                        {"app_metadata", user.appMetadata}};
    if (!user.createdAt.isEmpty()) j["created_at"] = user.createdAt.toStdString();
    return j;
}

AuthSession sessionFromJson(const nlohmann::json& j, double now) {
    AuthSession s;
    s.accessToken = core::json::asQString(core::json::required(j, "access_token"), "access_token");
    s.refreshToken = core::json::asQString(core::json::required(j, "refresh_token"), "refresh_token");
    // An absolute expires_at wins; otherwise the lifetime is added to now, so expires_in 3600 at
    // 1000 gives 4600. With neither, the parse fails.
    if (const auto* at = core::json::optional(j, "expires_at"))
        s.expiresAt = core::json::asDouble(*at, "expires_at");
    else
        s.expiresAt = now + core::json::asDouble(core::json::required(j, "expires_in"), "expires_in");
    s.user = userFromJson(core::json::required(j, "user"));
    return s;
}

nlohmann::json toJson(const AuthSession& session) {
    return {{"access_token", session.accessToken.toStdString()},
            {"refresh_token", session.refreshToken.toStdString()},
            {"expires_at", core::json::finiteOr(session.expiresAt, 0)},
            {"user", toJson(session.user)}};
}

// Gives the "exp" claim of a three-part token in seconds, or nothing when the token has another
// shape; it does not check the signature.
std::optional<double> tokenExpiry(const QString& accessToken) {
    const QStringList parts = accessToken.split(QLatin1Char('.'));
    if (parts.size() != 3) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (!decoded) return std::nullopt;
    const QByteArray& payload = *decoded;
    // With exceptions turned off, bad JSON yields a discarded value, which the object test below
    // turns away as well.
    const auto claims = nlohmann::json::parse(payload.begin(), payload.end(), nullptr, false);
    if (!claims.is_object()) return std::nullopt;
    auto it = claims.find("exp");
    if (it == claims.end() || !it->is_number()) return std::nullopt;
    return it->template get<double>();
}

} // namespace zavoro::services
