#pragma once
// Opening a media file to learn what it holds. Only local regular files are opened, with
// FFmpeg's "file" protocol alone, so a stored path can never reach the network or a device.

#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaInfo.h"

namespace zavoro::av {

// Reads the container and stream parameters of `path`. Blocking: call off the GUI thread.
Expected<MediaInfo, AvError> probeMedia(const QString& path);

} // namespace zavoro::av
