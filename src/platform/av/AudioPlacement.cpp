/*
 * Keeps a running end of the track as a base time plus a frame count, and compares each buffer's
 * time with it to choose silence, a cut or neither.
 */
#include "platform/av/AudioPlacement.h"

#include <algorithm>

namespace zavoro::platform::av {

namespace {

// `count` units of 1/`scale` s in nanoseconds, without overflow for long recordings.
std::int64_t unitsToNs(std::int64_t count, std::int64_t scale) {
    // Whole seconds and the remainder are scaled apart: 144001 frames at 48000 give 3 s plus
    // 1/48000 s, 3000020833 ns.
    return count / scale * 1000000000 + count % scale * 1000000000 / scale;
}

std::int64_t toNs(MediaTime t) {
    return t.isValid() ? unitsToNs(t.value(), t.timescale()) : 0;
}

std::int64_t framesIn(std::int64_t ns, int rate) {
    return (ns * rate + 500000000) / 1000000000; // rounded to the nearest frame
}

} // namespace

std::int64_t AudioPlacement::endNs() const {
    return rate_ > 0 ? baseNs_ + unitsToNs(written_, rate_) : baseNs_;
}

AudioPlacement::Step AudioPlacement::place(MediaTime time, int frames, int sampleRate) {
    Step step;
    if (frames <= 0 || sampleRate <= 0) return step;
    const std::int64_t at = toNs(time);
    if (!started_) {
        started_ = true;
        rate_ = sampleRate;
        baseNs_ = at;
        written_ = frames;
        step.time = time.isValid() ? time : MediaTime::zero();
        return step;
    }
    if (sampleRate != rate_) { // counted afresh from the end at the new rate
        // `endNs` reads the old rate and count, so it must run before both change.
        baseNs_ = endNs();
        written_ = 0;
        rate_ = sampleRate;
    }
    // At 48000 Hz, a buffer 5 ms late gets 240 frames of silence; one 5 ms early loses 240.
    const std::int64_t gap = at - endNs();
    if (gap > toleranceNs_)
        step.silenceFrames = int(std::min<std::int64_t>(framesIn(gap, rate_), std::int64_t(1) << 30));
    else if (gap < -toleranceNs_)
        step.skipFrames = int(std::min<std::int64_t>(framesIn(-gap, rate_), frames));
    written_ += step.silenceFrames + (frames - step.skipFrames);
    return step;
}

} // namespace zavoro::platform::av
