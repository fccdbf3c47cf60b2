/*
 * Turns the auth client's results into the application's sign-in state. The constructor wires up
 * storage and client, then restores the stored session, and loading ends once that is settled. A
 * browser sign-in takes two calls: beginSignIn leaves a pending record with the state and
 * verifier, and handleAuthCallback checks an incoming address against it and uses it up before
 * asking the client for a session. Startup, callbacks, sign-out and the client's change events
 * meet in apply, whose setters skip equal values, so the same session arriving twice is announced
 * once.
 */
#include "services/AuthService.h"

#include "core/Log.h"
#include "core/UserDefaults.h"
#include "services/AppConfig.h"
#include "services/AuthSessionStorage.h"
#include "services/SecureAddress.h"
#include "services/ToastManager.h"
#include "services/WorkspaceRouter.h"

#include <QUrlQuery>

namespace zavoro::services {

namespace {
constexpr double kExpiryMarginSeconds = 30; // a stored session closer than this to its end is refreshed
}

AuthService::AuthService(const AppConfig& config, core::UserDefaults& defaults, WorkspaceRouter& router,
                         ToastManager* toasts, QObject* parent)
    : AuthService(config, defaults, router, toasts, Options{}, parent) {}

// The initialisers run in the header's member order, which matters here: options_ takes over the
// parameter before client_ reads options_.client, and storage_ exists before client_ gets its
// pointer. Both objects are children of this one.
AuthService::AuthService(const AppConfig& config, core::UserDefaults& defaults, WorkspaceRouter& router,
                         ToastManager* toasts, Options options, QObject* parent)
    : QObject(parent), router_(router), options_(std::move(options)), webSignInURL_(config.webSignInURL()),
      storage_(new AppStorageAuthLocalStorage(
          defaults, QString::fromLatin1(AppStorageAuthLocalStorage::kStorageKey), this)),
      client_(new AuthClient(config.supabaseURL(), config.supabaseKey(), storage_, options_.client, this)) {
    if (toasts)
        connect(storage_, &AppStorageAuthLocalStorage::keptForThisRunOnly, toasts, [toasts] {
            toasts->show(
                QStringLiteral("No keyring is available, so you stay signed in only until Zavoro quits."),
                ToastManager::ToastStyle::warning, 6.0);
        });
    // Connected before observeAuthChanges, so that a refresh during startup is not missed. The
    // initial session is skipped because finishStartup applies it.
    connect(client_, &AuthClient::authStateChanged, this,
            [this](AuthChangeEvent event, const std::optional<AuthSession>& session) {
                if (event != AuthChangeEvent::initialSession) apply(session);
            });
    // Without a configured client, loading ends inside the constructor, before outside code can
    // connect, so such code has to read isLoading() first.
    if (client_->isConfigured())
        observeAuthChanges();
    else
        setLoading(false);
}

AuthService::~AuthService() = default;

void AuthService::observeAuthChanges() {
    client_->currentSession([this](const AuthClient::SessionResult& stored) {
        if (!stored) return finishStartup(std::nullopt);
        // With the clock at 1000, a session ending at 1030 is used as it is, and one ending at
        // 1029 is refreshed first.
        if (stored->expiresAt >= nowSeconds() + kExpiryMarginSeconds) return finishStartup(stored.value());
        client_->refreshSession(stored->refreshToken, [this](const AuthClient::SessionResult& refreshed) {
            // A rejected refresh has already removed the local session; without an answer the
            // stored one stays and the client tries again later.
            finishStartup(refreshed ? std::optional<AuthSession>(refreshed.value()) : std::nullopt);
        });
    });
}

void AuthService::finishStartup(const std::optional<AuthSession>& session) {
    apply(session);
    setLoading(false);
}

QUrl AuthService::beginSignIn() {
    QUrl page(webSignInURL_, QUrl::StrictMode);
    // Checked before pending_ is touched, so a failed start leaves an earlier sign-in waiting.
    if (webSignInURL_.isEmpty() || !isSecureAddress(page)) return {};
    pending_ = PendingSignIn::start(options_.signInValiditySeconds);
    // Starting from the page's own query keeps parameters already in the configured address.
    QUrlQuery query(page);
    query.addQueryItem(QStringLiteral("state"), pending_->state);
    query.addQueryItem(QStringLiteral("code_challenge"), pending_->codeChallenge());
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("s256"));
    query.addQueryItem(QStringLiteral("redirect_to"), options_.callbackURL);
    page.setQuery(query);
    return page;
}

// Query and fragment are left out of the comparison because they carry the answer. A different
// port or any user info makes the address foreign.
bool AuthService::isOurCallback(const QUrl& url) const {
    const QUrl ours(options_.callbackURL);
    return url.isValid() && url.scheme() == ours.scheme() && url.host() == ours.host() &&
           url.port() == ours.port() && url.userInfo().isEmpty() && url.path() == ours.path();
}

void AuthService::handleAuthCallback(const QUrl& url) {
    if (!isOurCallback(url)) return emit authCallbackHandled(CallbackOutcome::ignored);
    const CallbackParameters parameters = callbackParameters(url);
    const auto state = parameters.find(QStringLiteral("state"));
    if (!pending_) return callbackFailed(QStringLiteral("no sign-in is waiting for an answer"));
    if (pending_->expires < QDateTime::currentDateTimeUtc()) {
        pending_.reset();
        return callbackFailed(QStringLiteral("the sign-in took too long; please start it again"));
    }
    // A wrong state leaves pending_ in place, so a stray address cannot end a sign-in whose real
    // answer is still to come.
    if (state == parameters.end() || state->second != pending_->state)
        return callbackFailed(QStringLiteral("the answer does not belong to the sign-in that was started"));
    // Copied because the code exchange still needs the verifier after the reset.
    const PendingSignIn signIn = *pending_;
    pending_.reset(); // one answer per sign-in

    const auto finished = [this](const AuthClient::SessionResult& result) {
        if (!result) {
            core::logLine(QStringLiteral("Error handling auth URL: ") + result.error().message);
            return emit authCallbackHandled(CallbackOutcome::failed);
        }
        // State and router are updated before the signal, so its receivers already find the user
        // signed in.
        apply(result.value());
        router_.setShowLogin(false);
        emit authCallbackHandled(CallbackOutcome::signedIn);
    };
    const auto code = parameters.find(QStringLiteral("code"));
    if (code != parameters.end() && !code->second.isEmpty())
        return client_->exchangeCodeForSession(code->second, signIn.codeVerifier, finished);
    if (const auto tokens = callbackTokens(fragmentParameters(url)))
        return client_->setSession(tokens->accessToken, tokens->refreshToken, finished);
    if (callbackTokens(queryParameters(url)))
        return callbackFailed(QStringLiteral("tokens are accepted only in the address's fragment"));
    // The state was right but there is neither code nor tokens; the pending sign-in is used up all
    // the same, so the user has to start again.
    emit authCallbackHandled(CallbackOutcome::ignored);
}

void AuthService::callbackFailed(const QString& why) {
    core::logLine(QStringLiteral("Error handling auth URL: ") + why);
    emit authCallbackHandled(CallbackOutcome::refused);
}

void AuthService::signOut(std::function<void(std::optional<AuthError>)> done) {
    client_->signOut(AuthClient::SignOutScope::global,
                     [done = std::move(done)](const core::Expected<void, AuthError>& r) {
                         if (done) done(r ? std::nullopt : std::optional<AuthError>(r.error()));
                     });
    apply(std::nullopt);
}

// The flag goes last: whoever reacts to isAuthenticatedChanged finds session and user up to date,
// while a receiver of sessionChanged may still read the old user and flag.
void AuthService::apply(const std::optional<AuthSession>& session) {
    setSession(session);
    setUser(session ? std::optional<AuthUser>(session->user) : std::nullopt);
    setAuthenticated(session.has_value());
}

void AuthService::setSession(const std::optional<AuthSession>& session) {
    if (session_ == session) return;
    session_ = session;
    emit sessionChanged();
}

void AuthService::setUser(const std::optional<AuthUser>& user) {
    if (user_ == user) return;
    user_ = user;
    emit userChanged();
}

void AuthService::setAuthenticated(bool value) {
    if (isAuthenticated_ == value) return;
    isAuthenticated_ = value;
    emit isAuthenticatedChanged(value);
}

void AuthService::setLoading(bool value) {
    if (isLoading_ == value) return;
    isLoading_ = value;
    emit isLoadingChanged(value);
}

} // namespace zavoro::services
