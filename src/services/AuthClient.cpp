/*
 * Keeps one backend session in memory, mirrors it to storage and renews it by timer before it
 * expires. Requests go through send(), which turns the reply into JSON or an AuthError. Answers
 * that carry a session pass through adoptAnswer() to adopt(), where a new session is held,
 * scheduled, saved and announced; clearLocal() undoes the first three. Overlapping refreshes share
 * one request through refreshWaiters_. Results come by callback, which may run before the call
 * returns, as it does when the client has no usable address.
 */
#include "services/AuthClient.h"

#include "core/JsonCoding.h"
#include "core/Log.h"
#include "services/AuthSessionStorage.h"
#include "services/SecureAddress.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace zavoro::services {

namespace {

constexpr double kDefaultLifetimeSeconds = 3600; // when a token does not say

// An empty address, or one that isSecureAddress() turns down, gives none; base_ then stays empty
// and requests end in notConfigured.
std::optional<QUrl> backendAddress(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!isSecureAddress(url)) return std::nullopt;
    QString path = url.path();
    // send() appends "/auth/v1", so "/api//" is cut to "/api" and "/" to nothing; otherwise the
    // joined path would hold a double slash.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path);
    return url;
}

// The backend's own words for a refusal, without anything of the request.
QString refusalText(const nlohmann::json& body, int status) {
    // The first key that holds a string wins, so a description is preferred to a bare "error". A
    // body that is no object, unparsable text included, falls through to the HTTP status.
    for (const char* key : {"error_description", "msg", "message", "error"}) {
        auto it = body.is_object() ? body.find(key) : body.end();
        if (body.is_object() && it != body.end() && it->is_string())
            return QString::fromStdString(it->get<std::string>());
    }
    return QStringLiteral("The sign-in service refused the request (HTTP %1)").arg(status);
}

AuthError notConfigured() {
    return {AuthError::Kind::notConfigured, QStringLiteral("The sign-in service is not configured"), 0};
}

} // namespace

// Unix time in seconds with a millisecond fraction, the scale on which token expiry is compared
// here.
double nowSeconds() {
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

AuthClient::AuthClient(const QString& address, QString publishableKey, AppStorageAuthLocalStorage* storage,
                       QObject* parent)
    : AuthClient(address, std::move(publishableKey), storage, Options{}, parent) {}

AuthClient::AuthClient(const QString& address, QString publishableKey, AppStorageAuthLocalStorage* storage,
                       Options options, QObject* parent)
    : QObject(parent), base_(backendAddress(address)), key_(std::move(publishableKey)), storage_(storage),
      options_(std::move(options)), network_(new QNetworkAccessManager(this)),
      refreshTimer_(new QTimer(this)) {
    refreshTimer_->setSingleShot(true);
    connect(refreshTimer_, &QTimer::timeout, this, [this] {
        // A refresh already under way makes this one needless. The result needs no receiver:
        // success and refusal are announced by authStateChanged, and a failed connection sets the
        // timer again.
        if (session_ && refreshWaiters_.empty())
            refreshSession(session_->refreshToken, [](const SessionResult&) {});
    });
}

AuthClient::~AuthClient() = default;

void AuthClient::send(const QByteArray& method, const QString& path, const QString& bearer,
                      const nlohmann::json* body, JsonDone done) {
    // refreshSession() and exchangeCodeForSession() have no such check of their own and rely on
    // this one.
    if (!base_) return done(core::unexpected(notConfigured()));
    QUrl url = *base_;
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    // The query is set separately because setPath() would escape the "?". With a base path of
    // "/api", "/token?grant_type=pkce" becomes the path "/api/auth/v1/token" and the query
    // "grant_type=pkce".
    url.setPath(base_->path() + QStringLiteral("/auth/v1") + path.left(q < 0 ? path.size() : q));
    if (q >= 0) url.setQuery(path.mid(q + 1));
    QNetworkRequest request(url);
    request.setTransferTimeout(options_.requestTimeoutMs);
    // A redirect would carry the key and the bearer token to wherever it points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("apikey", key_.toUtf8());
    request.setRawHeader("Authorization", "Bearer " + (bearer.isEmpty() ? key_ : bearer).toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = network_->sendCustomRequest(
        request, method, body ? QByteArray::fromStdString(body->dump()) : QByteArray());
    // With this client as the connection's context, a reply that finishes after the client is
    // destroyed calls nothing, so done is not run then.
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        // The reply is still emitting finished, so it must not be deleted directly; it stays
        // readable until control returns to the event loop.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray bytes = reply->readAll();
        // An empty body becomes JSON null, so an answer without content still counts as success.
        // parse() is told not to throw and marks bad text as discarded instead.
        const auto parsed = bytes.isEmpty()
                                ? nlohmann::json()
                                : nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (status >= 200 && status < 300) {
            if (parsed.is_discarded())
                return done(core::unexpected(
                    AuthError{AuthError::Kind::invalidResponse,
                              QStringLiteral("The sign-in service sent an unreadable answer"), status}));
            return done(parsed);
        }
        if (status >= 300 && status < 400)
            return done(core::unexpected(
                AuthError{AuthError::Kind::invalidResponse,
                          QStringLiteral("The sign-in service answered with a redirect"), status}));
        if (status >= 400 && status < 500)
            return done(
                core::unexpected(AuthError{AuthError::Kind::rejected, refusalText(parsed, status), status}));
        // Status 0 means that no HTTP answer arrived. A 5xx answer shares the network kind, which
        // lets refreshSession() keep the session and try again later instead of signing out.
        const QString why = status ? QStringLiteral("The sign-in service failed (HTTP %1)").arg(status)
                                   : QStringLiteral("The sign-in service cannot be reached");
        done(core::unexpected(AuthError{AuthError::Kind::network, why, status}));
    });
}

void AuthClient::currentSession(SessionDone done) {
    if (!base_) return done(core::unexpected(notConfigured()));
    if (session_) return done(*session_);
    storage_->retrieve(options_.sessionKey, [this, done = std::move(done)](auto stored) {
        if (!stored) return done(core::unexpected(stored.error()));
        const AuthError none{AuthError::Kind::noSession, QStringLiteral("No session is stored"), 0};
        if (!stored.value()) return done(core::unexpected(none));
        const QByteArray& bytes = *stored.value();
        const auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        try {
            session_ = sessionFromJson(j, nowSeconds());
        } catch (const std::exception&) {
            // An unreadable record is removed, so that later calls find no session instead of
            // failing on the same bytes.
            storage_->remove(options_.sessionKey, [](auto) {});
            return done(core::unexpected(none));
        }
        // Restoring emits no authStateChanged; the caller learns of the session through done
        // alone.
        scheduleRefresh(session_->expiresAt);
        done(*session_);
    });
}

void AuthClient::setSession(const QString& accessToken, const QString& refreshToken, SessionDone done) {
    if (!base_) return done(core::unexpected(notConfigured()));
    const std::optional<double> expiry = tokenExpiry(accessToken);
    // An expired access token cannot fetch the user, so the refresh token is used at once. Success
    // is then announced as tokenRefreshed, not signedIn.
    if (expiry && *expiry <= nowSeconds()) return refreshSession(refreshToken, std::move(done));
    // The user is fetched before anything is adopted, so a token the backend refuses leaves the
    // held session and the stored one as they were.
    fetchUser(accessToken, [this, accessToken, refreshToken, expiry, done = std::move(done)](auto user) {
        if (!user) return done(core::unexpected(user.error()));
        AuthSession session{accessToken, refreshToken,
                            expiry.value_or(nowSeconds() + kDefaultLifetimeSeconds), user.value()};
        adopt(session, AuthChangeEvent::signedIn, done);
    });
}

void AuthClient::exchangeCodeForSession(const QString& code, const QString& codeVerifier, SessionDone done) {
    const nlohmann::json body = {{"auth_code", code.toStdString()},
                                 {"code_verifier", codeVerifier.toStdString()}};
    // Passing the address of a local is fine because send() serialises the body before it returns.
    send("POST", QStringLiteral("/token?grant_type=pkce"), {}, &body,
         [this, done = std::move(done)](auto answer) {
             if (!answer) return done(core::unexpected(answer.error()));
             adoptAnswer(answer.value(), AuthChangeEvent::signedIn, done);
         });
}

void AuthClient::refreshSession(const QString& refreshToken, SessionDone done) {
    // A refresh token is good for one refresh: later callers wait for the one under way.
    refreshWaiters_.push_back(std::move(done));
    // The request under way carries the first caller's token; a later caller's refreshToken is not
    // sent, and that caller receives the first one's result.
    if (refreshWaiters_.size() > 1) return;
    const nlohmann::json body = {{"refresh_token", refreshToken.toStdString()}};
    send("POST", QStringLiteral("/token?grant_type=refresh_token"), {}, &body, [this](auto answer) {
        std::vector<SessionDone> waiters;
        // The list is emptied before callbacks run, so a waiter that calls refreshSession() again
        // starts a new request instead of joining a finished one.
        waiters.swap(refreshWaiters_);
        // This holds a reference to the local waiters, so it must run before the handler returns.
        // adoptAnswer() and adopt() must therefore keep calling done synchronously.
        const auto finish = [&waiters](const SessionResult& result) {
            for (auto& w : waiters)
                w(result);
        };
        if (!answer && answer.error().kind == AuthError::Kind::rejected) {
            // The backend no longer knows this session: forget it here, nowhere else.
            clearLocal();
            emit authStateChanged(AuthChangeEvent::signedOut, std::nullopt);
            return finish(core::unexpected(answer.error()));
        }
        if (!answer) {
            // scheduleRefresh() subtracts the margin, so it is added here to leave just the retry
            // delay: with a margin of 60 and a retry of 30, now + 90 - 60 fires in 30 seconds.
            if (session_)
                scheduleRefresh(nowSeconds() + options_.refreshMarginSeconds + options_.refreshRetrySeconds);
            return finish(core::unexpected(answer.error()));
        }
        adoptAnswer(answer.value(), AuthChangeEvent::tokenRefreshed, finish);
    });
}

void AuthClient::fetchUser(const QString& accessToken, UserDone done) {
    send("GET", QStringLiteral("/user"), accessToken, nullptr, [done = std::move(done)](auto answer) {
        if (!answer) return done(core::unexpected(answer.error()));
        try {
            done(userFromJson(answer.value()));
        } catch (const std::exception&) {
            done(core::unexpected(
                AuthError{AuthError::Kind::invalidResponse,
                          QStringLiteral("The sign-in service sent an unreadable user record"), 0}));
        }
    });
}

void AuthClient::signOut(SignOutScope scope, Done done) {
    if (!base_) return done(core::unexpected(notConfigured()));
    // The token is copied first because clearLocal() drops the session. The local sign-out does
    // not wait for the backend: if the request fails, done gets the error but the client stays
    // signed out.
    const QString token = session_ ? session_->accessToken : QString();
    clearLocal();
    emit authStateChanged(AuthChangeEvent::signedOut, std::nullopt);
    if (token.isEmpty()) return done({});
    const QString path = scope == SignOutScope::global ? QStringLiteral("/logout?scope=global")
                                                       : QStringLiteral("/logout?scope=local");
    send("POST", path, token, nullptr, [done = std::move(done)](auto answer) {
        // A session the backend no longer knows is ended all the same.
        if (answer || answer.error().status == 401 || answer.error().status == 404) return done({});
        done(core::unexpected(answer.error()));
    });
}

void AuthClient::adoptAnswer(const nlohmann::json& answer, AuthChangeEvent event, SessionDone done) {
    std::optional<AuthSession> session;
    // Only the parsing stands inside the try block, so an exception thrown by a callback is not
    // mistaken for an unreadable answer.
    try {
        session = sessionFromJson(answer, nowSeconds());
    } catch (const std::exception&) {
    }
    if (!session)
        return done(
            core::unexpected(AuthError{AuthError::Kind::invalidResponse,
                                       QStringLiteral("The sign-in service sent an unreadable session"), 0}));
    adopt(*session, event, std::move(done));
}

// The session passed in must be the caller's own copy, not session_ itself: a slot on
// authStateChanged may call signOut(), which resets session_, and done still needs the value
// afterwards.
void AuthClient::adopt(const AuthSession& session, AuthChangeEvent event, SessionDone done) {
    session_ = session;
    scheduleRefresh(session.expiresAt);
    const nlohmann::json stored = toJson(session);
    storage_->store(options_.sessionKey, QByteArray::fromStdString(stored.dump()), [](auto r) {
        // A failed save is logged and no more; the session goes on working from memory.
        if (!r) core::logLine(QStringLiteral("The sign-in session could not be saved: ") + r.error().message);
    });
    emit authStateChanged(event, session);
    done(session);
}

// This emits nothing itself. Its callers emit signedOut afterwards, so slots already find the
// session gone.
void AuthClient::clearLocal() {
    session_.reset();
    refreshTimer_->stop();
    storage_->remove(options_.sessionKey, [](auto r) {
        if (!r)
            core::logLine(QStringLiteral("The sign-in session could not be removed: ") + r.error().message);
    });
}

void AuthClient::scheduleRefresh(double atSeconds) {
    // With a margin of 60, a token that expires in 3600 seconds is renewed after 3540, and one
    // already past its time as soon as the event loop runs. The cap of one day keeps the
    // milliseconds (86,400,000) within an int, so a longer-lived token is renewed early. Starting
    // the timer again replaces the earlier appointment.
    const double delay = atSeconds - options_.refreshMarginSeconds - nowSeconds();
    refreshTimer_->start(static_cast<int>(std::clamp(delay, 0.0, 86'400.0) * 1000));
}

} // namespace zavoro::services
