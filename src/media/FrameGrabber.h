#pragma once
// One still picture of a video file at a time, for thumbnails. Blocking: worker threads only.

#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaInfo.h"

#include <QImage>
#include <QSize>

namespace zavoro::platform::av {
class VideoReader;
} // namespace zavoro::platform::av

namespace zavoro::media {

struct GrabbedFrame {
    QImage image;
    platform::av::DisplayTransform transform; // the track's display transform
    double duration = NAN;                    // seconds; NaN when the file does not say
};

// The frame shown at `seconds`, turned upright as the track shows it when `applyTransform`
// is set (else as stored), and scaled down (never up) to fit `maxSize` keeping its shape.
core::Expected<GrabbedFrame, platform::av::AvError> grabFrame(const QString& path, double seconds,
                                                              bool applyTransform, QSize maxSize);
// The same from a reader the caller has open (it is left positioned after the frame, giving
// frames upright as `applyTransform` says).
core::Expected<GrabbedFrame, platform::av::AvError>
grabFrame(platform::av::VideoReader& reader, double seconds, bool applyTransform, QSize maxSize);

} // namespace zavoro::media
