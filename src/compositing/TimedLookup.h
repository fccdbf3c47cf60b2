#pragma once
// The one lookup of timed items that every per-frame query uses: a list sorted stably by
// start, together with its longest duration, answers "which items act at t" with a
// bisection for the last item starting at or before t and a short walk back that stops
// once no earlier item can still reach t. An item covers start <= t < start + duration, on
// the grid below.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace zavoro::compositing {

// Times are compared on the grid that the media is placed on: a composition holds its
// pieces at times of timescale 600, each timeline time rounded to the nearest unit, and
// every frame of the whole rates used (24, 25, 30, 50, 60) falls on that grid. So a clip's
// edges land on the frames its picture would, and a start that was meant to be a frame's
// time but carries the rounding of a sum of seconds (8.000000000000002) or lies a fraction
// of a millisecond past it still takes that frame.
inline constexpr int timedGridTimescale = 600;
// A time's place on that grid (non-finite times stay non-finite and match nothing).
inline double gridPlace(double seconds) {
    return std::round(seconds * timedGridTimescale);
}
// A time moved onto its grid place.
inline double gridTime(double seconds) {
    return gridPlace(seconds) / timedGridTimescale;
}

// The rule of every clip kind: covers start <= t < start + duration, on the grid. The frame
// at the start is covered, the frame at start + duration is not, and clips laid end to end
// share no frame and leave none out.
inline bool coversTime(double start, double duration, double t) {
    const double at = gridPlace(t);
    return gridPlace(start) <= at && at < gridPlace(start + duration);
}
// Whether an item starting at `start` has started by t, by the same rule.
inline bool startedBy(double start, double t) {
    return gridPlace(start) <= gridPlace(t);
}

template <class T> class TimedList {
public:
    using Accessor = std::function<double(const T&)>;
    TimedList() = default;
    TimedList(std::vector<T> items, Accessor start, Accessor duration)
        : items_(std::move(items)), start_(std::move(start)), duration_(std::move(duration)) {
        std::stable_sort(items_.begin(), items_.end(),
                         [&](const T& a, const T& b) { return start_(a) < start_(b); });
        for (const T& i : items_)
            maxDuration_ = std::max(maxDuration_, duration_(i));
    }

    const std::vector<T>& items() const { return items_; }
    bool empty() const { return items_.empty(); }
    double maxDuration() const { return maxDuration_; } // 0 for an empty list

    // The index of the last item starting at or before t, or -1.
    int lastStartingBy(double t) const {
        int lo = 0, hi = int(items_.size()) - 1, found = -1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (startedBy(start_(items_[std::size_t(mid)]), t)) {
                found = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return found;
    }

    bool covers(const T& item, double t) const { return coversTime(start_(item), duration_(item), t); }

    // The latest-starting item covering t. The walk back stops at the first item starting
    // before `windowStart` (none: walk to the first item).
    const T* latestActive(double t, std::optional<double> windowStart) const {
        for (int i = lastStartingBy(t); i >= 0; --i) {
            const T& item = items_[std::size_t(i)];
            if (windowStart && start_(item) < *windowStart) return nullptr;
            if (covers(item, t)) return &item;
        }
        return nullptr;
    }

    // Every item covering t, in ascending start order, walking back as above.
    std::vector<const T*> allActive(double t, std::optional<double> windowStart) const {
        std::vector<const T*> out;
        for (int i = lastStartingBy(t); i >= 0; --i) {
            const T& item = items_[std::size_t(i)];
            if (windowStart && start_(item) < *windowStart) break;
            if (covers(item, t)) out.push_back(&item);
        }
        std::reverse(out.begin(), out.end());
        return out;
    }

    // The window of the export's lookups: max(t - longest duration, 0).
    double exportWindow(double t) const { return std::max(t - maxDuration_, 0.0); }

private:
    std::vector<T> items_;
    Accessor start_, duration_;
    double maxDuration_ = 0;
};

} // namespace zavoro::compositing
