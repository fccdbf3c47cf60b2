#pragma once
// Internal to the video sampler: 8-bit 4:2:0 SDR frames sampled in their planes at the
// destination's size and only then converted (QuickYuv.h): bilinearly in one pass for the
// preview, with Lanczos plane by plane for the export.

#include "platform/raster/BandPool.h"
#include "platform/raster/QuickYuv.h"

#include <QRectF>

namespace zavoro::platform::raster::sampling {

// `sourceRect` (within the frame's even part) of the frame onto `dstRect` of `dst` (inside
// it), with the bilinear filter's taps and edges.
void sampleQuickBilinear(const platform::av::VideoFrame& frame, const YuvMatrix& m, QRectF sourceRect,
                         Frame8& dst, QRect dstRect, BandPool& pool, int bands);

// The export's sampling: each plane filtered with Lanczos at the destination's size (chroma
// from its own sites, the view's edges with the picture's own pixels beyond them), then
// converted. False when there is no memory for the planes.
bool sampleLanczosPlanes(const platform::av::VideoFrame& frame, const YuvMatrix& m, QRectF sourceRect,
                         Frame8& dst, QRect dstRect, BandPool& pool, int bands);

} // namespace zavoro::platform::raster::sampling
