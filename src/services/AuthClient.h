#pragma once
// A small client for the hosted backend's auth interface (over Qt Network): the session
// from tokens or from a sign-in code, token refresh, the user record and sign-out, with a
// signal for every change of the sign-in state. It keeps its session through
// AppStorageAuthLocalStorage under one key of its own, and refreshes the tokens by itself
// shortly before they expire.
//
// The backend address must be HTTPS (plain HTTP only to this machine); with any other
// address the client is unconfigured and every call fails with `notConfigured` without
// touching the network. Tokens travel only in headers and bodies and never reach a log;
// no redirect is followed (an answer with one is an error).
// Everything runs on the GUI thread; each callback is called once.

#include "core/Expected.h"
#include "services/AuthTypes.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QTimer;

namespace zavoro::services {

class AppStorageAuthLocalStorage;

class AuthClient : public QObject {
    Q_OBJECT
public:
    enum class SignOutScope { global, local };

    struct Options {
        QString sessionKey = QStringLiteral("supabase.session"); // the key in the storage
        int requestTimeoutMs = 30'000;
        int refreshMarginSeconds = 60; // refresh this long before the expiry
        int refreshRetrySeconds = 30;  // after a refresh that got no answer
    };

    using SessionResult = core::Expected<AuthSession, AuthError>;
    using SessionDone = std::function<void(const SessionResult&)>;
    using UserDone = std::function<void(core::Expected<AuthUser, AuthError>)>;
    using Done = std::function<void(core::Expected<void, AuthError>)>;

    AuthClient(const QString& address, QString publishableKey, AppStorageAuthLocalStorage* storage,
               QObject* parent = nullptr);
    AuthClient(const QString& address, QString publishableKey, AppStorageAuthLocalStorage* storage,
               Options options, QObject* parent = nullptr);
    ~AuthClient() override;

    bool isConfigured() const { return base_.has_value(); }

    // The session held, or the stored one; `noSession` when there is none. An expired
    // session is returned as it is: the caller decides whether to refresh it.
    void currentSession(SessionDone done);
    // Checks the tokens by fetching their user record (refreshing first when the access
    // token has expired), then stores the session and announces "SIGNED_IN".
    void setSession(const QString& accessToken, const QString& refreshToken, SessionDone done);
    // Exchanges a sign-in code and the verifier of its challenge for a session.
    void exchangeCodeForSession(const QString& code, const QString& codeVerifier, SessionDone done);
    // A new session from the refresh token ("TOKEN_REFRESHED"). When the backend rejects
    // the token, the local session is removed ("SIGNED_OUT"); without an answer it is kept
    // and the refresh is tried again later.
    void refreshSession(const QString& refreshToken, SessionDone done);
    void fetchUser(const QString& accessToken, UserDone done);
    // Ends the session here first ("SIGNED_OUT"), whatever the backend answers, then asks
    // the backend to end it in `scope`; `done` reports the backend's failure.
    void signOut(SignOutScope scope, Done done);

signals:
    void authStateChanged(zavoro::services::AuthChangeEvent event,
                          const std::optional<zavoro::services::AuthSession>& session);

private:
    using JsonDone = std::function<void(core::Expected<nlohmann::json, AuthError>)>;
    void send(const QByteArray& method, const QString& path, const QString& bearer,
              const nlohmann::json* body, JsonDone done);
    // Reads a session answer and adopts it; an unreadable one fails with `invalidResponse`.
    void adoptAnswer(const nlohmann::json& answer, AuthChangeEvent event, SessionDone done);
    void adopt(const AuthSession& session, AuthChangeEvent event, SessionDone done);
    void clearLocal();
    void scheduleRefresh(double atSeconds);

    std::optional<QUrl> base_;
    QString key_;
    AppStorageAuthLocalStorage* storage_;
    Options options_;
    QNetworkAccessManager* network_;
    QTimer* refreshTimer_;
    std::optional<AuthSession> session_;
    std::vector<SessionDone> refreshWaiters_; // callers of the refresh under way
};

// Seconds since 1970, now.
double nowSeconds();

} // namespace zavoro::services
