#pragma once
// A desktop picture that shows whether a blur passed over it: sharp 6-pixel cells, black and
// white on the left half, red and blue on the right, so that a blur leaves an even grey on
// the left and an even purple on the right. And the measure of a patch of a picture.

#include <QImage>
#include <QRect>

#include <algorithm>

namespace zavoro::test {

inline QImage sharpDesktop(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const bool odd = (x / 6 + y / 6) % 2;
            row[x] = x < size.width() / 2 ? (odd ? qRgb(255, 255, 255) : qRgb(0, 0, 0))
                                          : (odd ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        }
    }
    return image;
}

// The blurred desktop's mean colour on either half.
inline constexpr double sharpDesktopGrey[3] = {127.5, 127.5, 127.5};
inline constexpr double sharpDesktopPurple[3] = {127.5, 0, 127.5};

// A patch of a picture: its least alpha, its largest spread of one channel, its mean colour.
struct Patch {
    int minAlpha = 255;
    int spread = 0;
    double mean[3] = {0, 0, 0};
};

inline Patch measurePatch(const QImage& picture, const QRect& r) {
    Patch p;
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            p.minAlpha = std::min(p.minAlpha, qAlpha(c));
            const int v[3] = {qRed(c), qGreen(c), qBlue(c)};
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], v[k]);
                hi[k] = std::max(hi[k], v[k]);
                p.mean[k] += v[k];
            }
        }
    for (int k = 0; k < 3; ++k) {
        p.spread = std::max(p.spread, hi[k] - lo[k]);
        p.mean[k] /= double(r.width()) * r.height();
    }
    return p;
}

} // namespace zavoro::test
