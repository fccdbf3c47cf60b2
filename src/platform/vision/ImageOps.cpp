/*
 * Filters, warps and measures 32-bit pictures with OpenCV, working directly on the QImage memory
 * through borrowed matrix headers. The picture operations allocate an output of the same size and
 * format and let the pool fill it band by band, each band writing only its own rows. Input they
 * cannot work on is handed back unchanged rather than reported. Motion measurement takes two
 * steps: pictures are first reduced to small grey frames, then two frames of equal size are
 * compared.
 */
#include "platform/vision/ImageOps.h"

#include "platform/vision/OpenCvPool.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace zavoro::platform::vision {

namespace {

// The matrix views below treat a pixel as four 8-bit channels, so other depths are refused.
bool usable(const QImage& image) {
    return !image.isNull() && image.depth() == 32;
}

// Borrows the image's memory, so the image must outlive the matrix. constBits does not detach, so
// writing through a view is only right for a freshly made image that shares its data with no
// other.
cv::Mat view(const QImage& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                   static_cast<size_t>(image.bytesPerLine()));
}

// The pixels start uninitialised; the caller has to write every row.
QImage blankLike(const QImage& image) {
    return QImage(image.size(), image.format());
}

} // namespace

QImage gaussianBlur(const QImage& image, double sigma, BandPool& pool) {
    // The returned image shares its pixels with the input, which unsharpMask uses to tell that no
    // blur took place.
    if (!usable(image) || !std::isfinite(sigma) || sigma <= 0) return image;
    detail::shareBandPoolWithOpenCv();
    sigma = std::min(sigma, 100.0);
    // The kernel reaches three sigmas to each side and must have an odd size: sigma 1.5 gives
    // ceil(4.5) = 5, so 11 taps. The cap on sigma limits it to 601.
    const int k = 2 * static_cast<int>(std::ceil(3 * sigma)) + 1;
    QImage out = blankLike(image);
    const cv::Mat src = view(image);
    cv::Mat dst = view(out);
    // Each band blurs its rows with the kernel's reach of rows around them, so the bands
    // join without seams; only the picture's own edges are mirrored.
    const int reach = k / 2, rows = image.height();
    pool.run(rows, [&](int begin, int end) {
        // With a reach of 5, a band of rows 100 to 200 reads 95 to 205, then drops the 5 extra
        // rows at each end, the only ones touched by mirroring at a cut.
        const int from = std::max(0, begin - reach), to = std::min(rows, end + reach);
        cv::Mat part;
        cv::GaussianBlur(src.rowRange(from, to), part, cv::Size(k, k), sigma, sigma,
                         cv::BORDER_REFLECT_101 | cv::BORDER_ISOLATED);
        part.rowRange(begin - from, end - from).copyTo(dst.rowRange(begin, end));
    });
    return out;
}

// Computes source + amount * (source - blurred) for each channel, limited to 0 to 255. With source
// 120, blurred 100 and amount 0.5 that is 1.5 * 120 - 0.5 * 100 = 130. A negative amount moves
// towards the blurred picture instead.
QImage unsharpMask(const QImage& image, double sigma, double amount, BandPool& pool) {
    if (!usable(image) || !std::isfinite(amount) || amount == 0) return image;
    amount = std::clamp(amount, -1000.0, 1000.0); // beyond this every pixel saturates anyway
    const QImage blurred = gaussianBlur(image, sigma, pool);
    if (blurred.constBits() == image.constBits()) return image;
    QImage out = blankLike(image);
    const cv::Mat src = view(image), soft = view(blurred);
    cv::Mat dst = view(out);
    pool.run(image.height(), [&](int begin, int end) {
        cv::Mat band = dst.rowRange(begin, end);
        // The target already has the right size and type, so OpenCV writes into the output's rows
        // instead of allocating a new matrix.
        cv::addWeighted(src.rowRange(begin, end), 1 + amount, soft.rowRange(begin, end), -amount, 0, band);
    });
    return out;
}

// The matrix maps output positions to source positions. A band counts its rows from 0, so its
// offsets are moved by the rows above it: with a12 = 0.1, b1 = 5 and begin = 100, the band's b1 is
// 15.
QImage warpAffine(const QImage& image, const InverseAffine& m, BandPool& pool) {
    if (!usable(image)) return image;
    for (double v : {m.a11, m.a12, m.a21, m.a22, m.b1, m.b2})
        if (!std::isfinite(v) || std::abs(v) > 1e6) return image;
    detail::shareBandPoolWithOpenCv();
    QImage out = blankLike(image);
    const cv::Mat src = view(image);
    cv::Mat dst = view(out);
    pool.run(image.height(), [&](int begin, int end) {
        // The band's first row is row `begin` of the whole output.
        const cv::Matx23d band(m.a11, m.a12, m.b1 + m.a12 * begin, m.a21, m.a22, m.b2 + m.a22 * begin);
        cv::Mat rows = dst.rowRange(begin, end);
        // The whole source is passed because a band may sample from any row. WARP_INVERSE_MAP
        // stops OpenCV from inverting a matrix that already runs from output to source.
        cv::warpAffine(src, rows, cv::Mat(band), rows.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                       cv::BORDER_REPLICATE);
    });
    return out;
}

// The sampling maps together with the inputs they were built from. NAN equals nothing, so a set
// whose values were not filled in cannot match a request.
struct PinchRemap::Maps {
    QSize size;
    double scale = NAN, radius = NAN, zoom = NAN;
    cv::Mat fixed, fraction; // the fixed-point sampling maps of OpenCV's remap
};

// These are defined here because destroying the held maps needs the complete Maps type.
PinchRemap::PinchRemap() = default;
PinchRemap::~PinchRemap() = default;
PinchRemap::PinchRemap(PinchRemap&&) noexcept = default;
PinchRemap& PinchRemap::operator=(PinchRemap&&) noexcept = default;

// Building the maps costs a power per pixel within the radius, so they are kept and reused while
// size, scale, radius and zoom stay exactly equal. A change in one of them rebuilds both maps.
QImage PinchRemap::apply(const QImage& image, double scale, double radius, double zoom, BandPool& pool) {
    if (!usable(image) || !std::isfinite(scale) || !std::isfinite(radius) || !std::isfinite(zoom) ||
        radius <= 0 || zoom <= 0)
        return image;
    detail::shareBandPoolWithOpenCv();
    const int w = image.width(), h = image.height();
    if (!maps_ || maps_->size != image.size() || maps_->scale != scale || maps_->radius != radius ||
        maps_->zoom != zoom) {
        // Built aside and stored only when complete, so an exception on the way leaves the
        // previous maps in place.
        auto maps = std::make_unique<Maps>();
        maps->size = image.size();
        maps->scale = scale;
        maps->radius = radius;
        maps->zoom = zoom;
        cv::Mat mx(h, w, CV_32FC1), my(h, w, CV_32FC1);
        // The centre in pixel index terms: 319.5 for a width of 640, halfway between the two
        // middle columns.
        const double cx = 0.5 * w - 0.5, cy = 0.5 * h - 0.5;
        pool.run(h, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                auto* rx = mx.ptr<float>(y);
                auto* ry = my.ptr<float>(y);
                for (int x = 0; x < w; ++x) {
                    const double qx = (x - cx) / zoom, qy = (y - cy) / zoom;
                    const double d = std::hypot(qx, qy);
                    // With scale 0.5 and radius 100, a point at distance 25 gets 0.25 to the power
                    // -0.5 = 2 and reads from distance 50, which draws content towards the centre.
                    // The factor reaches 1 at the radius, so the edge of the effect has no jump.
                    // Distance 0 is kept out of the power, which would be infinite for a positive
                    // scale.
                    const double f = d > 0 && d < radius ? std::pow(d / radius, -scale) : 1.0;
                    // Kept just outside the picture at most (edge pixels repeat from there); a
                    // point the formula cannot place reads the centre.
                    const double sx = cx + qx * f, sy = cy + qy * f;
                    rx[x] = static_cast<float>(std::isfinite(sx) ? std::clamp(sx, -1.0, double(w)) : cx);
                    ry[x] = static_cast<float>(std::isfinite(sy) ? std::clamp(sy, -1.0, double(h)) : cy);
                }
            }
        });
        cv::convertMaps(mx, my, maps->fixed, maps->fraction, CV_16SC2);
        maps_ = std::move(maps);
    }
    QImage out = blankLike(image);
    const cv::Mat src = view(image);
    cv::Mat dst = view(out);
    const Maps& maps = *maps_;
    pool.run(h, [&](int begin, int end) {
        cv::Mat rows = dst.rowRange(begin, end);
        // The maps hold positions in the whole source, so a band needs just its own map rows and
        // no offset.
        cv::remap(src, rows, maps.fixed.rowRange(begin, end), maps.fraction.rowRange(begin, end),
                  cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    });
    return out;
}

GreyFrame greyFrame(const QImage& image, int maxWidth) {
    if (!usable(image) || maxWidth <= 0) return {};
    detail::shareBandPoolWithOpenCv();
    // Rounding the factor up keeps the result within maxWidth: 1920 with a limit of 500 gives 2419
    // / 500 = 4 and a width of 480. A picture already narrow enough keeps factor 1.
    const int factor = std::max(1, (image.width() + maxWidth - 1) / maxWidth);
    const int w = std::max(1, image.width() / factor), h = std::max(1, image.height() / factor);
    cv::Mat small, grey;
    cv::resize(view(image), small, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    cv::cvtColor(small, grey, cv::COLOR_RGBA2GRAY);
    GreyFrame g;
    g.width = w;
    g.height = h;
    g.scale = double(image.width()) / w;
    g.pixels.resize(size_t(w) * size_t(h));
    // A header over the frame's own buffer; size and type match, so convertTo fills g.pixels
    // directly.
    cv::Mat target(h, w, CV_32FC1, g.pixels.data());
    grey.convertTo(target, CV_32F);
    return g;
}

std::optional<QPointF> measureShift(const GreyFrame& current, const GreyFrame& previous) {
    if (current.isNull() || previous.isNull() || current.width != previous.width ||
        current.height != previous.height || current.width < 8 || current.height < 8)
        return std::nullopt;
    detail::shareBandPoolWithOpenCv();
    const cv::Mat cur(current.height, current.width, CV_32FC1, const_cast<float*>(current.pixels.data()));
    const cv::Mat prev(previous.height, previous.width, CV_32FC1, const_cast<float*>(previous.pixels.data()));
    // The window fades the frame towards its borders, so that the edges do not dominate the
    // correlation. It is kept per thread and rebuilt only when the frame size changes.
    thread_local cv::Mat window;
    if (window.rows != cur.rows || window.cols != cur.cols)
        cv::createHanningWindow(window, cur.size(), CV_32F);
    const cv::Point2d shift = cv::phaseCorrelate(prev, cur, window);
    if (!std::isfinite(shift.x) || !std::isfinite(shift.y)) return std::nullopt;
    // Converts back to pixels of the full picture: a shift of 2.5 at scale 4 is 10.
    return QPointF(shift.x * current.scale, shift.y * current.scale);
}

} // namespace zavoro::platform::vision
