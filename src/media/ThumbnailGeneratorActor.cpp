/*
 * Turns a video file or a picture into a square image, as a future through a one-thread pool or
 * directly through the static functions that do the work. For a video, the track's transform
 * decides whether the frame grabber or the square-making step sets the frame upright. Both sources
 * then take a scale-and-crop path, and a painter path steps in when that gives a null image.
 */
#include "media/ThumbnailGeneratorActor.h"

#include "media/FrameGrabber.h"
#include "platform/av/VideoReader.h"

#include <QPainter>

#include <cmath>

namespace zavoro::media {

ThumbnailGeneratorActor::ThumbnailGeneratorActor() {
    // One thread turns the pool into a queue, so pieces of work given to run() never overlap.
    pool_.setMaxThreadCount(1);
}

QFuture<QImage> ThumbnailGeneratorActor::generateThumbnail(const QString& path) {
    return run([path] { return generateThumbnailNow(path); });
}

QFuture<QImage> ThumbnailGeneratorActor::squareThumbnail(const QImage& image) {
    return run([image] { return squareThumbnailNow(image); });
}

bool ThumbnailGeneratorActor::needsManualOrientationFix(const platform::av::DisplayTransform& t) {
    if (!(t.d < 0)) return false;
    // With d < 0, a negative a means a half turn; a near 0 or the exact flip (1, 0, 0, -1) is
    // handled as a vertical mirror. A quarter turn with d = 0 has already left above.
    return t.a < 0 || std::fabs(t.a) < 0.01 || (t.a == 1 && t.b == 0 && t.c == 0 && t.d == -1);
}

double ThumbnailGeneratorActor::thumbnailTime(double d) {
    if (!std::isfinite(d)) return 1.0;
    // A length of 60 gives 5 s, 10 gives 5 s by halving, and 4 gives 2 s.
    if (d > 10) return 5.0;
    if (d > 0) return d / 2;
    return 1.0;
}

QImage ThumbnailGeneratorActor::generateThumbnailNow(const QString& path) {
    // One reader gives the track's transform, the length and the frame.
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return {};
    const platform::av::DisplayTransform t = reader->stream().video->transform;
    const bool fix = needsManualOrientationFix(t);
    const platform::av::MediaTime length = reader->info().duration;
    const double duration = length.isValid() ? length.seconds() : NAN;
    const QSize maxSize(800, 450);
    // The grabber gets !fix and the square step gets fix, so the orientation is corrected in one
    // place and not twice.
    auto frame = grabFrame(*reader, thumbnailTime(duration), !fix, maxSize);
    // A frame may be missing at the chosen time, so the start of the video is the second try.
    if (!frame) frame = grabFrame(*reader, 0.0, !fix, maxSize);
    if (!frame) return {};
    return makeSquareThumbnail(frame->image, fix, t);
}

namespace {

// Draws the picture to fill a square, centred, optionally mirrored or half turned.
QImage drawSquare(const QImage& image, bool fix, bool halfTurn) {
    if (image.isNull() || image.height() == 0) return {};
    const int side = ThumbnailGeneratorActor::kSide;
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return {};
    out.fill(Qt::transparent);
    const double q = double(image.width()) / double(image.height());
    // The shorter side fills the square and the longer one overhangs equally: 1600 × 900 gives a
    // width of about 533 and x of about -117.
    const QRectF rect = q > 1 ? QRectF((side - side * q) / 2, 0, side * q, side)
                              : QRectF(0, (side - side / q) / 2, side, side / q);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (fix) {
        // Moving the origin to the centre keeps the turned or flipped picture over the square;
        // around the corner it would land outside.
        p.translate(side / 2.0, side / 2.0);
        if (halfTurn)
            p.rotate(180);
        else
            p.scale(1, -1);
        p.translate(-side / 2.0, -side / 2.0);
    }
    p.drawImage(rect, image);
    p.end();
    return out;
}

} // namespace

QImage ThumbnailGeneratorActor::makeSquareThumbnail(const QImage& frame, bool fix,
                                                    const platform::av::DisplayTransform& t) {
    const bool halfTurn = t.a < 0 && t.d < 0;
    QImage r = renderAspectFillThumbnail(frame, fix, halfTurn, kSide, kSide);
    // An extreme shape can make the scaled copy too large to allocate: 1 × 10000 would become 300
    // × 3000000. The painter needs no such copy.
    if (!r.isNull()) return r;
    return drawSquare(frame, fix, halfTurn);
}

QImage ThumbnailGeneratorActor::renderAspectFillThumbnail(const QImage& frame, bool fix, bool halfTurn,
                                                          int width, int height) {
    if (frame.isNull() || width <= 0 || height <= 0) return {};
    // The larger factor covers both sides: 800 × 450 gives 0.667 and a 533 × 300 picture, cropped
    // from x = 116.
    const double k = std::max(double(width) / frame.width(), double(height) / frame.height());
    const QSize scaled(std::max(width, int(std::lround(frame.width() * k))),
                       std::max(height, int(std::lround(frame.height() * k))));
    QImage img = frame.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (fix) img = halfTurn ? img.mirrored(true, true) : img.mirrored(false, true);
    const int ox = (img.width() - width) / 2;
    const int oy = (img.height() - height) / 2;
    QImage out = img.copy(ox, oy, width, height).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return out.size() == QSize(width, height) ? out : QImage();
}

QImage ThumbnailGeneratorActor::squareThumbnailNow(const QImage& image) {
    QImage r = renderAspectFillThumbnail(image, false, false, kSide, kSide);
    if (!r.isNull()) return r;
    return drawSquare(image, false, false);
}

} // namespace zavoro::media
