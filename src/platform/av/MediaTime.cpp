/*
 * Converts, adds and compares times held as a count of 1/timescale seconds. Sums and differences
 * first bring both sides to a common timescale, while comparison works on the two fractions as
 * they are and never rounds. An invalid operand makes the result of a conversion, sum or
 * difference invalid.
 */
#include "platform/av/MediaTime.h"

#include <cmath>
#include <limits>
#include <numeric>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace zavoro::platform::av {

MediaTime MediaTime::fromSeconds(double seconds, std::int32_t timescale) {
    if (timescale <= 0 || !std::isfinite(seconds)) return invalid();
    // Truncation turns 1.99 s at timescale 10 into 19; fromSecondsRounded gives 20.
    return {static_cast<std::int64_t>(std::trunc(seconds * double(timescale))), timescale};
}

MediaTime MediaTime::fromSecondsRounded(double seconds, std::int32_t timescale) {
    if (timescale <= 0 || !std::isfinite(seconds)) return invalid();
    return {static_cast<std::int64_t>(std::llround(seconds * double(timescale))), timescale};
}

MediaTime MediaTime::convertScale(std::int32_t timescale) const {
    if (!isValid() || timescale <= 0) return invalid();
    if (timescale == timescale_) return *this;
    // PASS_MINMAX hands the two extreme 64-bit values through unscaled, since FFmpeg uses them as
    // markers.
    const auto rounding = static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX);
    return {av_rescale_rnd(value_, timescale, timescale_, rounding), timescale};
}

namespace {
// A timescale both times can be expressed in: the lcm when it fits, else the larger one.
std::int32_t commonScale(std::int32_t a, std::int32_t b) {
    if (a == b) return a;
    // Taken in 64 bits, as the product may not fit in 32. Scales 24 and 30 give 120, so 1/24 +
    // 1/30 becomes 5/120 + 4/120 exactly.
    const std::int64_t l = std::lcm<std::int64_t>(a, b);
    if (l <= std::numeric_limits<std::int32_t>::max()) return static_cast<std::int32_t>(l);
    return a > b ? a : b;
}
} // namespace

MediaTime MediaTime::operator+(const MediaTime& o) const {
    if (!isValid() || !o.isValid()) return invalid();
    const std::int32_t s = commonScale(timescale_, o.timescale_);
    return {convertScale(s).value_ + o.convertScale(s).value_, s};
}

MediaTime MediaTime::operator-(const MediaTime& o) const {
    if (!isValid() || !o.isValid()) return invalid();
    const std::int32_t s = commonScale(timescale_, o.timescale_);
    return {convertScale(s).value_ - o.convertScale(s).value_, s};
}

std::strong_ordering MediaTime::operator<=>(const MediaTime& o) const {
    // Two invalid times compare equal, whatever their values.
    if (!isValid() || !o.isValid()) return isValid() <=> o.isValid();
    const int c = av_compare_ts(value_, AVRational{1, timescale_}, o.value_, AVRational{1, o.timescale_});
    return c <=> 0;
}

MediaTime min(const MediaTime& a, const MediaTime& b) {
    return b < a ? b : a;
}
MediaTime max(const MediaTime& a, const MediaTime& b) {
    return a < b ? b : a;
}

} // namespace zavoro::platform::av
