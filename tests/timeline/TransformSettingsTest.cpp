/*
 * Checks the timeline's transform settings and colour adjustments: default values, numbered camera
 * positions, enumerations read from text, the neutrality test and the JSON form. Tables drive the
 * position and neutrality cases, and a failing row prints its input. The tests share only the
 * constant NaN, so they can run in any order.
 */
#include "timeline/TransformSettings.h"

#include "core/JsonCoding.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zavoro;
using namespace zavoro::timeline;
using ojson = nlohmann::ordered_json;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

TEST(TransformSettings, DefaultsAreNeutralWithTheDefaultCursor) {
    const TransformSettings t;
    EXPECT_EQ(t.videoScale, 0.96);
    EXPECT_EQ(t.videoCornerRadius, 40.0);
    EXPECT_EQ(t.videoAspectRatio, VideoAspectRatio::landscape16x9);
    EXPECT_EQ(t.videoShadowColor, Color::black());
    EXPECT_EQ(t.videoBorderColor, Color::white());
    EXPECT_EQ((Point{t.cameraPositionX, t.cameraPositionY}), TransformSettings::cameraPointForPosition(3));
    EXPECT_EQ(t.cameraShape, CameraShape::circle);
    EXPECT_EQ(t.cameraCornerRadius, 12.0);
    EXPECT_EQ(t.cameraPadding, 16.0);
    EXPECT_TRUE(t.videoColorAdjustments.isNeutral());
    EXPECT_TRUE(t.cameraColorAdjustments.isNeutral());
    EXPECT_EQ(t.cursorSettings, CursorSettings::defaultSettings());
}

// Numbers run left to right from the row at y = 1 to the row at y = 0, so 6 is (1, 0.5) and 7 is
// (0, 0). A number outside 1 to 9 falls back to the point of position 3.
TEST(TransformSettings, CameraPositionNumbers) {
    const struct {
        std::int64_t number;
        Point point;
    } table[] = {{1, {0, 1}},
                 {2, {0.5, 1}},
                 {3, {1, 1}},
                 {4, {0, 0.5}},
                 {5, {0.5, 0.5}},
                 {6, {1, 0.5}},
                 {7, {0, 0}},
                 {8, {0.5, 0}},
                 {9, {1, 0}},
                 {0, {1, 1}},
                 {10, {1, 1}},
                 {-1, {1, 1}},
                 {std::numeric_limits<std::int64_t>::min(), {1, 1}}};
    for (const auto& row : table) {
        EXPECT_EQ(TransformSettings::cameraPointForPosition(row.number), row.point) << row.number;
        // The way back holds only for 1 to 9: 0 maps to (1, 1), whose nearest position is 3, not
        // 0.
        if (row.number >= 1 && row.number <= 9) {
            EXPECT_EQ(TransformSettings::nearestCameraPosition(row.point), row.number);
        }
    }

    // Ties go to the lower coordinate: (0.25, 0.25) lies equally far from four positions and gives
    // 7 at (0, 0). Points outside the unit square still find an edge position, and NaN in either
    // coordinate gives 3.
    const struct {
        Point point;
        int number;
    } nearest[] = {{{0.3, 0.9}, 2},  {{1.4, -0.2}, 9}, {{0.25, 0.25}, 7}, {{0.25, 0.5}, 4},
                   {{kNaN, 0.5}, 3}, {{0.0, kNaN}, 3}, {{-5, 0.6}, 4},    {{0.76, 0.76}, 3}};
    for (const auto& row : nearest)
        EXPECT_EQ(TransformSettings::nearestCameraPosition(row.point), row.number)
            << row.point.x << ", " << row.point.y;
}

TEST(TransformSettings, EnumerationsFromText) {
    EXPECT_EQ(videoAspectRatioFromRawValue("16:9"), VideoAspectRatio::landscape16x9);
    EXPECT_EQ(videoAspectRatioFromRawValue("9:16"), VideoAspectRatio::portrait9x16);
    EXPECT_FALSE(videoAspectRatioFromRawValue("4x3"));
    EXPECT_FALSE(videoAspectRatioFromRawValue(" 16:9"));
    // The accepted text is not the enumerator's name, so "circle" is refused below.
    EXPECT_EQ(cameraShapeFromRawValue("Post"), CameraShape::fourByThree);
    EXPECT_FALSE(cameraShapeFromRawValue("4x3"));
    EXPECT_FALSE(cameraShapeFromRawValue("circle"));
}

TEST(ColorAdjustments, NeutralTest) {
    const struct {
        // A member pointer lets one table vary a different field in each row, while the others
        // keep their defaults.
        double ColorAdjustments::*field;
        double value;
        bool neutral;
    } table[] = {
        {&ColorAdjustments::exposure, 50.0009, true}, {&ColorAdjustments::exposure, 50.0011, false},
        {&ColorAdjustments::tint, 49.9991, true},     {&ColorAdjustments::tint, 49.99, false},
        {&ColorAdjustments::hue, -0.0005, true},      {&ColorAdjustments::vignette, 0.001, false},
        {&ColorAdjustments::blackPoint, kNaN, false}, {&ColorAdjustments::noiseReduction, kNaN, false},
        {&ColorAdjustments::sharpness, 50, false},
    };
    // The tolerance is strict: 50.0009 is neutral, while 50.0011 and a vignette of exactly 0.001
    // are not.
    for (const auto& row : table) {
        ColorAdjustments a;
        a.*row.field = row.value;
        EXPECT_EQ(a.isNeutral(), row.neutral) << row.value;
    }
}

TEST(ColorAdjustments, JsonNeedsAllSixteenNumbersAndIgnoresOthers) {
    ColorAdjustments a;
    a.exposure = 61.5;
    a.vignette = 12;
    ojson j = a;
    EXPECT_EQ(j.size(), 16u);
    // An ordered_json object keeps insertion order, so this also pins which key is written first.
    EXPECT_EQ(j.begin().key(), "exposure");
    EXPECT_EQ(j.get<ColorAdjustments>(), a);

    j["somethingElse"] = "x";
    EXPECT_EQ(j.get<ColorAdjustments>(), a);

    ojson noVignette = j;
    noVignette.erase("vignette");
    EXPECT_THROW(noVignette.get<ColorAdjustments>(), zavoro::core::json::DecodeError);
    ojson text = j;
    // A number given as text is refused, not converted.
    text["hue"] = "0";
    EXPECT_THROW(text.get<ColorAdjustments>(), zavoro::core::json::DecodeError);
    EXPECT_THROW(ojson::object().get<ColorAdjustments>(), zavoro::core::json::DecodeError);

    ColorAdjustments broken;
    broken.contrast = kNaN;
    // NaN never equals itself, so the round trip below can only be checked for not throwing.
    EXPECT_NE(broken, broken);
    EXPECT_NO_THROW(ojson(broken).get<ColorAdjustments>()); // never written as null
}
