/*
 * Takes a sign-in callback address apart into a table of names and values, and picks the token
 * pair out of it. callbackParameters() lays the fragment's entries over the query's, and
 * callbackTokens() reads the merged table. Apart from that, PendingSignIn::start() draws its state
 * and verifier from randomToken(), and codeChallenge() hashes the verifier.
 */
#include "services/AuthCallback.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <array>

namespace zavoro::services {

CallbackParameters queryParameters(const QUrl& url) {
    CallbackParameters table;
    if (!url.isValid() || !url.hasQuery()) return table;
    // Splitting the still-encoded text keeps an escaped "&" or "=" inside its value:
    // "a=1&a=2&b=x%26y" gives a = "2" and b = "x&y".
    for (const QString& item : url.query(QUrl::FullyEncoded).split(QLatin1Char('&'))) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString name = QUrl::fromPercentEncoding(item.left(eq < 0 ? item.size() : eq).toUtf8());
        if (eq < 0)
            table.erase(name);
        else
            table[name] = QUrl::fromPercentEncoding(item.mid(eq + 1).toUtf8());
    }
    return table;
}

CallbackParameters fragmentParameters(const QUrl& url) {
    CallbackParameters table;
    if (!url.isValid() || !url.hasFragment()) return table;
    // Here decoding comes before splitting, so an escaped "&" does separate: "x%26y=1" yields just
    // y = "1".
    for (const QString& piece : url.fragment(QUrl::FullyDecoded).split(QLatin1Char('&'))) {
        const QStringList parts = piece.split(QLatin1Char('='));
        if (parts.size() == 2) table[parts[0]] = parts[1];
    }
    return table;
}

CallbackParameters callbackParameters(const QUrl& url) {
    CallbackParameters table = queryParameters(url);
    for (auto& [name, value] : fragmentParameters(url))
        table[name] = value;
    return table;
}

std::optional<CallbackTokens> callbackTokens(const CallbackParameters& parameters) {
    auto access = parameters.find(QStringLiteral("access_token"));
    if (access == parameters.end()) access = parameters.find(QStringLiteral("token"));
    const auto refresh = parameters.find(QStringLiteral("refresh_token"));
    if (access == parameters.end() || refresh == parameters.end()) return std::nullopt;
    return CallbackTokens{access->second, refresh->second};
}

QString randomToken() {
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    // Eight 4-byte words make 32 bytes, hence 43 characters, none of which needs escaping in a
    // query.
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

PendingSignIn PendingSignIn::start(int validForSeconds) {
    return {randomToken(), randomToken(), QDateTime::currentDateTimeUtc().addSecs(validForSeconds)};
}

QString PendingSignIn::codeChallenge() const {
    // The hash covers the verifier's text, not the bytes that text was encoded from.
    const QByteArray digest = QCryptographicHash::hash(codeVerifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace zavoro::services
