#pragma once
// Makes a proxy: a small H.264 MP4 of a file's first video track at a given frame size,
// optionally of one stretch of the source only (its frames keep their source times) and
// optionally through the enhancement pass, with the first audio track as 48 kHz stereo
// AAC. The work paces itself by a throttle and stops when its cancellation token is set.
// The answer is one yes or no; a failed or cancelled job leaves nothing at the output path
// except after a read failure part-way, which finishes the shortened file (and answers no).

#include "core/ChoiceTypes.h"
#include "media/EnhancementFilters.h"
#include "platform/av/MediaTime.h"

#include <QFuture>
#include <QSizeF>
#include <QString>
#include <QThread>
#include <QThreadPool>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace zavoro::media {

// Set by its owner to stop a job; never set back.
class ProxyCancellationToken {
public:
    void cancel() {
        std::lock_guard lock(lock_);
        cancelled_ = true;
    }
    bool isCancelled() const {
        std::lock_guard lock(lock_);
        return cancelled_;
    }

private:
    mutable std::mutex lock_;
    bool cancelled_ = false;
};

struct ProxyGenerationThrottle {
    double chunkSeconds = 0;  // media time between two pauses; 0 or less: no pauses
    double sleepDuration = 0; // length of a pause; 0 or less: no pauses
    QThread::Priority priority = QThread::InheritPriority; // of the job's thread while it runs

    // Pauses of 0.15 s every 2 s of media, at the lowest priority.
    static const ProxyGenerationThrottle& background();
};

// When the video pump pauses. The schedule starts at the first frame the job writes, so
// a stretch late in the source paces like one at its start.
class ProxyPacer {
public:
    explicit ProxyPacer(const ProxyGenerationThrottle& throttle) : throttle_(throttle) {}
    // The seconds to sleep after writing a frame at `time` (seconds).
    double afterFrame(double time);

private:
    ProxyGenerationThrottle throttle_;
    std::optional<double> nextPause_;
    std::int64_t frames_ = 0;
};

struct ProxyRequest {
    QString source;
    QString output; // must not exist yet
    QSizeF proxySize;
    ProxyProcessingOptions options;
    core::VideoColorMode colorMode = core::VideoColorMode::sdr;
    std::optional<platform::av::MediaTimeRange> timeRange;
    ProxyGenerationThrottle throttle;
    std::shared_ptr<const ProxyCancellationToken> cancellationToken;
};

class ProxyVideoGenerator {
public:
    ProxyVideoGenerator();

    // Runs the job on the generator's own worker thread (one job at a time).
    QFuture<bool> generateProxyWithProcessing(const ProxyRequest& request);
    // The job itself, blocking (worker threads only).
    static bool generateNow(const ProxyRequest& request);

    // fps × width × height × 0.08 within 700,000 … 4,000,000 bit/s (sides truncated).
    static std::int64_t proxyBitrate(int fps, double width, double height);
    // The picture of `uprightSize` scaled to fit `frame` whole, centred: its place there.
    static QRect fittedRect(QSize uprightSize, QSize frame);

private:
    QThreadPool pool_;
};

} // namespace zavoro::media
