/*
 * Turns a decoded frame into a QImage by one of two routes, chosen from its transfer function: the
 * scaler for standard range, the video sampler for HLG and PQ.
 */
#include "platform/raster/FramePicture.h"

#include "platform/raster/PainterBridge.h"
#include "platform/raster/VideoSampler.h"

namespace zavoro::platform::raster {

FramePictureConverter::FramePictureConverter(int poolSize) : scaler_(poolSize) {}
// Defined here because destroying the unique_ptr needs the complete VideoSampler, which the header
// only declares.
FramePictureConverter::~FramePictureConverter() = default;

bool FramePictureConverter::isHighRange(const platform::av::VideoFrame& frame) {
    const platform::av::TransferFunction t = frame.colors().transfer;
    return t == platform::av::TransferFunction::hlg || t == platform::av::TransferFunction::pq;
}

QImage FramePictureConverter::convert(const platform::av::VideoFrame& frame, QSize size) {
    if (frame.isNull()) return {};
    if (!isHighRange(frame)) return scaler_.convert(frame, size);
    // An empty or invalid size means the frame's own dimensions.
    const QSize out = size.isValid() && !size.isEmpty() ? size : QSize(frame.width(), frame.height());
    // Kept for later calls, so convert() changes the converter's state.
    if (!sampler_) sampler_ = std::make_unique<VideoSampler>(SampleFilter::lanczos);
    Frame8 picture = FramePool::shared().frame8(out.width(), out.height(), false);
    if (picture.isNull() ||
        !sampler_->sample(frame, QRectF(0, 0, frame.width(), frame.height()), picture, picture.rect()))
        return {};
    return painterImage(picture).convertToFormat(QImage::Format_RGBA8888); // a copy: the frame goes back
}

// Each call on a high-range frame builds a new sampler; keep a converter for runs of frames.
QImage framePicture(const platform::av::VideoFrame& frame, QSize size) {
    FramePictureConverter converter;
    return converter.convert(frame, size);
}

} // namespace zavoro::platform::raster
