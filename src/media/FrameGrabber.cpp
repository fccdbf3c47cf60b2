/*
 * Fetches one decoded picture at a given time, shrinks it to a size limit and returns it with the
 * track's transform and the file's duration. The path overload opens a reader for that single call
 * and hands it to the reader overload, which does the work.
 */
#include "media/FrameGrabber.h"

#include "platform/av/VideoReader.h"
#include "platform/raster/FramePicture.h"

#include <cmath>

namespace zavoro::media {

core::Expected<GrabbedFrame, platform::av::AvError> grabFrame(const QString& path, double seconds,
                                                              bool applyTransform, QSize maxSize) {
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return core::unexpected(reader.error());
    return grabFrame(*reader, seconds, applyTransform, maxSize);
}

core::Expected<GrabbedFrame, platform::av::AvError>
grabFrame(platform::av::VideoReader& reader, double seconds, bool applyTransform, QSize maxSize) {
    const QString& path = reader.info().path;
    const platform::av::StreamInfo& stream = reader.stream();
    // A time that is not finite counts as 0.
    const platform::av::MediaTime at =
        platform::av::MediaTime::fromSecondsRounded(std::isfinite(seconds) ? seconds : 0.0, 600);
    reader.setUpright(applyTransform);
    auto frame = reader.frameAt(at);
    if (!frame) return core::unexpected(frame.error());
    // The reader can succeed and still have no frame to give; callers get that as a decodeFailed
    // error.
    if (!*frame)
        return core::unexpected(platform::av::AvError{platform::av::AvErrorCode::decodeFailed, path,
                                                      QStringLiteral("no frame at that time"), 0});
    QImage image = platform::raster::framePicture(**frame); // a high-range frame in the preview's colours
    if (image.isNull())
        return core::unexpected(platform::av::AvError{platform::av::AvErrorCode::decodeFailed, path,
                                                      QStringLiteral("frame conversion failed"), 0});
    GrabbedFrame out;
    out.transform = stream.video->transform;
    // An invalid maxSize, such as a default QSize, means no limit. A 1920 × 1080 frame with a
    // limit of 320 × 320 becomes 320 × 180.
    if (maxSize.isValid() && (image.width() > maxSize.width() || image.height() > maxSize.height()))
        image = image.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    out.image = image;
    const platform::av::MediaTime d = reader.info().duration;
    out.duration = d.isValid() ? d.seconds() : NAN;
    return out;
}

} // namespace zavoro::media
