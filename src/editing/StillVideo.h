#pragma once
// Importing a picture: the picture becomes a silent MP4 that shows it, at 30 frames a second,
// beside the picture's copy in the import folder, and that video gets a track of its own.

#include "core/Expected.h"
#include "editing/MediaImport.h"
#include "platform/av/MediaWriter.h"

#include <functional>

namespace zavoro::editing {

// The encoder settings of the still video the caller chose (the recording codec and the
// bit rate for a picture size).
struct StillVideoSettings {
    platform::av::VideoCodec codec = platform::av::VideoCodec::hevc;
    std::function<std::int64_t(int width, int height)> bitRateFor;
};

// Writes ceiling(duration × 30) identical frames (at least one) of the picture, its sides
// raised to at least 2 and to even numbers. Written whole or not at all. Pictures with a side
// under 64 are written as H.264 whatever the codec asked for.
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
