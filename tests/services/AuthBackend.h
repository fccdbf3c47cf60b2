/*
 * Answers the requests of a client under test from memory: each one goes from server_ to answer(),
 * which checks the API key and then matches method and path. Accepted token requests end in
 * session(), which issues a new refresh token and adds it to the set that later refresh requests
 * are checked against. Tests set codeChallenge before a code is exchanged, and read back what
 * arrived through count() and requests().
 */
#pragma once
// A small hosted-backend auth service on 127.0.0.1 for the sign-in tests. It knows one
// user, one good access token, the refresh tokens it handed out, and one sign-in code whose
// verifier must match the challenge the test registers.

#include "support/LocalHttpServer.h"

#include <QCryptographicHash>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <set>

namespace zavoro::test {

class AuthBackend {
public:
    static constexpr const char* kGoodAccess = "good-access";
    static constexpr const char* kGoodCode = "good-code";

    std::set<std::string> refreshTokens{"good-refresh"};
    QString codeChallenge; // S256 challenge the code was issued for

    QString base() const { return server_.base(); }
    // Compares the path without its query, so refresh and code exchanges both count under
    // /auth/v1/token.
    int count(const QByteArray& method, const QByteArray& path) const {
        int n = 0;
        for (const auto& r : server_.requests)
            n += r.method == method && r.path() == path;
        return n;
    }
    const std::vector<HttpRequest>& requests() const { return server_.requests; }

    static nlohmann::json user() {
        return {{"id", "user-1"}, {"email", "ada@example.com"}, {"user_metadata", {{"full_name", "Ada"}}}};
    }

private:
    HttpResponse session(const std::string& access) {
        // The counter goes up before use, so the first session carries refresh-1, the value the
        // refresh test looks for.
        const std::string refresh = "refresh-" + std::to_string(++issued_);
        refreshTokens.insert(refresh);
        const nlohmann::json s = {{"access_token", access},
                                  {"refresh_token", refresh},
                                  {"token_type", "bearer"},
                                  {"expires_in", 3600},
                                  {"user", user()}};
        return {200, QByteArray::fromStdString(s.dump())};
    }
    static HttpResponse refuse(int status, const char* text) {
        return {status, QByteArray::fromStdString(nlohmann::json{{"error_description", text}}.dump())};
    }

    HttpResponse answer(const HttpRequest& r) {
        // An empty body is read as an empty object, so the value() lookups below fall back to
        // their defaults.
        const auto body = nlohmann::json::parse(r.body.isEmpty() ? std::string("{}") : r.body.toStdString(),
                                                nullptr, false);
        const QByteArray path = r.path();
        if (r.header("apikey") != "test-key") return refuse(401, "No API key found in request");
        if (r.method == "GET" && path == "/auth/v1/user")
            return r.header("authorization") == QByteArray("Bearer ") + kGoodAccess
                       ? HttpResponse{200, QByteArray::fromStdString(user().dump())}
                       : refuse(401, "invalid JWT");
        if (r.method == "POST" && r.target == "/auth/v1/token?grant_type=refresh_token") {
            const std::string token = body.value("refresh_token", "");
            // erase() both checks and uses up the token: the first request with good-refresh
            // removes it and gets a session, a second one removes nothing and gets 400.
            if (!refreshTokens.erase(token)) return refuse(400, "Invalid Refresh Token");
            return session(kGoodAccess);
        }
        if (r.method == "POST" && r.target == "/auth/v1/token?grant_type=pkce") {
            const QByteArray verifier = QByteArray::fromStdString(body.value("code_verifier", ""));
            // S256 is the SHA-256 of the verifier in base64url without padding. It has to take
            // exactly this form to equal the text the client sent as its challenge.
            const QString challenge = QString::fromLatin1(
                QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
            if (body.value("auth_code", "") != kGoodCode || challenge != codeChallenge)
                return refuse(400, "invalid flow state");
            return session(kGoodAccess);
        }
        if (r.method == "POST" && path == "/auth/v1/logout") return {204, {}};
        return refuse(404, "not found");
    }

    int issued_ = 0;
    // Declared last, so it is built after the members answer() uses and destroyed before them. The
    // handler captures this, so the object must stay where it was created.
    LocalHttpServer server_{[this](const HttpRequest& r) { return answer(r); }};
};

} // namespace zavoro::test
