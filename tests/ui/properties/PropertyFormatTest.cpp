/*
 * Pins the exact strings the property labels show for numbers, percentages, durations and times,
 * and the dash shown in their place when a value has no number form.
 */
#include "ui/properties/PropertyFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zavoro::ui::properties;

namespace {
const double inf = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(PropertyFormat, NumbersTruncateRoundOrKeepDecimalsAsEachLabelSays) {
    struct Case {
        QString actual;
        const char* expected;
    };
    // Truncation shows at the edges: 59.99 stays "59.9s" and never reads 60.0s, and -3.7 goes
    // towards zero. In formatTime the last field matches thirtieths of a second cut to whole ones:
    // 77.75 gives 0.75 × 30 = 22.5, shown as 22. Minutes do not roll over into hours, so 3725.5
    // reads 62 minutes.
    const Case cases[] = {
        {wholeNumber(47.9, "px"), "47px"}, {wholeNumber(-3.7, "px"), "-3px"},
        {wholeNumber(12.9, "px"), "12px"}, {truncatedPercent(0.104), "10%"},
        {truncatedPercent(0.29), "28%"}, // 0.29 × 100 lies just under 29
        {truncatedPercent(0.755), "75%"},  {truncatedPercent(1.0), "100%"},
        {fixed(1.5, 1, "x"), "1.5x"},      {fixed(0.8, 1, "x"), "0.8x"},
        {fixed(0.5, 2, "s"), "0.50s"},     {fixed(3.0, 1, "s"), "3.0s"},
        {roundedPercent(0.333), "33%"},    {roundedPercent(0.25), "25%"},
        {formatDuration(7.96), "7.9s"},    {formatDuration(59.99), "59.9s"},
        {formatDuration(60), "1:00.0"},    {formatDuration(75.25), "1:15.2"},
        {formatDuration(120), "2:00.0"},   {formatDuration(2.3), "2.3s"},
        {formatTime(75.5), "01:15:15"},    {formatTime(77.75), "01:17:22"},
        {formatTime(3725.5), "62:05:15"},  {formatTime(0), "00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
}

TEST(PropertyFormat, ValuesWithoutANumberFormShowTheDash) {
    const QString dash = noValue();
    // 1e300 is finite but far beyond any integer type, so testing for infinity and NaN alone would
    // not be enough before a conversion to a whole number.
    for (double v : {inf, -inf, notANumber, 1e300}) {
        EXPECT_EQ(wholeNumber(v, "px"), dash) << v;
        EXPECT_EQ(truncatedPercent(v), dash) << v;
        EXPECT_EQ(formatDuration(v), dash) << v;
        EXPECT_EQ(formatTime(v), dash) << v;
    }
    for (double v : {inf, notANumber}) {
        EXPECT_EQ(fixed(v, 2, "s"), dash);
        EXPECT_EQ(roundedPercent(v), dash);
    }
}
