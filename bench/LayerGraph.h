#pragma once
// The representative frame's layers as an ffmpeg -filter_complex graph, the anchor of the
// programs that compose that frame: a gradient background, the main video zoomed 2× with
// rounded corners, a shadow and a border, a circular camera bubble with a border, a title, a
// subtitle line, a blur region and the cursor with its trail, at any output size (the layout
// of 1920×1080 scaled). The masks and pictures are still pictures, each decoded and converted
// once and then repeated. The graph stays in 4:2:0 throughout (the videos are scaled and
// masked as 4:2:0 with alpha and laid over the 4:2:0 canvas, as ffmpeg does it best), so it
// converts no picture to RGB and back. Where ours keeps the shadow on the still background
// (the compositors, while the layout holds still), the graph's background picture has it too.

#include "BenchSupport.h"
#include "compositing/SyntheticCursor.h"
#include "platform/raster/Effects.h"
#include "platform/raster/Masks.h"
#include "platform/raster/PainterBridge.h"

#include <QDir>
#include <QImage>

#include <cmath>
#include <cstring>
#include <optional>

namespace zavoro::bench {

struct LayerGraph {
    QStringList inputs; // the still pictures, after the main (0) and camera (1) videos
    QString graph;      // ends in the composed frame
};

namespace detail {

inline bool saveMask(const platform::raster::Mask& m, const QString& path) {
    QImage img(m.width, m.height, QImage::Format_Grayscale8);
    for (int y = 0; y < m.height; ++y)
        std::memcpy(img.scanLine(y), m.row(y), std::size_t(m.width));
    return img.save(path);
}

// A picture of one colour whose alpha is the mask (for ffmpeg's overlay).
inline bool saveColouredMask(const platform::raster::Mask& m, QColor c, const QString& path) {
    QImage img(m.width, m.height, QImage::Format_ARGB32);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            img.setPixel(x, y, qRgba(c.red(), c.green(), c.blue(), m.at(x, y) * c.alpha() / 255));
    return img.save(path);
}

} // namespace detail

// Writes the still pictures into `dir`; `lanczos` samples the videos as the export does, else
// bilinear as the preview does; `shadowInBackground` draws the shadow into the background
// picture instead of over it every frame; `blurArea` is the blur region in the layout of
// 1920×1080. Empty when a picture could not be made.
inline std::optional<LayerGraph> representativeLayerGraph(const QString& dir, QSize size, bool lanczos,
                                                          bool shadowInBackground = false,
                                                          QRect blurArea = QRect(260, 180, 420, 240)) {
    const double k = size.width() / 1920.0;
    auto px = [k](double v) { return int(std::lround(v * k)); };
    auto even = [k](double v) { return 2 * int(std::lround(v * k / 2)); };
    const QRect mainRect(even(192), even(108), even(1536), even(864));
    const QRect cameraRect(even(1560), even(720), even(300), even(300));
    const QRect blurRect(even(blurArea.x()), even(blurArea.y()), even(blurArea.width()),
                         even(blurArea.height()));
    const double cornerRadius = 40 * k, shadowSigma = 12 * k, border = std::max(1.0, 4 * k);
    const QPoint shadowOffset(0, px(10));
    const QDir d(dir);
    auto path = [&](const char* name) { return d.filePath(QString::fromLatin1(name) + ".png"); };

    const auto shadow = platform::raster::shadowMask(mainRect.size(), cornerRadius, shadowSigma);
    const int pad = platform::raster::shadowPadding(shadowSigma);
    const QRectF mainArea(QPointF(0, 0), mainRect.size()), cameraArea(QPointF(0, 0), cameraRect.size());
    const auto rounded = platform::raster::roundedRectMask(mainRect.size(), mainArea, cornerRadius);
    const auto ring = platform::raster::roundedRingMask(mainRect.size(), mainArea, cornerRadius, border);
    const auto circle = platform::raster::ellipseMask(cameraRect.size(), cameraArea);
    const auto circleRing =
        platform::raster::roundedRingMask(cameraRect.size(), cameraArea, cameraRect.width() / 2.0, border);
    timeline::CursorSettings cursorSettings;
    cursorSettings.trailOpacity = 0.5;
    const auto trail = compositing::CursorOverlayBuilder::renderTrail(
        {{0.5, 0.5}, {0.48, 0.49}, {0.46, 0.48}, {0.44, 0.47}, {0.42, 0.46}}, cursorSettings,
        QRectF(mainRect), 48 * k);
    if (!shadow || !rounded || !ring || !circle || !circleRing || !trail) return std::nullopt;
    platform::raster::Frame8 bg = platform::raster::FramePool::shared().frame8(size.width(), size.height());
    platform::raster::verticalGradient(bg, bg.rect(), {0.15, 0.1, 0.35, 1}, {0.05, 0.3, 0.45, 1});
    const QPoint shadowAt(mainRect.left() - pad + shadowOffset.x(), mainRect.top() - pad + shadowOffset.y());
    if (shadowInBackground)
        platform::raster::fillMaskedAround(
            bg, *shadow, shadowAt, {0, 0, 0, 1}, 0.6,
            mainRect.adjusted(int(cornerRadius), int(cornerRadius), -int(cornerRadius), -int(cornerRadius)));
    const QImage cursor = compositing::CursorOverlayBuilder::builtInCursorImage(timeline::CursorType::arrow);
    platform::raster::Frame8 trailFrame = trail->frame;
    const bool saved = platform::raster::painterImage(bg).save(path("bg")) &&
                       detail::saveColouredMask(*shadow, QColor(0, 0, 0, 153), path("shadow")) &&
                       detail::saveMask(*rounded, path("rounded")) &&
                       detail::saveColouredMask(*ring, Qt::white, path("ring")) &&
                       detail::saveMask(*circle, path("circle")) &&
                       detail::saveColouredMask(*circleRing, Qt::white, path("circlering")) &&
                       cursor.scaled(cursor.size() * k, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                           .save(path("cursor")) &&
                       platform::raster::painterImage(trailFrame).save(path("trail"));
    if (!saved) return std::nullopt;

    LayerGraph g;
    for (const char* png : {"bg", "shadow", "rounded", "ring", "circle", "circlering", "cursor", "trail"})
        g.inputs << "-framerate"
                 << "30"
                 << "-i" << path(png);
    const QString flags = lanczos ? QStringLiteral("lanczos") : QStringLiteral("bilinear");
    const QString font = QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf");
    g.graph =
        QStringLiteral(
            "[2:v]format=yuv420p,loop=-1:1:0[bg];[3:v]format=yuva420p,loop=-1:1:0[sh];[4:v]format=gray,loop=-"
            "1:1:0[m1];"
            "[5:v]format=yuva420p,loop=-1:1:0[ring];[6:v]format=gray,loop=-1:1:0[m2];"
            "[7:v]format=yuva420p,loop=-1:1:0[cring];[8:v]format=yuva420p,loop=-1:1:0[cur];"
            "[9:v]format=yuva420p,loop=-1:1:0[trail];"
            "[0:v]crop=960:540:480:270,scale=%6:%7:flags=%8,format=yuva420p[v0];"
            "[v0][m1]alphamerge[v1];%1[b1];[b1][v1]overlay=%9:%10[b2];[b2][ring]overlay=%"
            "9:%10[b3];"
            "[1:v]crop=480:480:80:0,scale=%11:%11:flags=%8,format=yuva420p[c0];[c0][m2]alphamerge[c1];"
            "[b3][c1]overlay=%12:%13[b4];[b4][cring]overlay=%12:%13[b5];"
            "[b5]drawtext=fontfile=%3:text='Quarterly "
            "review':fontsize=%14:fontcolor=white:shadowcolor=black@0.6:"
            "shadowy=%15:x=%16:y=%17,drawtext=fontfile=%3:text='and this is where the numbers start to move':"
            "fontsize=%18:fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=%19:x=(w-tw)/2:y=%20[b6];"
            "[b6]split[b7][b8];[b8]crop=%21:%22:%23:%24,gblur=sigma=%25[bl];[b7][bl]overlay=%23:%24[b9];"
            "[b9][trail]overlay=%4:%5[b10];[b10][cur]overlay=%26:%27")
            .arg(shadowInBackground
                     ? QStringLiteral("[sh]nullsink;[bg]null")
                     : QStringLiteral("[bg][sh]overlay=%1:%2").arg(shadowAt.x()).arg(shadowAt.y()))
            .arg(font)
            .arg(trail->origin.x())
            .arg(trail->origin.y())
            .arg(mainRect.width())
            .arg(mainRect.height())
            .arg(flags)
            .arg(mainRect.left())
            .arg(mainRect.top())
            .arg(cameraRect.width())
            .arg(cameraRect.left())
            .arg(cameraRect.top())
            .arg(px(64))
            .arg(std::max(1, px(3)))
            .arg(px(120))
            .arg(px(40))
            .arg(px(40))
            .arg(px(12))
            .arg(px(968))
            .arg(blurRect.width())
            .arg(blurRect.height())
            .arg(blurRect.left())
            .arg(blurRect.top())
            .arg(20 * k)
            .arg(px(940))
            .arg(px(520));
    return g;
}

} // namespace zavoro::bench
