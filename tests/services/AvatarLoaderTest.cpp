/*
 * Checks which user pictures AvatarLoader hands back, using a local HTTP server and a table of
 * user metadata. One loader may use plain HTTP on loopback and has a low byte limit, the other
 * keeps its defaults. Every case waits for the loader's callback, and the request count at the end
 * shows which addresses were turned down before any request.
 */
#include "services/AvatarLoader.h"

#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {

// Encodes in memory. A single colour compresses very well, so the 4000-pixel-wide picture is large
// in pixels, not in bytes.
QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(AvatarLoader, FetchesOnlyModestPicturesFromAllowedAddresses) {
    const QByteArray small = png(64, 48), huge = png(4000, 10);
    test::LocalHttpServer server([&](const test::HttpRequest& r) -> test::HttpResponse {
        if (r.path() == "/small.png") return {200, small, "image/png"};
        if (r.path() == "/huge.png") return {200, huge, "image/png"};
        // 4096 bytes are twice the limit of 2048 set below.
        if (r.path() == "/heavy.png") return {200, QByteArray(4096, 'x'), "image/png"};
        return {404, {}};
    });
    zavoro::services::AvatarLoader::Options options;
    options.allowLoopbackHttp = true;
    options.maxBytes = 2048;
    zavoro::services::AvatarLoader loader(options);
    zavoro::services::AvatarLoader strict; // HTTPS only, as in the application

    struct Case {
        const char* name;
        nlohmann::json metadata;
        zavoro::services::AvatarLoader* loader;
        bool loads;
    };
    const auto at = [&](const char* path) { return server.url(QString::fromLatin1(path)).toStdString(); };
    // In the first case picture names a missing file, so loading succeeds only if avatar_url is
    // preferred.
    const std::vector<Case> cases = {
        {"avatar_url", {{"avatar_url", at("/small.png")}, {"picture", at("/missing.png")}}, &loader, true},
        {"picture when avatar_url is missing", {{"picture", at("/small.png")}}, &loader, true},
        {"too many pixels", {{"avatar_url", at("/huge.png")}}, &loader, false},
        {"too many bytes", {{"avatar_url", at("/heavy.png")}}, &loader, false},
        {"not found", {{"avatar_url", at("/missing.png")}}, &loader, false},
        {"plain HTTP", {{"avatar_url", at("/small.png")}}, &strict, false},
        {"a file address", {{"avatar_url", "file:///etc/passwd"}}, &loader, false},
        {"no address", nlohmann::json::object(), &loader, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zavoro::services::AuthUser user{"user-1", "ada@example.com", c.metadata};
        // The outer optional says that the callback ran, the inner one whether it brought a
        // picture.
        std::optional<std::optional<QImage>> result;
        c.loader->load(user, [&](std::optional<QImage> image) { result = std::move(image); });
        ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->has_value(), c.loads);
        if (c.loads) {
            EXPECT_EQ((*result)->size(), QSize(64, 48));
        }
    }
    // The plain-HTTP address was never asked for by the strict loader.
    EXPECT_EQ(server.requests.size(), 5u);
}

} // namespace
