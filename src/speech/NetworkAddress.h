#pragma once
// The addresses the speech services talk to: HTTPS anywhere, plain HTTP only to this
// machine (a local mirror or test server).

#include <QHostAddress>
#include <QUrl>

namespace zavoro::speech {

inline bool isSecureOrLocal(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    const QHostAddress host(url.host());
    const bool local = url.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback());
    return scheme == QLatin1String("http") && local;
}

} // namespace zavoro::speech
