#pragma once
// Golden images: small PNGs in the golden/ folder beside a test (ZAVORO_GOLDEN_DIR),
// compared with a per-channel tolerance. With ZAVORO_UPDATE_GOLDEN=1 a missing or
// different golden image is (re)written instead, to be reviewed and committed.

#include "platform/raster/PainterBridge.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <string>

namespace zavoro::test {

inline QString goldenPath(const QString& name) {
    return QStringLiteral(ZAVORO_GOLDEN_DIR "/") + name + QStringLiteral(".png");
}

// The largest channel difference between two images of the same size (-1 when sizes differ).
inline int maxDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    for (int r = 0; r < x.height(); ++r) {
        const uchar* p = x.constScanLine(r);
        const uchar* q = y.constScanLine(r);
        for (int i = 0; i < x.width() * 4; ++i)
            worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    }
    return worst;
}

// An empty string when `image` matches the golden image within `tolerance`, else why not.
inline std::string matchesGolden(const QImage& image, const QString& name, int tolerance = 2) {
    const QString path = goldenPath(name);
    const QImage golden(path);
    const bool update = qEnvironmentVariableIntValue("ZAVORO_UPDATE_GOLDEN") == 1;
    const int diff = golden.isNull() ? -1 : maxDifference(image, golden);
    if (diff >= 0 && diff <= tolerance) return {};
    if (update) {
        QDir().mkpath(QStringLiteral(ZAVORO_GOLDEN_DIR));
        image.save(path);
        return {};
    }
    return golden.isNull() ? "no golden image " + path.toStdString()
                           : "differs from " + path.toStdString() + " by " + std::to_string(diff);
}

inline QImage toImage(platform::raster::Frame8& f) {
    return platform::raster::painterImage(f).copy();
}

} // namespace zavoro::test
