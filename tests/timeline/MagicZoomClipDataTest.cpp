/*
 * Checks the JSON form of MagicZoomClipData and of the zoom events inside it. sampleClip supplies
 * a clip with one event, which the first test writes, inspects key by key and reads back. The
 * second test breaks copies of the written clip in one place each and expects a DecodeError, then
 * tries the functions that turn stored names into enumeration values.
 */
#include "timeline/MagicZoomClipData.h"

#include "core/JsonCoding.h"
#include "support/JsonKeys.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zavoro::timeline;
using ojson = nlohmann::ordered_json;

using zavoro::test::keysOf;

namespace {

MagicZoomClipData sampleClip() {
    MagicZoomClipData d;
    EditorZoomEvent e;
    e.timestamp = 2.5;
    e.targetPoint = {0.25, 0.75};
    e.zoomScale = 2.0;
    e.duration = 1.5;
    e.eventType = EditorZoomEvent::EventType::drag;
    // The event is copied with its id, so the round trip can compare ids without the test knowing
    // their value.
    d.zoomEvents = {e};
    d.easeType = MagicZoomClipData::EaseType::spring;
    return d;
}

} // namespace

TEST(MagicZoomClipDataJson, RoundTripWithEveryKeyInOrder) {
    const MagicZoomClipData d = sampleClip();
    const ojson j = d;
    // ordered_json keeps insertion order, so these lists pin the order of writing and not just the
    // set of keys.
    EXPECT_EQ(keysOf(j),
              (std::vector<std::string>{"zoomEvents", "defaultZoomScale", "animationDuration", "easeType"}));
    EXPECT_EQ(keysOf(j["zoomEvents"][0]), (std::vector<std::string>{"id", "timestamp", "targetPoint",
                                                                    "zoomScale", "duration", "eventType"}));
    EXPECT_EQ(j["easeType"], "Spring");
    EXPECT_EQ(j["zoomEvents"][0]["eventType"], "Drag");
    EXPECT_EQ(j["zoomEvents"][0]["targetPoint"].dump(), "[0.25,0.75]");
    // Going through text also covers parsing, which a direct conversion from j would skip.
    EXPECT_EQ(ojson::parse(j.dump()).get<MagicZoomClipData>(), d);

    // The payload the editor gives its zoom clips.
    const MagicZoomClipData editorDefault;
    EXPECT_TRUE(editorDefault.zoomEvents.empty());
    EXPECT_EQ(editorDefault.defaultZoomScale, 1.5);
    EXPECT_EQ(editorDefault.animationDuration, 0.3);
    EXPECT_EQ(editorDefault.easeType, MagicZoomClipData::EaseType::easeInOut);
}

TEST(MagicZoomClipDataJson, KindsAreReadStrictly) {
    const ojson good = sampleClip();
    // Each entry is a label and a function that damages the JSON it is given. The cases reach both
    // the clip and its nested event, so an error inside the event must make the whole clip fail.
    const std::vector<std::pair<const char*, std::function<void(ojson&)>>> breakages = {
        {"event type in lower case", [](ojson& j) { j["zoomEvents"][0]["eventType"] = "click"; }},
        {"unknown ease type", [](ojson& j) { j["easeType"] = "Bounce"; }},
        {"ease type in other case", [](ojson& j) { j["easeType"] = "ease in out"; }},
        {"missing duration", [](ojson& j) { j["zoomEvents"][0].erase("duration"); }},
        {"missing default scale", [](ojson& j) { j.erase("defaultZoomScale"); }},
        {"events not an array", [](ojson& j) { j["zoomEvents"] = "none"; }},
    };
    for (const auto& [name, breakIt] : breakages) {
        SCOPED_TRACE(name);
        ojson j = good;
        breakIt(j);
        EXPECT_THROW(j.get<MagicZoomClipData>(), zavoro::core::json::DecodeError);
    }
    // The stored names are display texts with spaces, not the enumerator names.
    for (auto [text, type] : {std::pair{"Linear", MagicZoomClipData::EaseType::linear},
                              {"Ease In", MagicZoomClipData::EaseType::easeIn},
                              {"Ease Out", MagicZoomClipData::EaseType::easeOut}})
        EXPECT_EQ(magicZoomEaseTypeFromRaw(text), type);
    EXPECT_EQ(editorZoomEventTypeFromRaw("Manual"), EditorZoomEvent::EventType::manual);
    // One trailing space is enough to make the name unknown; nothing is trimmed.
    EXPECT_EQ(editorZoomEventTypeFromRaw("Scroll "), std::nullopt);
}
