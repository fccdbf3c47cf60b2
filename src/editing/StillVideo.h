#pragma once
// Importing a picture: the picture becomes a silent MP4 that shows it, at 30 frames a second,
// beside the picture's copy in the import folder, and that video gets a track of its own.

#include "core/Expected.h"
#include "editing/MediaImport.h"
#include "platform/av/MediaWriter.h"

#include <QSize>

#include <functional>

namespace zavoro::editing {

// The encoder settings of the still video the caller chose (the recording codec and the
// bit rate for a picture size).
struct StillVideoSettings {
    platform::av::VideoCodec codec = platform::av::VideoCodec::hevc;
    std::function<std::int64_t(int width, int height)> bitRateFor;
};

// The largest frame an export makes (4K); a still is never made larger than it can be shown
// in it.
inline constexpr QSize largestStillVideoSize{3840, 2160};
// The box a still shown at `shown` is fitted into: the largest export frame, turned upright
// for a portrait picture.
QSize stillVideoBound(QSize shown);
// The size of the still video of a picture shown at `shown`: fitted into stillVideoBound,
// its sides raised to at least 2 and to even numbers.
QSize stillVideoSize(QSize shown);

// Writes ceiling(duration × 30) identical frames (at least one) of the picture, read as it is
// shown (turned by its orientation tag) and fitted into stillVideoBound, its sides raised to
// at least 2 and to even numbers. Written whole or not at all. Pictures with a side
// under 64 are written as H.264 whatever the codec asked for. A picture that lets what lies
// below show is also written with its alpha beside a still video named "<name>_still.mp4"
// (media::stillAlphaPictureName), which the compositors draw in its place.
core::Expected<void, QString> generateStillVideo(const QString& image, const QString& destination,
                                                 double duration, const StillVideoSettings& settings);

// The file steps of a picture import: the picture copied into the import folder and its still
// video of max(duration, 0.5) s written beside it. A picture that none of this system's readers
// takes is refused before it is copied, and a still video that cannot be made leaves nothing
// behind. Blocking (a worker thread); the error is a sentence to show as it stands.
core::Expected<ImportedCopy, QString> makeStillVideoForImport(const QString& pickedImage,
                                                              const std::optional<QString>& projectFolder,
                                                              double duration,
                                                              const StillVideoSettings& settings);

} // namespace zavoro::editing
