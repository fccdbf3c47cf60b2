/*
 * Fixes the placement and decode size once in the constructor, then takes each picture through
 * enhancement, scaling, conversion to RGBA and, where there are bands, a copy into a black canvas.
 */
#include "media/ProxyFrameProcessor.h"

#include "media/ProxyVideoGenerator.h"

#include <QPainter>

#include <cstring>

namespace zavoro::media {

ProxyFrameProcessor::ProxyFrameProcessor(QSize frameSize, QSize sourceSize,
                                         const ProxyProcessingOptions& options)
    : frameSize_(frameSize), options_(options) {
    fitted_ = ProxyVideoGenerator::fittedRect(sourceSize, frameSize);
    decodeSize_ = options.anyEnabled() ? sourceSize : fitted_.size();
    canvas_ = QImage(frameSize, QImage::Format_RGBA8888);
    canvas_.fill(Qt::black);
}

QImage ProxyFrameProcessor::process(const QImage& picture, double time) {
    if (picture.isNull()) return {};
    QImage image = pipeline_.process(picture, time, options_);
    if (image.size() != fitted_.size())
        image = image.scaled(fitted_.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.format() != QImage::Format_RGBA8888) image = image.convertToFormat(QImage::Format_RGBA8888);
    // A picture that fills the frame has no bands, so the canvas copy is skipped.
    if (fitted_ == QRect(QPoint(0, 0), frameSize_)) return image;
    // The canvas is black outside the fitted rectangle; it is reused while no one holds it.
    if (!canvas_.isDetached()) {
        canvas_ = QImage(frameSize_, QImage::Format_RGBA8888);
        canvas_.fill(Qt::black);
    }
    // Copied row by row because the two images differ in line length. The bands need no
    // repainting, since the fitted rectangle never changes after construction.
    for (int y = 0; y < fitted_.height(); ++y)
        std::memcpy(canvas_.scanLine(fitted_.y() + y) + 4 * fitted_.x(), image.constScanLine(y),
                    size_t(fitted_.width()) * 4);
    return canvas_;
}

} // namespace zavoro::media
