/*
 * Blurs camera pictures around a face and the desktop still behind the window. For the camera,
 * process() asks the detector for a face on some of its calls, keeps the answer as fractions of
 * the picture, and passes blurBackground() a circle measured in that picture's own pixels.
 * blurBackground() shrinks the picture, blurs the small copy, then enlarges, blends and mirrors it
 * in a single pass over the output rows. Each band of rows writes its own rows and only reads the
 * shared inputs, so the bands need no lock. blurredBackdrop() is a separate path that shares no
 * state with the camera's.
 */
#include "media/SelfieBackgroundBlur.h"

#include "platform/raster/Gaussian.h"
#include "platform/raster/PainterBridge.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/ImageOps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zavoro::media {

namespace {

constexpr int kSmallWidth = 320;

// Each pixel of the small copy is the mean of the block of the picture it covers.
QImage boxShrink(const QImage& frame, int sw, int sh, platform::raster::BandPool& pool) {
    QImage small(sw, sh, QImage::Format_ARGB32);
    const int w = frame.width(), h = frame.height();
    pool.run(sh, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            // Blocks come from integer division, so neighbours meet without gap or overlap: 720
            // rows shrunk to 180 give row 1 the source rows 4 to 7. The max keeps at least one row
            // in a block, so the divisor n is never zero.
            const int y0 = y * h / sh, y1 = std::max(y0 + 1, (y + 1) * h / sh);
            auto* dst = reinterpret_cast<QRgb*>(small.scanLine(y));
            for (int x = 0; x < sw; ++x) {
                const int x0 = x * w / sw, x1 = std::max(x0 + 1, (x + 1) * w / sw);
                unsigned r = 0, g = 0, b = 0;
                for (int yy = y0; yy < y1; ++yy) {
                    const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(yy));
                    for (int xx = x0; xx < x1; ++xx) {
                        r += unsigned(qRed(row[xx]));
                        g += unsigned(qGreen(row[xx]));
                        b += unsigned(qBlue(row[xx]));
                    }
                }
                const unsigned n = unsigned((y1 - y0) * (x1 - x0));
                // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 12 / 4 = 3. qRgb
                // sets full alpha.
                dst[x] = qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n));
            }
        }
    });
    return small;
}

} // namespace

SharpCircle sharpCircleAround(const QRectF& face, QSize picture) {
    const QRectF pixels(face.x() * picture.width(), face.y() * picture.height(),
                        face.width() * picture.width(), face.height() * picture.height());
    // A face 0.25 wide and 0.4 high in a 1280 × 720 picture is 320 × 288 pixels, so the radius is
    // 480.
    return {pixels.center(), 1.5 * std::max(pixels.width(), pixels.height())};
}

QImage blurBackground(const QImage& input, const std::optional<SharpCircle>& circle,
                      platform::raster::BandPool& pool) {
    if (input.isNull()) return {};
    // The loops read rows as QRgb, which needs one of these two 32-bit layouts; other formats are
    // converted first.
    const QImage frame = input.format() == QImage::Format_ARGB32 || input.format() == QImage::Format_RGB32
                             ? input
                             : input.convertToFormat(QImage::Format_RGB32);
    const int w = frame.width(), h = frame.height();
    // At least 1, so a picture narrower than kSmallWidth is never enlarged: 1280 columns give 4,
    // 200 give 1.
    const double factor = std::max(1.0, double(w) / kSmallWidth);
    const QImage small = boxShrink(frame, std::max(1, int(std::lround(w / factor))),
                                   std::max(1, int(std::lround(h / factor))), pool);
    // The sigma shrinks with the picture, so the blur looks equally strong at every width: 25 / 4
    // = 6.25 for 1280 columns.
    const QImage blurred = platform::vision::gaussianBlur(small, kSelfieBlurSigma / factor, pool);
    // Taken from the real sizes, since rounding the small copy can make its two scales differ
    // slightly from 1 / factor.
    const double sx = double(blurred.width()) / w, sy = double(blurred.height()) / h;
    const int bw = blurred.width(), bh = blurred.height();

    // Where each output column samples the blurred copy: the same for every row.
    struct Tap {
        // The two neighbouring columns and the weight of x1 in 256ths; x0 gets the rest.
        int x0, x1, wx;
    };
    std::vector<Tap> taps(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        // Pixel centres are mapped, hence the halves. At a scale of 0.25, x = 5 gives 0.875:
        // columns 0 and 1 with wx = 224. The clamp holds the borders, where x = 0 would give
        // -0.375.
        const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, double(bw - 1));
        const int x0 = int(fx);
        taps[std::size_t(x)] = {x0, std::min(x0 + 1, bw - 1), int((fx - x0) * 256)};
    }

    QImage out(w, h, QImage::Format_RGB32);
    const double inner = circle ? 0.6 * circle->radius : 0, outer = circle ? circle->radius : 0;
    pool.run(h, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const auto* sharp = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
            const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, double(bh - 1));
            const int y0 = int(fy), y1 = std::min(y0 + 1, bh - 1);
            const int wy = int((fy - y0) * 256);
            const auto* r0 = reinterpret_cast<const QRgb*>(blurred.constScanLine(y0));
            const auto* r1 = reinterpret_cast<const QRgb*>(blurred.constScanLine(y1));
            // The columns the circle reaches on this row; elsewhere only the blurred copy shows.
            int from = w, to = w;
            double dy = 0;
            if (circle) {
                dy = y + 0.5 - circle->centre.y();
                // Rows the circle misses keep from = to = w, an empty span. The test also keeps
                // the root's argument positive and shuts out a zero radius, for which outer -
                // inner would be zero below.
                if (std::abs(dy) < outer) {
                    const double half = std::sqrt(outer * outer - dy * dy);
                    // The span is slightly generous, as the distance test below decides each
                    // pixel; the clamp handles a circle that reaches past the picture.
                    from = std::clamp(int(std::floor(circle->centre.x() - half - 0.5)), 0, w);
                    to = std::clamp(int(std::ceil(circle->centre.x() + half + 0.5)), 0, w);
                }
            }
            for (int x = 0; x < w; ++x) {
                const Tap& t = taps[std::size_t(x)];
                const QRgb a0 = r0[t.x0], a1 = r0[t.x1], b0 = r1[t.x0], b1 = r1[t.x1];
                int c[3];
                for (int k = 0; k < 3; ++k) {
                    const int shift = 16 - 8 * k;
                    const int a = int(a0 >> shift & 0xff) * (256 - t.wx) + int(a1 >> shift & 0xff) * t.wx;
                    const int b = int(b0 >> shift & 0xff) * (256 - t.wx) + int(b1 >> shift & 0xff) * t.wx;
                    // Both pairs of weights add up to 256, so the product carries a factor of
                    // 65536, removed by the shift after adding half for rounding. The largest
                    // value, 255 × 65536, fits an int.
                    c[k] = (a * (256 - wy) + b * wy + (1 << 15)) >> 16;
                }
                if (x >= from && x < to) {
                    const double dx = x + 0.5 - circle->centre.x();
                    const double d = std::sqrt(dx * dx + dy * dy);
                    // The sharp picture's weight in 256ths. With a radius of 100, inner is 60, and
                    // a pixel 80 away gets 256 × 20 / 40 = 128, an even mix.
                    const int m = d <= inner   ? 256
                                  : d >= outer ? 0
                                               : int(std::lround(256 * (outer - d) / (outer - inner)));
                    if (m > 0) {
                        const QRgb s = sharp[x];
                        c[0] = (qRed(s) * m + c[0] * (256 - m) + 128) >> 8;
                        c[1] = (qGreen(s) * m + c[1] * (256 - m) + 128) >> 8;
                        c[2] = (qBlue(s) * m + c[2] * (256 - m) + 128) >> 8;
                    }
                }
                // Only the write position is mirrored; sampling and circle stay in the input's
                // coordinates, so the face needs no flipping.
                dst[w - 1 - x] = qRgb(c[0], c[1], c[2]);
            }
        }
    });
    return out;
}

QImage blurredBackdrop(const QImage& still, double pixelsPerPoint) {
    if (still.isNull()) return {};
    // Behind a window nothing shows through the desktop, whatever alpha the still carries.
    const QImage opaque = still.convertToFormat(QImage::Format_RGB32);
    platform::raster::Frame8 frame = platform::raster::frameFromImage(opaque);
    // Points become pixels here: at 2 pixels per point the sigma is 60. The lower bound keeps it
    // above zero for a zero or negative scale.
    platform::raster::gaussianBlur(frame, frame.rect(), kSelfieBackdropSigma * std::max(pixelsPerPoint, 0.01),
                                   platform::raster::BlurQuality::preview);
    QImage out = platform::raster::painterImage(frame).convertToFormat(QImage::Format_RGB32);
    out.setDevicePixelRatio(still.devicePixelRatio());
    return out;
}

// detectEvery is a divisor in process(), so it is raised to at least 1. The pool is held by
// reference and must outlive the processor.
SelfieBlurProcessor::SelfieBlurProcessor(std::unique_ptr<platform::vision::FaceDetector> detector,
                                         platform::raster::BandPool& pool, int detectEvery)
    : detector_(std::move(detector)), pool_(pool), detectEvery_(std::max(1, detectEvery)) {}

// Defined here because destroying the unique_ptr needs the complete FaceDetector, which the header
// only declares.
SelfieBlurProcessor::~SelfieBlurProcessor() = default;

QImage SelfieBlurProcessor::process(const QImage& frame) {
    if (frame.isNull()) return {};
    // The first picture is examined at once, then with detectEvery_ = 5 the sixth, the eleventh
    // and so on.
    if (detector_ && count_++ % detectEvery_ == 0) {
        const QImage small =
            frame.scaledToWidth(std::min(kSmallWidth, frame.width()), Qt::FastTransformation);
        // The rectangles are used as fractions of the picture, so a face found on the small copy
        // needs no scaling back. The first one in the list is taken.
        const auto faces = detector_->detect(small);
        // Between two looks the last answer stands; a look that finds none blurs everything.
        face_ = faces.empty() ? std::nullopt : std::optional<QRectF>(faces.front());
    }
    std::optional<SharpCircle> circle;
    if (face_) circle = sharpCircleAround(*face_, frame.size());
    return blurBackground(frame, circle, pool_);
}

} // namespace zavoro::media
