/*
 * Finds the first stream of a kind, or null without one, and works out where the picture ends.
 */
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

MediaTime MediaInfo::pictureEnd() const {
    if (const StreamInfo* v = firstVideo(); v && v->duration.isValid())
        return (v->startTime.isValid() ? v->startTime : MediaTime::zero()) + v->duration;
    return duration;
}

} // namespace zavoro::platform::av
