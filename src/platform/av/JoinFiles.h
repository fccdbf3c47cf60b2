#pragma once
// Joins media files end to end without re-encoding: the parts' video and audio streams are
// stream-copied one after another into one regular file, each part's timestamps moved to
// where the previous part ended. The parts must carry the same streams with the same codec
// parameters (pieces of one recording, or exports made with the same settings). Written
// under a temporary name and renamed when complete. Blocking: call from a worker thread.

#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaTime.h"
#include "platform/av/MediaWriter.h"

#include <QString>

#include <vector>

namespace zavoro::platform::av {

core::Expected<void, AvError> joinFiles(const std::vector<QString>& parts, const QString& to,
                                        ContainerFormat container);

// Where the audio of a mux comes from: `length` of the audio file from `sourceStart`,
// placed at `at` on the output's clock. An invalid length takes the file to its end.
struct AudioPlacement {
    MediaTime sourceStart = MediaTime::zero();
    MediaTime length = MediaTime::invalid();
    MediaTime at = MediaTime::zero();
};

// The first video stream of `videoPath` whole and the placed audio of `audioPath`'s first
// audio stream, both stream-copied (no re-encode) into `to`; audio past the video's end is
// cut. Audio is cut on packet boundaries. Written under a temporary name and renamed when
// complete; a failure leaves `to` as it was.
core::Expected<void, AvError> muxVideoWithAudio(const QString& videoPath, const QString& audioPath,
                                                const QString& to, ContainerFormat container,
                                                const AudioPlacement& placement = {});

} // namespace zavoro::platform::av
