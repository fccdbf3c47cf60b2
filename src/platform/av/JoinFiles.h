#pragma once
// Joins media files end to end without re-encoding: the parts' video and audio streams are
// stream-copied one after another into one regular file, each part's timestamps moved to
// where the previous part ended. The parts must carry the same streams with the same codec
// parameters (pieces of one recording, or exports made with the same settings). Written
// under a temporary name and renamed when complete. Blocking: call from a worker thread.

#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaWriter.h"

#include <QString>

#include <vector>

namespace zavoro::av {

Expected<void, AvError> joinFiles(const std::vector<QString>& parts, const QString& to, ContainerFormat container);

} // namespace zavoro::av
