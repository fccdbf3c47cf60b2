#pragma once
// The payload of a video clip: its media, and the timeline's small pictures of it.

#include <QByteArray>
#include <QUrl>

#include <optional>
#include <vector>

namespace zavoro::timeline {

// One small picture of a video clip's media for the timeline.
struct VideoThumbnail {
    double sourceTime = 0.0; // seconds of the media the picture shows
    QByteArray picture;      // encoded (JPEG); empty when no picture could be made at that time
    bool operator==(const VideoThumbnail&) const = default;
};

// The thumbnails are made on demand and never stored, in ascending source time.
struct VideoClipData {
    QUrl url;
    std::optional<std::vector<VideoThumbnail>> thumbnails;

    bool operator==(const VideoClipData&) const = default;
};

} // namespace zavoro::timeline
