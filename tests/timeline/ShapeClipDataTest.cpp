/*
 * Checks that shape clips are read from JSON with all nine keys required, written back in a fixed
 * key order, and refused with a DecodeError when a value has the wrong type or name. The tests
 * take a new copy of one valid payload and change that.
 */
#include "timeline/ShapeClipData.h"

#include "core/JsonCoding.h"

#include <gtest/gtest.h>

using namespace zavoro::timeline;
using ojson = nlohmann::ordered_json;

namespace {
ojson validShape() {
    return ojson::parse(R"({"shapeType": "Rounded Rect", "position": [0.5, 0.5], "size": [200, 100],
        "rotation": 90, "fillColor": "#FF000080", "strokeColor": "#00ff00", "strokeWidth": 3,
        "cornerRadius": 12, "opacity": 0.75})");
}
} // namespace

TEST(ShapeClipDataJson, ReadsEveryKey) {
    const auto d = validShape().get<ShapeClipData>();
    EXPECT_EQ(d.shapeType, ShapeClipData::ShapeType::roundedRect);
    EXPECT_EQ(d.position, (Point{0.5, 0.5}));
    EXPECT_EQ(d.size, (Size{200, 100}));
    EXPECT_EQ(d.rotation, 90);
    EXPECT_EQ(d.fillColor.red, 1.0);
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502. Six digits,
    // as in the stroke colour, mean alpha 1.
    EXPECT_NEAR(d.fillColor.alpha, 128.0 / 255.0, 1e-9);
    EXPECT_EQ(d.strokeColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(d.strokeWidth, 3);
    EXPECT_EQ(d.cornerRadius, 12);
    EXPECT_EQ(d.opacity, 0.75);
}

TEST(ShapeClipDataJson, RoundTripKeepsKeyOrderAndAlpha) {
    const auto d = validShape().get<ShapeClipData>();
    const ojson j = d;
    std::vector<std::string> keys;
    for (const auto& item : j.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"shapeType", "position", "size", "rotation", "fillColor",
                                              "strokeColor", "strokeWidth", "cornerRadius", "opacity"}));
    // Alpha is written only when the colour is not opaque, and hex digits come out in upper case,
    // so "#00ff00" returns as "#00FF00".
    EXPECT_EQ(j["fillColor"], "#FF000080");
    EXPECT_EQ(j["strokeColor"], "#00FF00");
    EXPECT_EQ(j.get<ShapeClipData>(), d);
}

TEST(ShapeClipDataJson, UnreadableColoursTakeFallbacks) {
    ojson j = validShape();
    // A text that is no colour does not throw but takes the field's own fallback; five digits are
    // as unreadable as a word. A value that is not a text, such as 255, does throw.
    j["fillColor"] = "blue";
    j["strokeColor"] = "#12345";
    const auto d = j.get<ShapeClipData>();
    // The same standard blue as the default background gradient's.
    EXPECT_EQ(hexString(d.fillColor), "#007AFF");
    EXPECT_EQ(hexString(d.strokeColor), "#FFFFFF");
}

TEST(ShapeClipDataJson, RejectsBadPayloads) {
    // The stored name is "Rounded Rect", so the enumerator's spelling is refused.
    const std::vector<std::pair<std::string, ojson>> changes = {
        {"shapeType", "roundedRect"},
        {"shapeType", "rectangle"},
        {"position", ojson::parse("[0.5]")},
        {"size", "200x100"},
        {"rotation", nullptr},
        {"fillColor", 255},
        {"opacity", "1"},
    };
    for (const auto& [key, value] : changes) {
        SCOPED_TRACE(key + " = " + value.dump());
        ojson j = validShape();
        j[key] = value;
        EXPECT_THROW(j.get<ShapeClipData>(), zavoro::core::json::DecodeError);
    }
    // items() keeps a reference to its object, so the loop runs over a named one and erases from a
    // separate copy.
    const ojson valid = validShape();
    for (const auto& item : valid.items()) {
        SCOPED_TRACE(item.key());
        ojson j = validShape();
        j.erase(item.key());
        EXPECT_THROW(j.get<ShapeClipData>(), zavoro::core::json::DecodeError);
    }
}
