#pragma once
// The user's sign-in state against the hosted backend, for the whole run.
//
// At start it restores the stored session: one that expires within 30 seconds is refreshed
// first, and only a refresh the backend rejects forgets it (here only; other devices stay
// signed in). Then it follows the client's sign-in state changes.
//
// A browser sign-in: beginSignIn() ("Continue") makes a one-time state and a PKCE verifier
// and gives the sign-in page's address to open. handleAuthCallback() takes every address the
// system opens for the application; it acts only on our callback address
// ("zavoro://auth/callback") while that sign-in is pending and unexpired, with its state, and
// takes the tokens from the fragment only (or a code, exchanged with the verifier). The
// tokens count once the backend has answered with their user record. Addresses and tokens
// never reach a log.
//
// Each property notifies its observers only when its value changes.

#include "services/AuthCallback.h"
#include "services/AuthClient.h"
#include "services/AuthTypes.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core

namespace zavoro::services {

class AppConfig;
class AppStorageAuthLocalStorage;
class ToastManager;
class WorkspaceRouter;

class AuthService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
public:
    enum class CallbackOutcome { ignored, refused, signedIn, failed };
    Q_ENUM(CallbackOutcome)

    struct Options {
        QString callbackURL = QStringLiteral("zavoro://auth/callback");
        int signInValiditySeconds = 600; // how long a started sign-in waits for its callback
        AuthClient::Options client;
    };

    // `toasts`, when given, tells the user when the session cannot be kept in the keyring.
    AuthService(const AppConfig& config, core::UserDefaults& defaults, WorkspaceRouter& router,
                ToastManager* toasts = nullptr, QObject* parent = nullptr);
    AuthService(const AppConfig& config, core::UserDefaults& defaults, WorkspaceRouter& router,
                ToastManager* toasts, Options options, QObject* parent = nullptr);
    ~AuthService() override;

    const std::optional<AuthSession>& session() const { return session_; }
    const std::optional<AuthUser>& user() const { return user_; }
    bool isAuthenticated() const { return isAuthenticated_; }
    bool isLoading() const { return isLoading_; }
    AuthClient& client() { return *client_; }
    bool hasPendingSignIn() const { return pending_.has_value(); }

    // "Continue": starts a browser sign-in (replacing one still pending) and returns the
    // address of the sign-in page to open; an empty URL when no sign-in page is configured.
    QUrl beginSignIn();
    // Ends the session here at once, then on the backend (all of the user's devices);
    // `done` gets the backend's failure, if any.
    void signOut(std::function<void(std::optional<AuthError>)> done = {});

public slots:
    // Every address the system opens for the application comes here; see above.
    void handleAuthCallback(const QUrl& url);

signals:
    void sessionChanged();
    void userChanged();
    void isAuthenticatedChanged(bool isAuthenticated);
    void isLoadingChanged(bool isLoading);
    // After each handleAuthCallback, once its outcome is known.
    void authCallbackHandled(zavoro::services::AuthService::CallbackOutcome outcome);

private:
    void observeAuthChanges();
    void finishStartup(const std::optional<AuthSession>& session);
    void apply(const std::optional<AuthSession>& session);
    void setSession(const std::optional<AuthSession>& session);
    void setUser(const std::optional<AuthUser>& user);
    void setAuthenticated(bool value);
    void setLoading(bool value);
    void callbackFailed(const QString& why);
    bool isOurCallback(const QUrl& url) const;

    WorkspaceRouter& router_;
    Options options_;
    QString webSignInURL_;
    AppStorageAuthLocalStorage* storage_;
    AuthClient* client_;
    std::optional<PendingSignIn> pending_;
    std::optional<AuthSession> session_;
    std::optional<AuthUser> user_;
    bool isAuthenticated_ = false;
    bool isLoading_ = true;
};

} // namespace zavoro::services
