/*
 * Finds a request's source frames and turns a composed frame into a picture for the encoder. Size
 * and format follow whichever picture is set, asking passthrough first, then sdr, then hdr.
 */
#include "compositing/CompositionRequest.h"

#include "platform/raster/YuvConversion.h"

namespace zavoro::compositing {

platform::av::VideoFrame CompositionRequest::sourceFrameByTrackID(std::int32_t trackID) const {
    const auto it = sourceFrames.find(trackID);
    return it == sourceFrames.end() ? platform::av::VideoFrame() : it->second;
}

int ComposedFrame::width() const {
    if (!passthrough.isNull()) return passthrough.width();
    return !sdr.isNull() ? sdr.width() : hdr.width();
}

int ComposedFrame::height() const {
    if (!passthrough.isNull()) return passthrough.height();
    return !sdr.isNull() ? sdr.height() : hdr.height();
}

platform::av::VideoFrame encoderPicture(const ComposedFrame& frame, platform::av::VideoFramePool& pictures) {
    if (frame.isPassthrough()) return frame.passthrough;
    // Passthrough is ruled out above, so a null sdr means the picture is in hdr. The pixel format
    // and the colour matrix below both hang on this flag and must stay in step.
    const bool deep = frame.sdr.isNull();
    // Nothing is scaled here, so a size other than the pool's yields a null frame.
    if (frame.width() != pictures.width() || frame.height() != pictures.height()) return {};
    // the bytes as they are: an opaque premultiplied pixel is its plain colour
    const QImage source =
        deep ? QImage(reinterpret_cast<const uchar*>(frame.hdr.bytes()), frame.hdr.width(),
                      frame.hdr.height(), qsizetype(frame.hdr.stride()), QImage::Format_RGBA64)
             : QImage(frame.sdr.bytes(), frame.sdr.width(), frame.sdr.height(), qsizetype(frame.sdr.stride()),
                      QImage::Format_ARGB32);
    if (source.isNull()) return {};
    return platform::raster::convertToYuv420(
        source, pictures, deep ? platform::av::ColorMatrix::bt2020 : platform::av::ColorMatrix::bt709);
}

} // namespace zavoro::compositing
