#pragma once
// How many pictures a second an encoder makes on this machine, on the CPUs this process may
// use: a short run of screen-like pictures (lines of text scrolling, a moving picture in a
// corner, a pointer) given to it as fast as it takes them. A recording chooses from it, before
// its first picture, the rate it can keep. Blocking: about a second on an ordinary machine, at
// most about two on a busy one.

#include "platform/av/MediaWriter.h"

#include <QString>

#include <optional>

namespace zavoro::platform::av {

// `settings` as a recording's writer opens them (its faster configurations left out: the
// configured encoder is measured); the pictures go to a scratch file in `folder`, removed
// afterwards. None when the encoder cannot be opened or written.
std::optional<double> measureEncoderPace(VideoEncoderSettings settings, const QString& folder,
                                         int pictures = 40);

} // namespace zavoro::platform::av
