#pragma once
// The per-frame step of a proxy job: the optional enhancement pass and fitting the picture
// whole and centred into the proxy frame with black bands. The decoder gives the pictures
// upright (turned by the track's display matrix); without enhancement it already scales
// them to the fitted size, so no full-size picture is made.

#include "media/EnhancementFilters.h"

#include <QImage>
#include <QRect>
#include <QSize>

namespace zavoro::media {

class ProxyFrameProcessor {
public:
    // `sourceSize`: the source's upright picture size.
    ProxyFrameProcessor(QSize frameSize, QSize sourceSize, const ProxyProcessingOptions& options);

    // The size the decoder should give pictures in.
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
    ProxyProcessingOptions options_;
    EnhancementPipeline pipeline_;
    QImage canvas_;
};

} // namespace zavoro::media
