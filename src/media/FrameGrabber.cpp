#include "media/FrameGrabber.h"

#include "platform/av/VideoReader.h"
#include "platform/raster/FramePicture.h"

#include <cmath>

namespace zavoro {

Expected<GrabbedFrame, av::AvError> grabFrame(const QString& path, double seconds, bool applyTransform,
                                              QSize maxSize) {
    auto reader = av::VideoReader::open(path);
    if (!reader) return unexpected(reader.error());
    return grabFrame(*reader, seconds, applyTransform, maxSize);
}

Expected<GrabbedFrame, av::AvError> grabFrame(av::VideoReader& reader, double seconds, bool applyTransform,
                                              QSize maxSize) {
    const QString& path = reader.info().path;
    const av::StreamInfo& stream = reader.stream();
    const av::MediaTime at = av::MediaTime::fromSecondsRounded(std::isfinite(seconds) ? seconds : 0.0, 600);
    reader.setUpright(applyTransform);
    auto frame = reader.frameAt(at);
    if (!frame) return unexpected(frame.error());
    if (!*frame)
        return unexpected(
            av::AvError{av::AvErrorCode::decodeFailed, path, QStringLiteral("no frame at that time"), 0});
    QImage image = raster::framePicture(**frame); // a high-range frame in the preview's colours
    if (image.isNull())
        return unexpected(
            av::AvError{av::AvErrorCode::decodeFailed, path, QStringLiteral("frame conversion failed"), 0});
    GrabbedFrame out;
    out.transform = stream.video->transform;
    if (maxSize.isValid() && (image.width() > maxSize.width() || image.height() > maxSize.height()))
        image = image.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    out.image = image;
    const av::MediaTime d = reader.info().duration;
    out.duration = d.isValid() ? d.seconds() : NAN;
    return out;
}

} // namespace zavoro
