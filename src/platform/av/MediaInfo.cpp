#include "platform/av/MediaInfo.h"

namespace zavoro::platform::av {

const StreamInfo* MediaInfo::firstVideo() const {
    for (const StreamInfo& s : streams)
        if (s.kind == StreamKind::video) return &s;
    return nullptr;
}

const StreamInfo* MediaInfo::firstAudio() const {
    for (const StreamInfo& s : streams)
        if (s.kind == StreamKind::audio) return &s;
    return nullptr;
}

} // namespace zavoro::platform::av
