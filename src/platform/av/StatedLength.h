#pragma once
// Internal to platform/av: the length a file's own header states for its audio, read from
// the header itself. FFmpeg measures a file cut short by what is left of it, so only the
// header still tells how much audio there should be.

#include "platform/av/MediaTime.h"

#include <QString>

#include <optional>

namespace zavoro::platform::av::detail {

// A PCM WAV file's length from its "data" chunk size; none for other files and for a size
// that is not stated (0 or the streaming placeholder 0xFFFFFFFF).
std::optional<MediaTime> wavStatedLength(const QString& path);

} // namespace zavoro::platform::av::detail
