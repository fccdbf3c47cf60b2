/*
 * Gathers the timeline's distinct video files, measures them one after another and folds the
 * results into a single set of maxima. Each maximum is kept on its own, so the three may come from
 * different files, and one that nothing could be measured for stays empty.
 */
#include "export/SourceProbe.h"

#include "media/VideoAnalysisActor.h"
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
    // The fallback goes in as given, not made absolute like the clip paths.
    if (files.isEmpty()) files << mainVideo;
    return files;
}

std::optional<int> sourceFrameRate(const QString& file) {
    // The pictures the file holds over the time they cover, as a recording's own rate is
    // measured: the rate its container states may be the one it was asked for.
    const std::optional<double> rate = media::VideoAnalysisActor::measureFrameRateNow(file);
    // Written as a negated comparison so that NaN is refused too, before it reaches lround.
    if (!rate || !(*rate > 0)) return std::nullopt;
    // 29.97 gives 30; 0.4 rounds to 0 and is raised to 1.
    return int(std::max(1L, std::lround(*rate)));
}

SourceMeasure probeSourceVideos(const timeline::EditorTimeline& timeline, const QString& mainVideo) {
    SourceMeasure out;
    for (const QString& file : sourceVideoFiles(timeline, mainVideo)) {
        const auto info = platform::av::probeMedia(file);
        if (!info || !info->firstVideo()) continue;
        if (const auto rate = platform::av::videoBitRate(file); rate && *rate > 0) {
            out.bitRate = std::max(out.bitRate.value_or(0), *rate);
            // 8,000,000 bit/s at 1920x1080 is about 3.86 per pixel, 6,000,000 at 1280x720 about
            // 6.51: the first sets bitRate, the second bitsPerPixel.
            if (const auto& v = info->firstVideo()->video; v && v->width > 0 && v->height > 0)
                out.bitsPerPixel =
                    std::max(out.bitsPerPixel.value_or(0), double(*rate) / (double(v->width) * v->height));
        }
        // Outside the bit rate check, so a file without a known bit rate still counts here.
        if (const auto fps = sourceFrameRate(file)) out.frameRate = std::max(out.frameRate.value_or(0), *fps);
    }
    return out;
}

} // namespace zavoro::exporting
