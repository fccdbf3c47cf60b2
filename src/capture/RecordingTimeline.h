#pragma once
// Where a captured sample goes in its file: (capture time − the recording's start instant −
// the paused time so far), on the capture clock. Pauses and resumes take the time at which
// they happened, so recorders given the same values agree on every pause's length.
// Not locked: the recorder that owns it guards it with its own lock.

#include <cstdint>
#include <optional>

namespace zavoro::capture {

class RecordingTimeline {
public:
    void begin(std::int64_t originNs) { *this = RecordingTimeline{}, originNs_ = originNs; }
    // False when already paused (the first pause's start is kept).
    bool pause(std::int64_t nowNs);
    // False when not paused.
    bool resume(std::int64_t nowNs);
    bool isPaused() const { return paused_; }
    // The instant the running pause began; none while not paused.
    std::optional<std::int64_t> pauseStartNs() const {
        return paused_ ? std::optional<std::int64_t>(pauseStartNs_) : std::nullopt;
    }
    // The file time the recording has reached at `nowNs`: that of the running pause's start
    // while paused.
    std::int64_t endNs(std::int64_t nowNs) const { return offsetNs(paused_ ? pauseStartNs_ : nowNs); }
    // The file time of a sample captured at `captureNs`; none while paused or before the start.
    std::optional<std::int64_t> fileNs(std::int64_t captureNs) const;
    // The same without the pause test, and below zero for a sample captured before the start.
    std::int64_t offsetNs(std::int64_t captureNs) const { return captureNs - originNs_ - pausedTotalNs_; }
    // Paused time up to `nowNs`, the running pause included.
    std::int64_t pausedNs(std::int64_t nowNs) const;
    std::int64_t originNs() const { return originNs_; }

private:
    std::int64_t originNs_ = 0;
    std::int64_t pauseStartNs_ = 0;
    std::int64_t pausedTotalNs_ = 0;
    bool paused_ = false;
};

} // namespace zavoro::capture
