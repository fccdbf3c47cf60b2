/*
 * Reads still pictures upright and finds the alpha picture kept beside a still video. Both
 * shownStillSize() and readStill() start from the stored size and swap its sides for a quarter
 * turn, so they agree on the shown shape. The naming functions work on the path alone until
 * stillAlphaPictureOf() checks the disk.
 */
#include "media/StillPicture.h"

#include "core/Files.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace zavoro::media {

namespace {

// Qt builds its 270 degree turn and the mirrored quarter turns with this same bit, so one test
// covers them all.
bool turnsAQuarter(QImageIOHandler::Transformations t) {
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

} // namespace

QSize shownStillSize(const QString& path) {
    QImageReader reader(path);
    const QSize stored = reader.size();
    if (!stored.isValid()) return {};
    return turnsAQuarter(reader.transformation()) ? stored.transposed() : stored;
}

QImage readStill(const QString& path, QSize bound, int allocationLimitMB) {
    QImageReader reader(path);
    reader.setAllocationLimit(allocationLimitMB);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    const bool quarter = turnsAQuarter(reader.transformation());
    if (stored.isValid() && bound.isValid() && !bound.isEmpty()) {
        const QSize shown = quarter ? stored.transposed() : stored;
        // Measured on the shown shape and capped at 1. A stored 4000 × 3000 with a quarter turn
        // shows as 3000 × 4000; a bound of 1000 × 1000 gives 0.25, so 1000 × 750 is decoded and
        // then turned to 750 × 1000.
        const double k =
            std::min({1.0, double(bound.width()) / shown.width(), double(bound.height()) / shown.height()});
        if (k < 1.0) {
            // the reader's size is the stored one: the turn comes after it
            const QSize scaled(std::max(1, int(std::lround(stored.width() * k))),
                               std::max(1, int(std::lround(stored.height() * k))));
            reader.setScaledSize(scaled);
        }
    }
    const QImage image = reader.read();
    if (image.isNull()) return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool hasTransparency(const QImage& image) {
    if (image.isNull() || !image.hasAlphaChannel()) return false;
    // Both formats hold alpha in the same byte, so premultiplied pixels need no conversion.
    const QImage argb =
        image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) < 255) return true;
    }
    return false;
}

QString stillAlphaPictureName(const QString& stillVideo) {
    static const QLatin1String video("_still.mp4");
    // The comparison is case-sensitive: a name ending in "_STILL.MP4" gives an empty result.
    if (!stillVideo.endsWith(video)) return {};
    return stillVideo.left(stillVideo.size() - 4) + QStringLiteral(".png");
}

std::optional<QString> stillAlphaPictureOf(const QUrl& video) {
    if (!video.isLocalFile()) return std::nullopt;
    const QString picture = stillAlphaPictureName(video.toLocalFile());
    if (picture.isEmpty() || !core::files::isRegularFile(picture)) return std::nullopt;
    return picture;
}

} // namespace zavoro::media
