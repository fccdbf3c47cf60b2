#include "export/SourceProbe.h"

#include "platform/av/MediaSource.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace zavoro::exporting {

QStringList sourceVideoFiles(const timeline::EditorTimeline& timeline, const QString& mainVideo) {
    QStringList files;
    for (const auto& track : timeline.tracks) {
        if (track.type != timeline::TrackType::video || !track.isVisible) continue;
        for (const auto& clip : track.clips) {
            const auto* video = clip.clipData.get<timeline::VideoClipData>();
            if (!video || !video->url.isLocalFile()) continue;
            const QString path = QFileInfo(video->url.toLocalFile()).absoluteFilePath();
            if (!files.contains(path)) files << path;
        }
    }
    if (files.isEmpty()) files << mainVideo;
    return files;
}

std::optional<int> sourceFrameRate(const QString& file) {
    const auto info = platform::av::probeMedia(file);
    if (!info) return std::nullopt;
    const platform::av::StreamInfo* video = info->firstVideo();
    if (!video || !video->video) return std::nullopt;
    const double rate = video->video->nominalFrameRate.toDouble();
    if (!(rate > 0)) return std::nullopt;
    return int(std::lround(rate));
}

SourceMeasure probeSourceVideos(const timeline::EditorTimeline& timeline, const QString& mainVideo) {
    SourceMeasure out;
    for (const QString& file : sourceVideoFiles(timeline, mainVideo)) {
        const auto info = platform::av::probeMedia(file);
        if (!info || !info->firstVideo()) continue;
        if (const auto rate = platform::av::videoBitRate(file); rate && *rate > 0)
            out.bitRate = std::max(out.bitRate.value_or(0), *rate);
        if (const auto fps = sourceFrameRate(file)) out.frameRate = std::max(out.frameRate.value_or(0), *fps);
    }
    return out;
}

} // namespace zavoro::exporting
