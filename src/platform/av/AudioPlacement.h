#pragma once
// Where each captured sound buffer goes in its track. Every buffer carries the time of its
// first frame: a buffer that starts after the end of what was written (buffers were lost on
// the way) is preceded by silence up to its time, one that starts before it loses the part
// already covered, so a lost buffer shifts nothing after it and no sound ever lands earlier
// than it was captured. Capture times are read off the sound server's latency and wobble by
// a few milliseconds; a difference within `toleranceNs` is that wobble, and the buffer
// follows on without a seam.

#include "platform/av/MediaTime.h"

#include <cstdint>

namespace zavoro::platform::av {

class AudioPlacement {
public:
    static constexpr std::int64_t defaultToleranceNs = 4000000; // 4 ms

    explicit AudioPlacement(std::int64_t toleranceNs = defaultToleranceNs) : toleranceNs_(toleranceNs) {}

    struct Step {
        MediaTime time;        // where the first written frame goes (the track's first buffer only)
        int silenceFrames = 0; // silence written before the buffer
        int skipFrames = 0;    // frames dropped from the buffer's start (all of it: nothing written)
    };
    // The step for a buffer of `frames` frames at `sampleRate` captured at `time`; the
    // written length is counted from it.
    Step place(MediaTime time, int frames, int sampleRate);

    // The end of what was written so far, in nanoseconds of track time.
    std::int64_t endNs() const;

private:
    std::int64_t toleranceNs_;
    bool started_ = false;
    int rate_ = 0;
    std::int64_t baseNs_ = 0;  // the time of `written_` = 0
    std::int64_t written_ = 0; // frames at `rate_` since `baseNs_`
};

} // namespace zavoro::platform::av
