#pragma once
// The one way into the application for URLs opened with it (the "zavoro" scheme, handed over
// by a later start or given to the first one). Every URL goes on unchanged to whoever listens
// (the sign-in service), each on its own later turn of the event loop. URLs are never logged:
// a sign-in callback carries tokens.

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace zavoro::app {

class IncomingUrls : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void open(const QUrl& url);

    // The URLs among a start's arguments: those with a scheme of two or more letters, so that
    // file paths and options are not taken for URLs.
    static QList<QUrl> urlsIn(const QStringList& arguments);

signals:
    void urlOpened(const QUrl& url);
};

} // namespace zavoro::app
