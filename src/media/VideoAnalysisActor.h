#pragma once
// Measures the frame rate of a video file's video track, one request at a time on its
// own worker thread.

#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <optional>

namespace zavoro::media {

class VideoAnalysisActor {
public:
    VideoAnalysisActor();

    // The track's frame rate in frames per second; none when the file cannot be read, has
    // no video track or reports no positive rate.
    QFuture<std::optional<double>> measureFrameRate(const QString& path);
    static std::optional<double> measureFrameRateNow(const QString& path);

private:
    QThreadPool pool_;
};

} // namespace zavoro::media
