#pragma once
// Small videos written with our own writer for the media tests.

#include "platform/av/MediaWriter.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>

namespace zavoro::test {

// `frames` pictures of w × h at `fps`, each drawn by `paint(index)`; an empty string on failure.
inline QString writeVideo(const QString& path, int w, int h, int frames, int fps,
                          const std::function<QImage(int)>& paint, int rotation = 0,
                          platform::av::VideoCodec codec = platform::av::VideoCodec::h264,
                          platform::av::ColorTags colors = platform::av::ColorTags::sdr(), int bitDepth = 8) {
    platform::av::VideoEncoderSettings v;
    v.codec = codec;
    v.width = w;
    v.height = h;
    v.frameRate = {fps, 1};
    v.bitRate = 800000;
    v.keyFrameInterval = fps;
    v.preset = QStringLiteral("ultrafast");
    v.rotationDegrees = rotation;
    v.colors = colors;
    v.bitDepth = bitDepth;
    auto writer =
        platform::av::MediaWriter::create({path, platform::av::ContainerFormat::mov, false, v, std::nullopt});
    if (!writer) return {};
    for (int i = 0; i < frames; ++i)
        if (!writer->writeVideo(paint(i), platform::av::MediaTime(i, fps))) return {};
    return writer->finish() ? path : QString();
}

// Top half red, bottom half blue.
inline QImage halves(int w, int h) {
    QImage img(w, h, QImage::Format_RGBA8888);
    img.fill(QColor(0, 0, 230));
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor(230, 0, 0));
    return img;
}

inline bool isRed(QColor c) {
    return c.red() > 150 && c.blue() < 100;
}
inline bool isBlue(QColor c) {
    return c.blue() > 150 && c.red() < 100;
}

} // namespace zavoro::test
