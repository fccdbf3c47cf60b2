/*
 * Makes small JPEG pictures of a video at given times, with one reader and one converter for the
 * whole run. The times are sorted and taken one by one: read the frame, scale it to the box,
 * encode it, and add it to the waiting batch. With a `deliver` callback the batch is handed over
 * from inside the loop, on the calling thread; without one the pictures gather in the result.
 */
#include "editor/ClipThumbnails.h"

#include "platform/av/VideoReader.h"
#include "platform/raster/FramePicture.h"

#include <QBuffer>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zavoro::editor {

namespace {

constexpr QSize kThumbnailBox(100, 56);
// Looked at only after a picture is made, so a slow frame makes the wait between batches longer
// than this.
constexpr qint64 kBatchMs = 150;

// The size that fits a picture of `width` × `height` in the box keeping its shape (never larger
// than the picture).
QSize fittedSize(int width, int height) {
    const QSize picture(width, height);
    if (picture.isEmpty()) return {};
    // boundedTo takes the smaller of each side, so equality means that the picture already fits
    // both ways. 1920 × 1080 becomes 99 × 56.
    const QSize fitted = picture.boundedTo(kThumbnailBox) == picture
                             ? picture
                             : picture.scaled(kThumbnailBox, Qt::KeepAspectRatio);
    // A very flat picture can round down to nothing: 4000 × 10 scales to 100 × 0 and is raised to
    // 100 × 1 here.
    return fitted.expandedTo(QSize(1, 1));
}

} // namespace

std::optional<std::vector<timeline::VideoThumbnail>>
makeClipThumbnails(const QString& path, std::vector<double> times, const ThumbnailBatches& deliver) {
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return std::nullopt;
    // Rising order lets the reader go forward from one frame to the next.
    std::sort(times.begin(), times.end());
    platform::raster::FramePictureConverter
        converter; // frames come upright, high-range ones in the preview's colours
    std::vector<timeline::VideoThumbnail> pictures;
    pictures.reserve(times.size());
    QElapsedTimer sinceDelivery;
    sinceDelivery.start();
    bool deliveredAny = false;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double t = times[i];
        timeline::VideoThumbnail picture{t, {}};
        const platform::av::MediaTime at =
            platform::av::MediaTime::fromSecondsRounded(std::isfinite(t) ? t : 0.0, 600);
        const auto frame = reader->frameAtReadingOn(at);
        if (frame && *frame) {
            const platform::av::VideoFrame& f = **frame;
            QImage image = converter.convert(f, fittedSize(f.width(), f.height()));
            if (!image.isNull()) {
                QBuffer buffer(&picture.picture);
                buffer.open(QIODevice::WriteOnly);
                // A failed save may leave part of a JPEG in the buffer; cleared, the picture
                // counts as empty.
                if (!image.save(&buffer, "JPG", 75)) picture.picture.clear();
            }
        }
        // Added even when no frame came, so there is one entry for each time asked.
        pictures.push_back(std::move(picture));
        const bool last = i + 1 == times.size();
        if (deliver && (last || !deliveredAny || sinceDelivery.elapsed() >= kBatchMs)) {
            // The exchange leaves an empty list for the next batch, and so an empty result at the
            // end. With no times at all the loop does not run and `deliver` is not called, so a
            // caller waiting for `last` has to handle that itself.
            deliver(std::exchange(pictures, {}), last);
            deliveredAny = true;
            sinceDelivery.restart();
        }
    }
    return pictures;
}

} // namespace zavoro::editor
