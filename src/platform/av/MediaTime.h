#pragma once
// Rational media time: a value counted in units of 1/timescale seconds. Exact arithmetic
// for frame times, so a later composition layer can map timeline time onto source time
// without drift. A timescale of 0 marks an invalid time.

#include <QMetaType>

#include <compare>
#include <cstdint>

namespace zavoro::platform::av {

struct Rational {
    int num = 0;
    int den = 1;
    bool isValid() const { return num > 0 && den > 0; }
    double toDouble() const { return den != 0 ? double(num) / double(den) : 0.0; }
    bool operator==(const Rational&) const = default;
};

class MediaTime {
public:
    constexpr MediaTime() = default;
    constexpr MediaTime(std::int64_t value, std::int32_t timescale) : value_(value), timescale_(timescale) {}

    static constexpr MediaTime invalid() { return {}; }
    static constexpr MediaTime zero() { return {0, 1}; }
    // Seconds as a time of the given timescale, truncated toward zero.
    static MediaTime fromSeconds(double seconds, std::int32_t timescale);
    // Seconds as a time of the given timescale, rounded to the nearest unit.
    static MediaTime fromSecondsRounded(double seconds, std::int32_t timescale);

    constexpr bool isValid() const { return timescale_ > 0; }
    constexpr std::int64_t value() const { return value_; }
    constexpr std::int32_t timescale() const { return timescale_; }
    double seconds() const { return isValid() ? double(value_) / double(timescale_) : 0.0; }

    // The same time in another timescale, rounded to the nearest unit.
    MediaTime convertScale(std::int32_t timescale) const;

    MediaTime operator+(const MediaTime& o) const;
    MediaTime operator-(const MediaTime& o) const;
    // Exact comparison across timescales; invalid times order before every valid one.
    std::strong_ordering operator<=>(const MediaTime& o) const;
    bool operator==(const MediaTime& o) const { return (*this <=> o) == std::strong_ordering::equal; }

private:
    std::int64_t value_ = 0;
    std::int32_t timescale_ = 0;
};

MediaTime min(const MediaTime& a, const MediaTime& b);
MediaTime max(const MediaTime& a, const MediaTime& b);

// A stretch of media time.
struct MediaTimeRange {
    MediaTime start;
    MediaTime duration;
    MediaTime end() const { return start + duration; }
    bool operator==(const MediaTimeRange&) const = default;
};

} // namespace zavoro::platform::av

Q_DECLARE_METATYPE(zavoro::platform::av::MediaTime)
