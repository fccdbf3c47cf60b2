/*
 * Converts seconds to composition times and maps times between ranges with exact integer
 * fractions, flooring only when the result is put on its time grid.
 */
#include "composition/CompositionTime.h"

#include <cmath>

namespace zavoro::composition {

namespace {
// A 64-bit value multiplied by timescales and durations can exceed 64 bits.
__extension__ typedef __int128 Wide;

// a / b floored, b > 0.
Wide floorDiv(Wide a, Wide b) {
    Wide q = a / b;
    // Integer division truncates toward zero: -7 / 2 gives -3, and this step makes it -4.
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}
} // namespace

MediaTime compositionTime(double seconds) {
    return MediaTime::fromSecondsRounded(seconds, compositionTimescale);
}

// Start and duration are rounded separately, so the end may lie a tick away from the rounded sum.
MediaTimeRange compositionRange(double startSeconds, double durationSeconds) {
    return {compositionTime(startSeconds), compositionTime(durationSeconds)};
}

// Mapping 1 s from 0 to 4 s onto 10 to 12 s gives 10.5 s. Times outside `from` are not clamped but
// extended along the same line.
MediaTime mapTime(MediaTime t, const MediaTimeRange& from, const MediaTimeRange& to) {
    if (!t.isValid() || !from.start.isValid() || !to.start.isValid()) return MediaTime::invalid();
    if (!from.duration.isValid() || from.duration.value() <= 0 || !to.duration.isValid())
        return to.start.convertScale(sourceTimescale);
    // offset = t - from.start as a fraction over ts(t) * ts(from.start)
    const Wide tsT = t.timescale(), tsF = from.start.timescale();
    const Wide offNum = Wide(t.value()) * tsF - Wide(from.start.value()) * tsT;
    const Wide offDen = tsT * tsF;
    // offset × to.duration / from.duration, in seconds: offNum * toD * fromTs / (offDen * toTs * fromD)
    const Wide num = offNum * to.duration.value() * from.duration.timescale();
    const Wide den = offDen * to.duration.timescale() * from.duration.value();
    // to.start + that, on the source grid
    const Wide startUnits = floorDiv(Wide(to.start.value()) * sourceTimescale, to.start.timescale());
    const Wide offUnits = floorDiv(num * sourceTimescale, den);
    return {static_cast<std::int64_t>(startUnits + offUnits), sourceTimescale};
}

// Keeps the timescale of `t` and floors the value: 7 units times 1/2 gives 3.
MediaTime scaleTime(MediaTime t, std::int64_t num, std::int64_t den) {
    if (!t.isValid() || den <= 0) return MediaTime::invalid();
    return {static_cast<std::int64_t>(floorDiv(Wide(t.value()) * num, den)), t.timescale()};
}

// The end is excluded, so a time where two ranges meet belongs to the later one only.
bool contains(const MediaTimeRange& range, MediaTime t) {
    return t >= range.start && t < range.end();
}

} // namespace zavoro::composition
