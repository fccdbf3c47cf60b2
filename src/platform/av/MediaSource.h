#pragma once
// Opening a media file to learn what it holds. Only local regular files are opened, with
// FFmpeg's "file" protocol alone, so a stored path can never reach the network or a device.

#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaInfo.h"

namespace zavoro::av {

// Reads the container and stream parameters of `path`. Blocking: call off the GUI thread.
Expected<MediaInfo, AvError> probeMedia(const QString& path);

// The first video stream's bit rate in bits per second: the rate the file states, else its
// packets' bytes over the stream's length (read without decoding); 0 when the file has no
// video stream or no length. Blocking.
Expected<std::int64_t, AvError> videoBitRate(const QString& path);

} // namespace zavoro::av
