#include "services/AvatarLoader.h"

#include "services/SecureAddress.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace zavoro::services {

AvatarLoader::AvatarLoader(QObject* parent) : AvatarLoader(Options{}, parent) {}

AvatarLoader::AvatarLoader(Options options, QObject* parent)
    : QObject(parent), options_(options), network_(new QNetworkAccessManager(this)) {
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

std::optional<QUrl> AvatarLoader::avatarAddress(const AuthUser& user) const {
    for (const char* key : {"avatar_url", "picture"}) {
        const auto it = user.userMetadata.find(key);
        if (it == user.userMetadata.end() || !it->is_string()) continue;
        const QUrl url(QString::fromStdString(it->get<std::string>()), QUrl::StrictMode);
        const bool https = url.isValid() && !url.host().isEmpty() && url.scheme() == QLatin1String("https");
        if (https || (options_.allowLoopbackHttp && isSecureAddress(url))) return url;
        return std::nullopt; // the address given is not one we fetch
    }
    return std::nullopt;
}

void AvatarLoader::load(const AuthUser& user, std::function<void(std::optional<QImage>)> done) {
    const auto url = avatarAddress(user);
    if (!url) return done(std::nullopt);
    QNetworkRequest request(*url);
    request.setTransferTimeout(options_.timeoutMs);
    QNetworkReply* reply = network_->get(request);
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [this, reply, tooLarge](qint64 received, qint64 total) {
                if (received > options_.maxBytes || total > options_.maxBytes) {
                    *tooLarge = true;
                    reply->abort();
                }
            });
    connect(reply, &QNetworkReply::finished, this, [this, reply, tooLarge, done = std::move(done)] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (*tooLarge || reply->error() != QNetworkReply::NoError || status != 200) return done(std::nullopt);
        QByteArray bytes = reply->readAll();
        if (bytes.size() > options_.maxBytes) return done(std::nullopt);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > options_.maxSide || size.height() > options_.maxSide)
            return done(std::nullopt);
        QImage image = reader.read();
        if (image.isNull()) return done(std::nullopt);
        done(std::move(image));
    });
}

} // namespace zavoro::services
