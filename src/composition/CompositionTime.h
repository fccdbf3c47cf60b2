#pragma once
// Time on a composition's clock. Timeline seconds become rational times of timescale 600
// (rounded to the nearest unit) where they enter a composition; mapping a composition time
// onto a source file is exact rational arithmetic, floored onto a fine source grid.

#include "platform/av/MediaTime.h"

namespace zavoro::composition {

using platform::av::MediaTime;
using platform::av::MediaTimeRange;

inline constexpr std::int32_t compositionTimescale = 600;
// The grid that mapped source times are floored onto: every common frame rate (24, 25,
// 30, 50, 60 and the 1001-based ones) lands exactly on it.
inline constexpr std::int32_t sourceTimescale = 600000;

// Seconds as a composition time: timescale 600, rounded to the nearest unit. Non-finite
// seconds give an invalid time.
MediaTime compositionTime(double seconds);
MediaTimeRange compositionRange(double startSeconds, double durationSeconds);

// `t` inside `from` mapped linearly onto `to`: to.start + (t - from.start) × to.duration /
// from.duration, computed exactly and floored onto sourceTimescale. An empty `from` maps
// every time onto to.start.
MediaTime mapTime(MediaTime t, const MediaTimeRange& from, const MediaTimeRange& to);

// `t` scaled by num/den (exact, floored onto the timescale of `t`).
MediaTime scaleTime(MediaTime t, std::int64_t num, std::int64_t den);

bool contains(const MediaTimeRange& range, MediaTime t); // start <= t < end

} // namespace zavoro::composition
