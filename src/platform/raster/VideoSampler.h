#pragma once
// Turns the visible part of a decoded video frame into raster pixels: the caller maps its
// output rectangle back to a source sub-rectangle (sub-pixel), and only that part is
// converted and resampled, straight into the destination rectangle. Conversion uses the
// frame's own tags with explicit matrices and transfers (BT.709, BT.2020, HLG; an untagged
// frame counts as BT.709, never BT.601): 8-bit frames get BT.709 RGB, 16-bit frames
// BT.2020 HLG RGB. 8-bit 4:2:0 SDR BT.709 / BT.2020 frames are converted by our own SIMD kernel
// (zimg's matrix, range and rounding) after sampling in their planes at the destination's size:
// bilinearly in one pass for the preview, with Lanczos plane by plane (chroma from its own
// sites) for the export. Otherwise the export converts with zimg and resamples with Lanczos: only
// the source pixels the filter reaches are converted (crops rounded up to 64 pixels, so a
// moving view reuses its conversion graphs), then resampled.
// Conversion and resampling run in bands on the band pool.
//
// A sampler keeps its conversion graphs between calls; use one per thread.

#include "platform/av/VideoFrame.h"
#include "platform/raster/BandPool.h"
#include "platform/raster/RasterFrame.h"

#include <QRectF>

#include <memory>

namespace zavoro::platform::raster {

enum class SampleFilter { bilinear, lanczos };

class VideoSampler {
public:
    explicit VideoSampler(SampleFilter filter = SampleFilter::bilinear, BandPool& pool = BandPool::shared());
    ~VideoSampler();
    VideoSampler(const VideoSampler&) = delete;
    VideoSampler& operator=(const VideoSampler&) = delete;

    // Fills `dstRect` of `dst` (opaque) with `sourceRect` of `frame` (source pixels, top-left
    // origin). False when the frame is null or its format cannot be read.
    bool sample(const platform::av::VideoFrame& frame, QRectF sourceRect, Frame8& dst, QRect dstRect);
    bool sample(const platform::av::VideoFrame& frame, QRectF sourceRect, Frame16& dst, QRect dstRect);

    // Bands used per call: 0 follows the pool (the tests pin it to compare splits).
    void setBands(int bands);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace zavoro::platform::raster
