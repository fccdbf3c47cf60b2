#pragma once
// The records of a sign-in against the hosted backend: the user, the session and the
// sign-in state changes, with their JSON forms (the backend's, which is also how the
// session is kept in the keyring).

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace zavoro::services {

struct AuthUser {
    QString id;
    QString email;
    nlohmann::json userMetadata = nlohmann::json::object(); // names to JSON values
    nlohmann::json appMetadata = nlohmann::json::object();  // the backend's own: "provider", ...
    QString createdAt; // ISO 8601 as the backend gives it; empty when it gave none

    bool operator==(const AuthUser&) const = default;
};

struct AuthSession {
    QString accessToken;
    QString refreshToken;
    double expiresAt = 0; // seconds since 1970
    AuthUser user;

    bool operator==(const AuthSession&) const = default;
};

enum class AuthChangeEvent {
    initialSession,
    signedIn,
    signedOut,
    tokenRefreshed,
    userUpdated,
    userDeleted,
    passwordRecovery,
    mfaChallengeVerified,
};

struct AuthError {
    enum class Kind {
        notConfigured,   // no usable backend address
        network,         // no answer, or a server failure (5xx)
        rejected,        // the backend refused the tokens, code or request (4xx)
        invalidResponse, // an answer we cannot read
        noSession,       // nothing stored
    };
    Kind kind = Kind::network;
    QString message; // never holds a token or an address with one
    int status = 0;  // the HTTP status, when there was an answer
};

// The backend's user object: "id" and "email" strings (the e-mail may be missing), the
// "user_metadata" and "app_metadata" objects and the "created_at" text (each may be missing).
// Throws core::json::DecodeError.
AuthUser userFromJson(const nlohmann::json& j);
nlohmann::json toJson(const AuthUser& user);
// A session object: "access_token", "refresh_token", "user", and the expiry as
// "expires_at" or, failing that, "expires_in" seconds from `now`. Throws core::json::DecodeError.
AuthSession sessionFromJson(const nlohmann::json& j, double now);
nlohmann::json toJson(const AuthSession& session);

// The "exp" claim of a JSON web token, read without checking its signature (the backend
// checks the token when it is used); none when the token has no readable claim.
std::optional<double> tokenExpiry(const QString& accessToken);

} // namespace zavoro::services
