#pragma once
// Still pictures of decoded video frames, for thumbnails, proxies and analyses, in the colours
// the preview shows. A frame of a high dynamic range (an HLG or PQ transfer) is converted in
// transfer and primaries to BT.709 by the video sampler, as the compositors convert it (its
// highlights above the reference white of 203 cd/m² clipped); any other frame goes through
// FFmpeg's scaler with its own matrix and range (platform::av::ImageConverter). One converter per thread.

#include "platform/av/VideoFrame.h"

#include <QImage>
#include <QSize>

#include <memory>

namespace zavoro::platform::raster {

class VideoSampler;

class FramePictureConverter {
public:
    // `poolSize`: pictures the scaler keeps for reuse (platform::av::ImageConverter).
    explicit FramePictureConverter(int poolSize = 0);
    ~FramePictureConverter();
    FramePictureConverter(const FramePictureConverter&) = delete;
    FramePictureConverter& operator=(const FramePictureConverter&) = delete;

    // An opaque Format_RGBA8888 picture of the frame, scaled to `size` when given; null when the
    // frame is null or cannot be converted.
    QImage convert(const platform::av::VideoFrame& frame, QSize size = {});

    // An HLG or PQ frame, whose signal means something else in a standard-range picture.
    static bool isHighRange(const platform::av::VideoFrame& frame);

private:
    platform::av::ImageConverter scaler_;
    std::unique_ptr<VideoSampler> sampler_; // made for the first high-range frame
};

// convert() of a one-off converter.
QImage framePicture(const platform::av::VideoFrame& frame, QSize size = {});

} // namespace zavoro::platform::raster
