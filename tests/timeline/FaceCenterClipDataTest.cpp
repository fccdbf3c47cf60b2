/*
 * Checks the strict JSON form of FaceCenterClipData and the lower limit on its move duration.
 * Decoding keeps numbers as stored, even a duration below the limit; the limit is applied only
 * when moveDuration is asked for. The rejection cases each change or remove one key of the payload
 * from validFaceCenter.
 */
#include "timeline/FaceCenterClipData.h"

#include "core/JsonCoding.h"

#include <gtest/gtest.h>

using namespace zavoro::timeline;
using ojson = nlohmann::ordered_json;
using Easing = FaceCenterClipData::FaceCenterEasing;

namespace {
ojson validFaceCenter() {
    return ojson::parse(
        R"({"offsetX": 1.4, "offsetY": -3, "animationDuration": 0.1, "easing": "Smooth", "isAutoDetected": true})");
}
} // namespace

TEST(FaceCenterClipDataJson, ReadsWritesAndKeepsValuesUnchanged) {
    const auto d = validFaceCenter().get<FaceCenterClipData>();
    EXPECT_EQ(d, (FaceCenterClipData{1.4, -3, 0.1, Easing::smooth, true}));
    const ojson j = d;
    // The parsed -3 is an integer and the written one a floating-point number; nlohmann compares
    // numbers by value, so they match.
    EXPECT_EQ(j, validFaceCenter());
    EXPECT_EQ(j.begin().key(), "offsetX");
}

TEST(FaceCenterClipDataJson, RejectsBadPayloads) {
    const std::vector<std::pair<std::string, ojson>> changes = {
        {"easing", "Spring"},  {"easing", "smooth"}, {"isAutoDetected", nullptr},
        {"isAutoDetected", 1}, {"offsetX", "0"},     {"animationDuration", nullptr},
    };
    for (const auto& [key, value] : changes) {
        SCOPED_TRACE(key + " = " + value.dump());
        ojson j = validFaceCenter();
        j[key] = value;
        EXPECT_THROW(j.get<FaceCenterClipData>(), zavoro::core::json::DecodeError);
    }
    ojson j = validFaceCenter();
    // A missing flag is an error and does not fall back to false.
    j.erase("isAutoDetected");
    EXPECT_THROW(j.get<FaceCenterClipData>(), zavoro::core::json::DecodeError);
}

TEST(FaceCenterClipData, MoveTakesAtLeastTheShortestDuration) {
    // The result is the larger of the stored duration and 0.18: 0.1 is raised to 0.18, while 0.5
    // passes unchanged.
    EXPECT_DOUBLE_EQ((FaceCenterClipData{0, 0, 0.1, Easing::linear, false}).moveDuration(), 0.18);
    EXPECT_DOUBLE_EQ((FaceCenterClipData{0, 0, 0.5, Easing::linear, false}).moveDuration(), 0.5);
    for (auto e : allFaceCenterEasings)
        EXPECT_EQ(faceCenterEasingFromRaw(rawValue(e)), e);
}
