#pragma once
// The per-frame step of a proxy job: the optional enhancement pass, turning the picture
// upright with the track's display transform, and fitting it whole and centred into the
// proxy frame with black bands. Without enhancement the decoder already scales to the
// fitted size, so no full-size picture is made.

#include "media/EnhancementFilters.h"
#include "platform/av/MediaInfo.h"

#include <QImage>
#include <QRect>
#include <QSize>

namespace zavoro {

class ProxyFrameProcessor {
public:
    ProxyFrameProcessor(QSize frameSize, QSize sourceSize, const av::DisplayTransform& transform,
                        const ProxyProcessingOptions& options);

    // The size the decoder should give pictures in (before they are turned upright).
    QSize decodeSize() const { return decodeSize_; }
    // Where the upright picture lands in the frame.
    QRect fittedRect() const { return fitted_; }
    // One decoded picture at `time` seconds (not finite: the time of the frame before) as
    // a frame of the proxy size.
    QImage process(const QImage& picture, double time);
    const VideoProcessingState& state() const { return pipeline_.state(); }

private:
    QSize frameSize_, decodeSize_;
    QRect fitted_;
    av::DisplayTransform transform_;
    ProxyProcessingOptions options_;
    EnhancementPipeline pipeline_;
    QImage canvas_;
};

} // namespace zavoro
