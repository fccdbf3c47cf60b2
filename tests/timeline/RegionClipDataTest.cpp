/*
 * Checks how the blur and camera clip payloads are read from and written to JSON, and which
 * position a camera number gives. The JSON tests start from one valid text per payload: it is
 * parsed into its struct, compared and written back, while the rejection test changes one key of
 * the same text at a time and expects a DecodeError. Both uses share the base texts, so each must
 * stay valid, or the rejections would prove nothing. The easing names are also tested apart from
 * the payloads.
 */
#include "timeline/RegionClipData.h"

#include "core/JsonCoding.h"
#include "support/JsonKeys.h"

#include <gtest/gtest.h>

using namespace zavoro::timeline;
using ojson = nlohmann::ordered_json;
using PositionEasing = CameraPositionClipData::CameraPositionEasing;
using TransitionType = CameraPositionClipData::CameraPositionTransitionType;
using ZoomEasing = CameraZoomClipData::CameraZoomEasing;

using zavoro::test::keysOf;

namespace {

// Parses the base again for each change, so changes do not add up and a throw comes from the one
// key named in the trace. T appears in no parameter, so the caller has to name the payload type.
template <class T>
void expectRejected(const char* base, const std::vector<std::pair<std::string, ojson>>& changes) {
    for (const auto& [key, value] : changes) {
        SCOPED_TRACE(key + " = " + value.dump());
        ojson j = ojson::parse(base);
        if (value.is_discarded())
            j.erase(key);
        else
            j[key] = value;
        EXPECT_THROW(j.get<T>(), zavoro::core::json::DecodeError);
    }
}

// The discarded type marks a key to erase. It cannot be mixed up with null, which is a payload
// value of its own: {"position", kMissing} removes the key, {"position", nullptr} keeps it and
// sets it to null.
const ojson kMissing = ojson(ojson::value_t::discarded);

constexpr const char* kBlur =
    R"({"position": [0.5, 0.5], "size": [1, 1], "blurRadius": 20, "cornerRadius": 0})";
constexpr const char* kCameraOnly = R"({"enterDuration": 0.4, "exitDuration": 0.6, "blurRadius": 12})";
constexpr const char* kPosition = R"({"positionX": 0, "positionY": 0.5, "animationDuration": 0.5,
    "easing": "Smooth", "transitionType": "Scale"})";
constexpr const char* kZoom = R"({"targetScale": 0.8, "animationDuration": 5, "easing": "Spring"})";

} // namespace

TEST(RegionClipDataJson, ReadsAndWritesEachPayload) {
    const auto blur = ojson::parse(kBlur).get<BlurClipData>();
    EXPECT_EQ(blur, (BlurClipData{{0.5, 0.5}, {1, 1}, 20, 0}));
    EXPECT_EQ(keysOf(ojson(blur)),
              (std::vector<std::string>{"position", "size", "blurRadius", "cornerRadius"}));
    // nlohmann compares integers and floats by value, so this checks the array form and the two
    // numbers, not whether they are printed with a decimal point.
    EXPECT_EQ(ojson(blur)["size"], ojson::parse("[1.0, 1.0]"));

    const auto only = ojson::parse(kCameraOnly).get<CameraOnlyClipData>();
    EXPECT_EQ(only, (CameraOnlyClipData{0.4, 0.6, 12}));
    EXPECT_EQ(ojson(only).get<CameraOnlyClipData>(), only);

    const auto position = ojson::parse(kPosition).get<CameraPositionClipData>();
    EXPECT_EQ(position, (CameraPositionClipData{0, 0.5, 0.5, PositionEasing::smooth, TransitionType::scale}));
    EXPECT_EQ(keysOf(ojson(position)),
              (std::vector<std::string>{"positionX", "positionY", "animationDuration", "easing",
                                        "transitionType"}));
    EXPECT_EQ(ojson(position)["transitionType"], "Scale");

    const auto zoom = ojson::parse(kZoom).get<CameraZoomClipData>();
    EXPECT_EQ(zoom, (CameraZoomClipData{0.8, 5, ZoomEasing::spring}));
    EXPECT_EQ(ojson(zoom)["targetScale"], 0.8);
    EXPECT_EQ(ojson(zoom).get<CameraZoomClipData>(), zoom);
}

TEST(RegionClipDataJson, EveryEasingRoundTripsByRawValue) {
    for (auto e : allCameraPositionEasings)
        EXPECT_EQ(cameraPositionEasingFromRaw(rawValue(e)), e);
    for (auto e : allCameraZoomEasings)
        EXPECT_EQ(cameraZoomEasingFromRaw(rawValue(e)), e);
    EXPECT_EQ(rawValue(PositionEasing::easeInOut), "Ease In Out");
    EXPECT_EQ(rawValue(PositionEasing::snappy), "Snappy");
    EXPECT_EQ(ojson(PositionEasing::easeIn), "Ease In");
    EXPECT_EQ(ojson("Scale").get<TransitionType>(), TransitionType::scale);
    // The two easing enums have separate name lists: "Smooth" is read as a position easing but
    // must throw here.
    EXPECT_THROW(ojson("Smooth").get<ZoomEasing>(), zavoro::core::json::DecodeError);
}

TEST(RegionClipDataJson, RejectsBadPayloads) {
    // A point must be an array with both coordinates, so the object form and the one-element array
    // throw. Texts such as "1" are not converted to numbers.
    expectRejected<BlurClipData>(kBlur, {{"position", kMissing},
                                         {"position", nullptr},
                                         {"position", ojson::parse(R"({"x": 0.5, "y": 0.5})")},
                                         {"position", ojson::parse("[0.5]")},
                                         {"size", ojson::parse(R"(["1", 1])")},
                                         {"blurRadius", kMissing},
                                         {"cornerRadius", "0"}});
    expectRejected<CameraOnlyClipData>(
        kCameraOnly, {{"enterDuration", kMissing}, {"exitDuration", nullptr}, {"blurRadius", true}});
    // Names match by exact text, case and spaces included: only "Ease In Out" stands for
    // easeInOut, not the enumerator's own spelling.
    expectRejected<CameraPositionClipData>(kPosition, {{"transitionType", kMissing},
                                                       {"transitionType", "slide"},
                                                       {"easing", "ease in out"},
                                                       {"easing", "EaseInOut"},
                                                       {"easing", "easeInOut"},
                                                       {"positionX", "0"}});
    expectRejected<CameraZoomClipData>(kZoom, {{"easing", "Smooth"},
                                               {"easing", "Snappy"},
                                               {"easing", kMissing},
                                               {"targetScale", nullptr},
                                               {"animationDuration", kMissing}});
}

TEST(CameraPositionClipData, ForCameraPositionFollowsTheKeypad) {
    // Numbers 1 to 3 have y 1, 4 to 6 have y 0.5 and 7 to 9 have y 0, with x going 0, 0.5, 1
    // within a row; 6 is therefore {1, 0.5}. Numbers outside 1 to 9 take the place of 3.
    const std::pair<int, Point> cases[] = {
        {1, {0.0, 1.0}}, {2, {0.5, 1.0}}, {3, {1.0, 1.0}},  {4, {0.0, 0.5}},
        {5, {0.5, 0.5}}, {6, {1.0, 0.5}}, {7, {0.0, 0.0}},  {8, {0.5, 0.0}},
        {9, {1.0, 0.0}}, {0, {1.0, 1.0}}, {10, {1.0, 1.0}}, {-1, {1.0, 1.0}},
    };
    for (const auto& [number, place] : cases) {
        SCOPED_TRACE(number);
        const auto d = CameraPositionClipData::forCameraPosition(number);
        EXPECT_EQ((Point{d.positionX, d.positionY}), place);
        // The other fields do not depend on the number and are the same for the fallback.
        EXPECT_EQ(d.animationDuration, 0.5);
        EXPECT_EQ(d.easing, PositionEasing::easeInOut);
        EXPECT_EQ(d.transitionType, TransitionType::slide);
    }
}
