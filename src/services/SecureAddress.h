#pragma once
// The one rule for addresses the application talks to: HTTPS anywhere, plain HTTP only to
// this machine (a loopback address or "localhost": a local relay, or a test's server).

#include <QUrl>

namespace zavoro::services {

// True for a valid absolute URL with a host that the rule above allows.
bool isSecureAddress(const QUrl& url);

} // namespace zavoro::services
