#include "media/StillPicture.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace zavoro::media {

namespace {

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

} // namespace zavoro::media
