#include "media/VideoAnalysisActor.h"

#include "core/Log.h"
#include "platform/av/MediaSource.h"

#include <QtConcurrent/QtConcurrentRun>

namespace zavoro::media {

VideoAnalysisActor::VideoAnalysisActor() {
    pool_.setMaxThreadCount(1);
}

QFuture<std::optional<double>> VideoAnalysisActor::measureFrameRate(const QString& path) {
    return QtConcurrent::run(&pool_, [path] { return measureFrameRateNow(path); });
}

std::optional<double> VideoAnalysisActor::measureFrameRateNow(const QString& path) {
    auto info = platform::av::probeMedia(path);
    if (!info) {
        // The detail is FFmpeg's message; the file's path stays out of the log.
        core::logLine(QStringLiteral("Failed to calculate FPS: ") + info.error().detail);
        return std::nullopt;
    }
    const platform::av::StreamInfo* video = info->firstVideo();
    if (!video) return std::nullopt;
    // The pictures written over the time they cover: what the container states may be the
    // rate the recording was asked for, also where far fewer pictures reached the file.
    if (auto pictures = platform::av::countPictures(path);
        pictures && *pictures && (*pictures)->count > 1 && (*pictures)->seconds > 0)
        return double((*pictures)->count) / (*pictures)->seconds;
    // Else the rate the container states: frames over duration, else the stream's base rate.
    const platform::av::Rational avg = video->video->averageFrameRate;
    const double rate = avg.isValid() ? avg.toDouble() : video->video->nominalFrameRate.toDouble();
    if (!(rate > 0)) return std::nullopt;
    return rate;
}

} // namespace zavoro::media
