#pragma once
// The signed-in user's picture, from the address in the user metadata ("avatar_url", or
// "picture" when that is missing). The address comes from outside, so it is fetched only
// over HTTPS, with a time limit and a size limit, and the picture is decoded only when its
// dimensions are modest.

#include "services/AuthTypes.h"

#include <QImage>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace zavoro::services {

class AvatarLoader : public QObject {
    Q_OBJECT
public:
    struct Options {
        qint64 maxBytes = 2 * 1024 * 1024;
        int timeoutMs = 15'000;
        int maxSide = 2048;             // pixels, each way
        bool allowLoopbackHttp = false; // plain HTTP to this machine (a test's server)
    };

    explicit AvatarLoader(QObject* parent = nullptr);
    AvatarLoader(Options options, QObject* parent = nullptr);

    // The picture's address, when the metadata holds one this loader will fetch.
    std::optional<QUrl> avatarAddress(const AuthUser& user) const;
    // Fetches and decodes the picture; none when there is no usable address or the fetch,
    // a limit or the decoding fails. `done` runs once, on the GUI thread.
    void load(const AuthUser& user, std::function<void(std::optional<QImage>)> done);

private:
    Options options_;
    QNetworkAccessManager* network_;
};

} // namespace zavoro::services
