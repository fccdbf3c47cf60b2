/*
 * Reads a picture, draws it into an opaque image of the target size and saves that as a JPEG,
 * either blocking or as the same function run on the global pool.
 */
#include "media/BackgroundThumbnail.h"

#include "core/Files.h"
#include "core/JsonCoding.h"
#include "media/StillPicture.h"
#include "media/ThumbnailService.h"

#include <QImage>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace zavoro::media {

namespace {
// The thumbnail's JPEG quality, a compression factor of 0.8.
constexpr int kJpegQuality = 80;
} // namespace

std::optional<QString> makeCustomImageThumbnail(const QString& picturePath, int maxWidth) {
    if (!core::files::isRegularFile(picturePath) || maxWidth <= 0) return std::nullopt;
    const QImage source = readStill(picturePath);
    if (source.isNull() || source.width() <= 0 || source.height() <= 0) return std::nullopt;

    // The cap of 1.0 prevents enlarging. With maxWidth 320, a 4000 x 3000 picture gets factor 0.08
    // and becomes 320 x 240, while one 200 pixels wide keeps its size. Each side is at least 1, so
    // 10000 x 10 gives 320 x 1 and not a height of 0.
    const double factor = std::min(static_cast<double>(maxWidth) / source.width(), 1.0);
    const QSize size(std::max(1, static_cast<int>(std::round(source.width() * factor))),
                     std::max(1, static_cast<int>(std::round(source.height() * factor))));
    QImage thumbnail(size, QImage::Format_RGB32);
    thumbnail.fill(Qt::black);
    {
        // The inner scope ends the painter before the image is handed on for encoding.
        QPainter painter(&thumbnail);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRect(QPoint(0, 0), size), source);
    }

    const auto folder = core::files::privateTempFolder();
    if (!folder) return std::nullopt;
    const QString path = *folder + QStringLiteral("/bg_custom_thumb_") +
                         core::json::uuidQText(QUuid::createUuid()) + QStringLiteral(".jpg");
    if (!writeThumbnailJpeg(thumbnail, path, kJpegQuality)) return std::nullopt;
    return path;
}

QFuture<std::optional<QString>> generateCustomImageThumbnail(const QString& picturePath, int maxWidth) {
    // The lambda holds copies, since the caller's string may be gone by the time the worker runs.
    return QtConcurrent::run(
        [picturePath, maxWidth] { return makeCustomImageThumbnail(picturePath, maxWidth); });
}

QFuture<QImage> loadCustomImageThumbnail(const QString& thumbnailPath) {
    return QtConcurrent::run([thumbnailPath] { return readStill(thumbnailPath); });
}

} // namespace zavoro::media
