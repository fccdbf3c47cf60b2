#pragma once
// The one clock of every capture: screen frames, camera frames, sound and pointer events
// are stamped with CLOCK_MONOTONIC nanoseconds when they are captured. A recording fixes
// one start instant on it; each file places its first sample at (capture time − start −
// paused time), so the files of one recording line up.

#include "platform/av/MediaTime.h"

#include <cstdint>

namespace zavoro::capture {

// Nanoseconds of CLOCK_MONOTONIC.
std::int64_t clockNowNs();
inline double nsToSeconds(std::int64_t ns) {
    return double(ns) / 1e9;
}
inline std::int64_t secondsToNs(double s) {
    return std::int64_t(s * 1e9);
}
// Names the calling thread (at most 15 characters show), for debuggers and `top -H`.
void nameThisThread(const char* name);

// A file time in microseconds, the time base the recorders write with.
inline platform::av::MediaTime fileTime(std::int64_t ns) {
    return platform::av::MediaTime(ns / 1000, 1000000);
}

} // namespace zavoro::capture
