/*
 * Checks the defaults of CursorSettings and its strict JSON form. The first test pins the default
 * values and the exact text written for a fully changed value. The second starts from the written
 * defaults, damages one key at a time and expects a DecodeError. Each damaged case works on its
 * own copy, so nothing carries over to the next.
 */
#include "timeline/CursorSettings.h"

#include "core/JsonCoding.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::timeline;
using ojson = nlohmann::ordered_json;

TEST(CursorSettings, DefaultsAndRoundTrip) {
    const CursorSettings& d = CursorSettings::defaultSettings();
    EXPECT_FALSE(d.enabled);
    EXPECT_EQ(d.cursorType, CursorType::arrow);
    EXPECT_EQ(d.cursorSize, 1.5);
    EXPECT_EQ(d.movementStyle, CursorMovementStyle::normal);
    EXPECT_TRUE(d.clickHighlightEnabled);
    EXPECT_EQ(d.clickHighlightColor, "#FFCC00");
    EXPECT_EQ(d.clickHighlightScale, 1.5);
    EXPECT_EQ(d.clickHighlightDuration, 0.2);
    EXPECT_FALSE(d.trailEnabled);
    EXPECT_EQ(d.trailLength, 5);
    EXPECT_EQ(d.trailOpacity, 0.3);

    const CursorSettings s{
        true, CursorType::hand, 2.25, CursorMovementStyle::tension, false, "#00FF00", 3, 0.5, true, 12, 0.75};
    const ojson j = s;
    // Comparing the dumped text pins key order and number form as well as values: the scale given
    // as 3 is written 3.0 because its field is floating-point, while trailLength stays 12.
    EXPECT_EQ(j.dump(),
              R"({"enabled":true,"cursorType":"Hand","cursorSize":2.25,"movementStyle":"Tension",)"
              R"("clickHighlightEnabled":false,"clickHighlightColor":"#00FF00","clickHighlightScale":3.0,)"
              R"("clickHighlightDuration":0.5,"trailEnabled":true,"trailLength":12,"trailOpacity":0.75})");
    EXPECT_EQ(j.get<CursorSettings>(), s);
}

TEST(CursorSettings, EveryKeyIsRequiredAndEnumerationsAreExact) {
    const ojson good = CursorSettings::defaultSettings();
    // Walking the written keys covers a field added to the JSON later without a change here.
    for (const auto& [key, value] : good.items()) {
        ojson missing = good;
        missing.erase(key);
        EXPECT_THROW(missing.get<CursorSettings>(), zavoro::core::json::DecodeError) << key;
    }
    // Near misses are refused, not converted: 5.5 is not cut to 5, 0 does not count as false and
    // "1.5" is not parsed.
    const std::pair<const char*, ojson> bad[] = {
        {"cursorType", "arrow"},    {"movementStyle", "tension"}, {"movementStyle", 1},
        {"trailLength", 5.5},       {"trailLength", "5"},         {"enabled", 0},
        {"clickHighlightColor", 1}, {"cursorSize", "1.5"},        {"trailOpacity", nullptr},
    };
    for (const auto& [key, value] : bad) {
        ojson j = good;
        j[key] = value;
        EXPECT_THROW(j.get<CursorSettings>(), zavoro::core::json::DecodeError) << key << " " << value.dump();
    }
    // The exact spelling decodes, so the lower-case entry above fails by its case alone.
    ojson tension = good;
    tension["movementStyle"] = "Tension";
    EXPECT_EQ(tension.get<CursorSettings>().movementStyle, CursorMovementStyle::tension);
    EXPECT_EQ(cursorTypeFromRawValue("Hand"), CursorType::hand);
    EXPECT_FALSE(cursorTypeFromRawValue("hand"));
}
