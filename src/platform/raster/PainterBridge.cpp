/*
 * Wraps frame memory in a QImage for painting in place, and copies a QImage into a pooled frame
 * for the other direction.
 */
#include "platform/raster/PainterBridge.h"

#include <cstring>

namespace zavoro::platform::raster {

namespace {
// An invalid region, such as the default QRect(), means the whole frame; a valid one is clipped,
// and one wholly outside gives a null image.
template <class P> QImage view(Frame<P>& frame, QRect region, QImage::Format format, int bytesPerPixel) {
    if (frame.isNull()) return {};
    region = region.isValid() ? region & frame.rect() : frame.rect();
    if (region.isEmpty()) return {};
    std::uint8_t* start = frame.bytes() + frame.stride() * region.top() + region.left() * bytesPerPixel;
    return QImage(start, region.width(), region.height(), qsizetype(frame.stride()), format);
}
} // namespace

QImage painterImage(Frame8& frame, QRect region) {
    return view(frame, region, QImage::Format_ARGB32_Premultiplied, 4);
}

QImage painterImage(Frame16& frame, QRect region) {
    return view(frame, region, QImage::Format_RGBA64_Premultiplied, 8);
}

Frame8 frameFromImage(const QImage& image, FramePool& pool) {
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Frame8 f = pool.frame8(src.width(), src.height(), false);
    // Copied row by row because the two line strides may differ.
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(f.row(y), src.constScanLine(y), std::size_t(src.width()) * 4);
    return f;
}

} // namespace zavoro::platform::raster
