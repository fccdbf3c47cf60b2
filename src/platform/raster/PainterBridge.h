#pragma once
// QPainter onto a region of a raster frame, without copying: the image shares the frame's
// memory (8-bit frames as Format_ARGB32_Premultiplied, 16-bit ones as
// Format_RGBA64_Premultiplied). The frame must outlive the image and any painter on it.

#include "platform/raster/RasterFrame.h"

#include <QImage>

namespace zavoro::platform::raster {

QImage painterImage(Frame8& frame, QRect region = QRect());
QImage painterImage(Frame16& frame, QRect region = QRect());
// A frame holding a copy of `image` (converted to premultiplied BGRA).
Frame8 frameFromImage(const QImage& image, FramePool& pool = FramePool::shared());

} // namespace zavoro::platform::raster
