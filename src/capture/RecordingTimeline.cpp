/*
 * Keeps the paused time that shifts capture times to file times: pause() notes an instant,
 * resume() adds the span since then to a total.
 */
#include "capture/RecordingTimeline.h"

namespace zavoro::capture {

bool RecordingTimeline::pause(std::int64_t nowNs) {
    if (paused_) return false;
    paused_ = true;
    pauseStartNs_ = nowNs;
    return true;
}

bool RecordingTimeline::resume(std::int64_t nowNs) {
    if (!paused_) return false;
    paused_ = false;
    // A resume stamped before its pause adds nothing, so the total never shrinks; 10 s to 14 s
    // adds 4 s.
    if (nowNs > pauseStartNs_) pausedTotalNs_ += nowNs - pauseStartNs_;
    return true;
}

std::optional<std::int64_t> RecordingTimeline::fileNs(std::int64_t captureNs) const {
    if (paused_) return std::nullopt;
    const std::int64_t t = offsetNs(captureNs);
    if (t < 0) return std::nullopt;
    return t;
}

std::int64_t RecordingTimeline::pausedNs(std::int64_t nowNs) const {
    return pausedTotalNs_ + (paused_ && nowNs > pauseStartNs_ ? nowNs - pauseStartNs_ : 0);
}

} // namespace zavoro::capture
