#include "capture/FramePacing.h"

#include <algorithm>
#include <cmath>

namespace zavoro::capture {

namespace {
constexpr double startSeconds = 2.0;
constexpr double lostShare = 0.1;
constexpr double keptShare = 0.9;
constexpr int shortWindowsToStep = 2;
} // namespace

int keptFrameStep(int askedFps, double picturesPerSecond) {
    if (askedFps <= 0) return 1;
    if (!(picturesPerSecond > 0)) return askedFps;
    for (int k = 1; k < askedFps; ++k)
        if (askedFps % k == 0 && double(askedFps / k) <= picturesPerSecond) return k;
    return askedFps;
}

std::int64_t nextKeptTick(std::int64_t tick, int step) {
    if (step <= 1) return tick;
    const std::int64_t over = tick % step;
    return over == 0 ? tick : tick + (step - over);
}

int PaceWatch::next(std::int64_t due, std::int64_t lost, double seconds) {
    if (!(seconds > 0)) return step_;
    watched_ += seconds;
    if (watched_ <= startSeconds) return step_;
    if (due <= 0 || double(lost) <= lostShare * double(due)) {
        shortWindows_ = 0;
        return step_;
    }
    if (++shortWindows_ < shortWindowsToStep) return step_;
    shortWindows_ = 0;
    const double kept = double(std::max<std::int64_t>(0, due - lost)) / seconds;
    const int wanted = keptFrameStep(asked_, kept * keptShare);
    // The next divisor at or above `from`.
    const auto divisorFrom = [&](int from) {
        while (from < asked_ && asked_ % from != 0)
            ++from;
        return std::min(from, asked_);
    };
    // At least the next divisor above the present step; at most half the rate at a time, so a
    // stall in which next to nothing was kept does not hold the rest of the recording at a
    // picture a second: if the half still loses, the next two windows halve it again.
    step_ =
        std::clamp(wanted, divisorFrom(step_ + 1), std::max(divisorFrom(step_ + 1), divisorFrom(2 * step_)));
    return step_;
}

} // namespace zavoro::capture
