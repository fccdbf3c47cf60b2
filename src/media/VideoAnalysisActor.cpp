#include "media/VideoAnalysisActor.h"

#include "core/Log.h"
#include "platform/av/MediaSource.h"

#include <QtConcurrent/QtConcurrentRun>

namespace zavoro {

VideoAnalysisActor::VideoAnalysisActor() {
    pool_.setMaxThreadCount(1);
}

QFuture<std::optional<double>> VideoAnalysisActor::measureFrameRate(const QString& path) {
    return QtConcurrent::run(&pool_, [path] { return measureFrameRateNow(path); });
}

std::optional<double> VideoAnalysisActor::measureFrameRateNow(const QString& path) {
    auto info = av::probeMedia(path);
    if (!info) {
        // The detail is FFmpeg's message; the file's path stays out of the log.
        logLine(QStringLiteral("Failed to calculate FPS: ") + info.error().detail);
        return std::nullopt;
    }
    const av::StreamInfo* video = info->firstVideo();
    if (!video) return std::nullopt;
    // The rate a player shows: frames over duration, else the stream's base rate.
    const av::Rational avg = video->video->averageFrameRate;
    const double rate = avg.isValid() ? avg.toDouble() : video->video->nominalFrameRate.toDouble();
    if (!(rate > 0)) return std::nullopt;
    return rate;
}

} // namespace zavoro
