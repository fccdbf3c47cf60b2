/*
 * Picks URLs out of start arguments and announces opened ones from the event loop.
 */
#include "app/IncomingUrls.h"

#include <QTimer>

namespace zavoro::app {

void IncomingUrls::open(const QUrl& url) {
    QTimer::singleShot(0, this, [this, url] { emit urlOpened(url); });
}

QList<QUrl> IncomingUrls::urlsIn(const QStringList& arguments) {
    QList<QUrl> urls;
    for (const QString& argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        // A plain clip.mp4 has an empty scheme, so it is dropped.
        if (url.isValid() && url.scheme().size() >= 2 && !argument.startsWith(u'-')) urls.append(url);
    }
    return urls;
}

} // namespace zavoro::app
