#pragma once
// One still picture of a video file at a time, for thumbnails. Blocking: worker threads only.

#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaInfo.h"

#include <QImage>
#include <QSize>

namespace zavoro::av {
class VideoReader;
}

namespace zavoro {

struct GrabbedFrame {
    QImage image;
    av::DisplayTransform transform; // the track's display transform
    double duration = NAN;          // seconds; NaN when the file does not say
};

// The frame shown at `seconds`, turned upright as the track shows it when `applyTransform`
// is set (else as stored), and scaled down (never up) to fit `maxSize` keeping its shape.
Expected<GrabbedFrame, av::AvError> grabFrame(const QString& path, double seconds, bool applyTransform,
                                              QSize maxSize);
// The same from a reader the caller has open (it is left positioned after the frame, giving
// frames upright as `applyTransform` says).
Expected<GrabbedFrame, av::AvError> grabFrame(av::VideoReader& reader, double seconds, bool applyTransform,
                                              QSize maxSize);

} // namespace zavoro
