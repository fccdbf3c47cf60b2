/*
 * Checks that points, sizes and rectangles are read from nested JSON arrays, with surplus elements
 * ignored and too few refused.
 */
#include "timeline/Geometry.h"

#include <gtest/gtest.h>

using namespace zavoro::timeline;
using nlohmann::ordered_json;

TEST(Geometry, PairsReadTheirFirstTwoNumbersAndRefuseFewer) {
    EXPECT_EQ(ordered_json::parse("[1, 2]").get<Point>(), (Point{1, 2}));
    EXPECT_EQ(ordered_json::parse("[1, 2, 3]").get<Size>(), (Size{1, 2}));
    EXPECT_EQ(ordered_json::parse("[[1, 2, 9], [3, 4], 7]").get<Rect>(), (Rect{{1, 2}, {3, 4}}));
    // As a rectangle, "[[1, 2]]" has an origin but no size, so one complete pair is not enough.
    for (const char* bad : {"[1]", "[]", "{\"x\": 1, \"y\": 2}", "[1, \"2\"]", "[[1, 2]]"})
        EXPECT_THROW(ordered_json::parse(bad).get<Rect>(), zavoro::core::json::DecodeError) << bad;
    EXPECT_THROW(ordered_json::parse("[1]").get<Point>(), zavoro::core::json::DecodeError);
}
