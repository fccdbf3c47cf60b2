#pragma once
// Reading the parameters of a sign-in callback address, and the one-time sign-in that a
// callback must answer.
//
// Parameters may stand in the query, the fragment, or both. In the query an item with a
// value sets its name (percent-decoded; "+" stays "+"), an item without "=" removes it, and
// a later item wins. The fragment is percent-decoded whole and split at "&" and "="; a piece
// with no "=" or more than one is skipped.

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <map>
#include <optional>

namespace zavoro::services {

using CallbackParameters = std::map<QString, QString>;

CallbackParameters queryParameters(const QUrl& url);
CallbackParameters fragmentParameters(const QUrl& url);
// Both, the fragment's entries overriding the query's.
CallbackParameters callbackParameters(const QUrl& url);

struct CallbackTokens {
    QString accessToken; // "access_token", or "token" when that is absent
    QString refreshToken;
};
// None unless both tokens are present.
std::optional<CallbackTokens> callbackTokens(const CallbackParameters& parameters);

// One browser sign-in started by "Continue": a random state that the callback must carry
// back, and the PKCE verifier whose challenge goes out with the sign-in page's address.
struct PendingSignIn {
    QString state;
    QString codeVerifier;
    QDateTime expires;

    static PendingSignIn start(int validForSeconds);
    // Base64url SHA-256 of the verifier ("S256").
    QString codeChallenge() const;
};

// 32 random bytes from the system's generator, as Base64url text without padding.
QString randomToken();

} // namespace zavoro::services
