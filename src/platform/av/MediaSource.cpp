#include "platform/av/MediaSource.h"

#include "platform/av/FfmpegSupport.h"

namespace zavoro::av {

Expected<MediaInfo, AvError> probeMedia(const QString& path) {
    auto input = detail::openInput(path);
    if (!input) return unexpected(input.error());
    return detail::describe(input->get(), path);
}

} // namespace zavoro::av
