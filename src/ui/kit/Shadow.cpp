#include "ui/kit/Shadow.h"

#include "ui/kit/Style.h"

#include <QCache>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zavoro::ui::kit {

namespace {

void boxBlurLine(const uint8_t* in, uint8_t* out, int n, int stride, int r) {
    if (r <= 0) {
        for (int i = 0; i < n; ++i)
            out[i * stride] = in[i * stride];
        return;
    }
    const int window = 2 * r + 1;
    int sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += (i >= 0 && i < n) ? in[i * stride] : 0;
    for (int i = 0; i < n; ++i) {
        out[i * stride] = uint8_t((sum + window / 2) / window);
        const int add = i + r + 1, sub = i - r;
        if (add < n) sum += in[add * stride];
        if (sub >= 0) sum -= in[sub * stride];
    }
}

// Three passes of a box reaching `r` each way over a w × h plane in `a` (`b` is scratch of the
// same size): about a Gaussian of twice that deviation.
void blurPlane(std::vector<uint8_t>& a, std::vector<uint8_t>& b, int w, int h, int r) {
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxBlurLine(&a[size_t(y) * w], &b[size_t(y) * w], w, 1, r);
        for (int x = 0; x < w; ++x)
            boxBlurLine(&b[x], &a[x], h, w, r);
    }
}

} // namespace

void blurAlpha(QImage& image, int radius) {
    if (radius <= 0 || image.isNull()) return;
    const int w = image.width(), h = image.height();
    std::vector<uint8_t> a(size_t(w) * h), b(a.size());
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = uint8_t(qAlpha(row[x]));
    }
    blurPlane(a, b, w, h, std::max(1, int(std::lround(radius / 2.0))));
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgba(0, 0, 0, a[size_t(y) * w + x]);
    }
}

void blurImage(QImage& image, int radius) {
    if (radius <= 0 || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    std::vector<uint8_t> a(size_t(w) * h), b(a.size());
    const int r = std::max(1, int(std::lround(radius / 2.0)));
    for (int channel = 0; channel < 4; ++channel) {
        const int shift = channel * 8;
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                a[size_t(y) * w + x] = uint8_t((row[x] >> shift) & 0xff);
        }
        blurPlane(a, b, w, h, r);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                row[x] = (row[x] & ~(0xffu << shift)) | (QRgb(a[size_t(y) * w + x]) << shift);
        }
    }
}

QImage pictureShadow(const QImage& picture, double blurRadius, const QColor& color) {
    const double dpr = picture.devicePixelRatio();
    const int pad = int(std::ceil(blurRadius * dpr));
    QImage shadow(picture.size() + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QImage pixels = picture; // placed pixel for pixel
        pixels.setDevicePixelRatio(1);
        QPainter p(&shadow);
        p.drawImage(pad, pad, pixels);
    }
    blurAlpha(shadow, int(std::lround(blurRadius * dpr)));
    {
        QPainter p(&shadow);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(shadow.rect(), color);
    }
    shadow.setDevicePixelRatio(dpr);
    return shadow;
}

QImage roundedRectShadow(QSizeF size, double cornerRadius, double blurRadius, const QColor& color,
                         double devicePixelRatio) {
    static QCache<QString, QImage> cache(64);
    const QString key = QStringLiteral("%1x%2/%3/%4/%5/%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(cornerRadius)
                            .arg(blurRadius)
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    if (QImage* hit = cache.object(key)) return *hit;

    const double dpr = std::max(1.0, devicePixelRatio);
    const QSizeF outer(size.width() + 2 * blurRadius, size.height() + 2 * blurRadius);
    // The mask is drawn in one opaque colour and blurred; the shadow's colour goes on after.
    QImage mask(QSize(int(std::ceil(outer.width() * dpr)), int(std::ceil(outer.height() * dpr))),
                QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(continuousRoundedRect(QRectF(QPointF(blurRadius, blurRadius), size), cornerRadius));
    }
    blurAlpha(mask, int(std::lround(blurRadius * dpr)));
    QImage shadow(mask.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.drawImage(0, 0, mask);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(shadow.rect(), color);
    }
    shadow.setDevicePixelRatio(dpr);
    cache.insert(key, new QImage(shadow));
    return shadow;
}

} // namespace zavoro::ui::kit
