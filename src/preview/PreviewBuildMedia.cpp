/*
 * Gives the build stages their facts about a media file and copies stretches from one composition
 * track to another. Probing folds path errors and media errors into one loadingFailed error with
 * the cause as its message. Copying walks the source track's segments and rebuilds each
 * overlapping part, speed included, at the new place.
 */
#include "preview/PreviewBuildMedia.h"

#include "platform/av/MediaSource.h"

#include <algorithm>
#include <cmath>

namespace zavoro::preview {

core::Expected<BuildMedia, BuildError> probeBuildMedia(const QUrl& url) {
    auto path = composition::localMediaPath(url);
    if (!path)
        return core::unexpected(BuildError{BuildError::Kind::loadingFailed, path.error().description()});
    auto info = platform::av::probeMedia(*path);
    if (!info)
        return core::unexpected(BuildError{BuildError::Kind::loadingFailed, info.error().description()});
    BuildMedia m;
    m.url = url;
    const platform::av::StreamInfo* v = info->firstVideo();
    // A video stream without a usable picture size counts as no video, so displaySize is set
    // whenever hasVideo is true.
    m.hasVideo = v && v->video && v->video->hasPictureSize();
    m.hasAudio = info->firstAudio() != nullptr;
    if (m.hasVideo) {
        m.displaySize = v->video->displaySize();
    }
    MediaTime d = info->duration;
    if (!d.isValid())
        for (const platform::av::StreamInfo& s : info->streams)
            if (s.duration.isValid() && (!d.isValid() || s.duration > d)) d = s.duration;
    // A file with no known length, neither its own nor a stream's, gets 0 and not an invalid time.
    m.durationTime = d.isValid() ? d : MediaTime::zero();
    m.duration = m.durationTime.seconds();
    return m;
}

void copyTrackRange(const composition::CompositionTrack& from, const MediaTimeRange& range,
                    composition::CompositionTrack& to, MediaTime at) {
    const MediaTime end = range.end();
    MediaTime cursor = range.start;
    for (const composition::CompositionSegment& s : from.segments()) {
        const MediaTime a = std::max(s.target.start, cursor);
        const MediaTime b = std::min(s.target.end(), end);
        if (!(a < b)) continue;
        // Keeps the offset within the range: when copying from 5 s to 20 s, a part that begins at
        // 7 s lands at 22 s.
        const MediaTime place = at + (a - range.start);
        if (s.isEmpty()) {
            to.insertEmptyTimeRange({place, b - a});
        } else {
            const MediaTime srcA = s.sourceTime(a);
            // At a segment's end the stored source end is used directly, without mapping the time
            // back through the speed.
            const MediaTime srcB = b == s.target.end() ? s.source.end() : s.sourceTime(b);
            if (!(srcA < srcB)) continue;
            if (!to.insertTimeRange(QUrl::fromLocalFile(s.sourcePath), {srcA, srcB - srcA}, place)) continue;
            // Unequal lengths mean the segment plays at another speed, which the copy takes over
            // by scaling.
            if (srcB - srcA != b - a) to.scaleTimeRange({place, srcB - srcA}, b - a);
        }
        cursor = b;
    }
}

} // namespace zavoro::preview
