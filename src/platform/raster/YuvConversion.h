#pragma once
// RGB pictures to an encoder's planar 4:2:0 YUV (8-bit "yuv420p" or 10-bit "yuv420p10le"),
// limited range, with the BT.709 or BT.2020 matrix: the conversion in front of x264 and
// x265. Each luma sample is the matrix over its pixel; each chroma sample the matrix over
// the mean of its 2×2 pixels (centred siting). Fixed-point arithmetic (16 fractional bits),
// rounded to nearest: within one level of the exact formula (docs/raster-formulas.md).
// Rows run in bands on the band pool; any split gives the same bytes.

#include "platform/av/MediaInfo.h"
#include "platform/av/VideoFrame.h"
#include "platform/raster/BandPool.h"
#include "platform/raster/RasterFrame.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace zavoro::platform::raster {

// Where the converted picture goes: three planes of `width` × `height` (chroma half of both,
// rounded up), 8-bit or 10-bit samples (16-bit little-endian words).
struct YuvPlanes {
    std::uint8_t* data[3] = {};
    int lineSize[3] = {};
    int width = 0, height = 0;
    int bitDepth = 8;
};

// `source`: 8-bit B, G, R, X rows (QImage::Format_RGB32, ARGB32, their premultiplied form
// when opaque) or 16-bit R, G, B, X rows (Format_RGBX64, RGBA64); its top-left `width` ×
// `height` pixels are converted. False for any other format, a smaller source, or a matrix
// other than BT.709 and BT.2020.
bool convertToYuv420(const QImage& source, YuvPlanes dst, platform::av::ColorMatrix matrix,
                     BandPool& pool = BandPool::shared(), int bands = 0);

// The same into a picture of `framePool` (its size, format and colour tags): a null frame
// when the format cannot be converted or the pool has no memory.
platform::av::VideoFrame convertToYuv420(const QImage& source, platform::av::VideoFramePool& framePool,
                                         platform::av::ColorMatrix matrix,
                                         BandPool& pool = BandPool::shared());

// Lays `layer` (premultiplied 8-bit B, G, R, A of the picture's size) over an 8-bit 4:2:0
// picture in the limited range of `matrix` (BT.709 or BT.2020): the picture becomes what
// convertToYuv420 gives of the layer laid over the RGB picture beneath, within a level (each
// luma sample Y(layer) + (1 − α)·Y, each chroma sample the same over the mean of its 2×2
// pixels). Only the stretches of 16 × 2 pixels where the layer has some coverage are touched,
// and the layer is left transparent there again, so one layer serves frame after frame. With
// `within`, only the stretches that meet those rectangles are looked at (the layer must be
// transparent elsewhere). False for odd or mismatched sizes.
bool overYuv420(Frame8& layer, YuvPlanes dst, platform::av::ColorMatrix matrix,
                const std::vector<QRect>* within = nullptr, BandPool& pool = BandPool::shared());

} // namespace zavoro::platform::raster
