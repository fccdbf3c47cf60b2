/*
 * Checks how FaceBlurClipData is read from and written to JSON. The tracks are a map from track id
 * to keyframes in memory but one flat array in JSON, where each id is followed by its keyframe
 * list. Most tests take the payload from validFaceBlur, change one part of it and look at the
 * decoded value or expect a DecodeError.
 */
#include "timeline/FaceBlurClipData.h"

#include "core/JsonCoding.h"

#include <gtest/gtest.h>

using namespace zavoro::timeline;
using ojson = nlohmann::ordered_json;
using Mode = FaceBlurClipData::FaceBlurMode;
using Shape = FaceBlurClipData::FaceBlurShape;

namespace {

constexpr const char* kTrackA = "11111111-2222-4333-8444-555555555555";
constexpr const char* kTrackB = "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE";

// Returns a fresh payload on each call, so callers may change it freely. Bounds are nested as [[x,
// y], [width, height]], and the clip id is kTrackB in lower case.
ojson validFaceBlur() {
    return ojson::parse(std::string(R"({"blurRadius": 30, "mosaicSize": 16, "mode": "Mosaic", "shape": "Box",
        "sourceClipId": "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee", "originalVideoSize": [0, 0],
        "faces": [")") + kTrackA +
                        R"(", [{"time": 0.5, "bounds": [[0.25, 0.5], [0.5, 0.25]]}]]})");
}

} // namespace

TEST(FaceBlurClipDataJson, ReadsTracksAndOptionalKeys) {
    const auto d = validFaceBlur().get<FaceBlurClipData>();
    EXPECT_EQ(d.mode, Mode::mosaic);
    EXPECT_EQ(d.shape, Shape::box);
    // QUuid compares by value, so the lower-case id in the payload equals the upper-case constant.
    EXPECT_EQ(d.sourceClipId, QUuid(QString(kTrackB)));
    // A zero size must stay distinct from a missing one; treating [0, 0] as absent would fail
    // here.
    EXPECT_EQ(d.originalVideoSize, (Size{0, 0})); // present, zero
    ASSERT_EQ(d.faces.size(), 1u);
    const auto& keyframes = d.faces.at(QUuid(QString(kTrackA)));
    ASSERT_EQ(keyframes.size(), 1u);
    EXPECT_EQ(keyframes[0].time, 0.5);
    EXPECT_EQ(keyframes[0].bounds, (Rect{{0.25, 0.5}, {0.5, 0.25}}));
    EXPECT_EQ(ojson(d).get<FaceBlurClipData>(), d);
}

TEST(FaceBlurClipDataJson, WritesFacesAsAFlatArray) {
    FaceBlurClipData d;
    ojson j = d;
    EXPECT_EQ(j["faces"], ojson::array());
    // Unset optionals are left out altogether, not written as null, although null is accepted when
    // reading.
    EXPECT_FALSE(j.contains("sourceClipId"));
    EXPECT_FALSE(j.contains("originalVideoSize"));
    EXPECT_EQ(j.get<FaceBlurClipData>(), d);

    d.faces[QUuid(QString(kTrackA))] = {{1.0, {{0.1, 0.2}, {0.3, 0.4}}}};
    // A track without keyframes must survive the round trip, so it still takes two places in the
    // array.
    d.faces[QUuid(QString(kTrackB))] = {};
    j = d;
    ASSERT_EQ(j["faces"].size(), 4u);
    // Two tracks give four elements, ids at 0 and 2 and keyframe lists at 1 and 3. Which track
    // comes first is not checked.
    for (std::size_t i : {0u, 2u})
        EXPECT_TRUE(j["faces"][i].is_string());
    for (std::size_t i : {1u, 3u})
        EXPECT_TRUE(j["faces"][i].is_array());
    EXPECT_EQ(j.get<FaceBlurClipData>(), d);
}

// The array becomes [A, [one keyframe], A, []]. The second pair replaces the first instead of
// being merged with it, so one track with no keyframes remains.
TEST(FaceBlurClipDataJson, LaterDuplicateTrackReplacesEarlier) {
    ojson j = validFaceBlur();
    j["faces"].push_back(kTrackA);
    j["faces"].push_back(ojson::array());
    const auto d = j.get<FaceBlurClipData>();
    ASSERT_EQ(d.faces.size(), 1u);
    EXPECT_TRUE(d.faces.begin()->second.empty());
}

TEST(FaceBlurClipDataJson, RejectsBadPayloads) {
    // The optional keys may be absent, but a malformed value is still an error. For faces, the
    // entries cover an object in place of the flat array, an id with no list after it, an id that
    // is not a UUID, bounds as four flat numbers and a keyframe without a time.
    const std::vector<std::pair<std::string, ojson>> changes = {
        {"mosaicSize", nullptr},
        {"blurRadius", "30"},
        {"mode", "blur"},
        {"shape", "Square"},
        {"sourceClipId", "clip-1"},
        {"originalVideoSize", 0},
        {"faces", ojson::object({{kTrackA, ojson::array()}})},
        {"faces", ojson::array({kTrackA})},
        {"faces", ojson::array({"not-a-uuid", ojson::array()})},
        {"faces", ojson::array({kTrackA, ojson::parse(R"([{"time": 0, "bounds": [0, 0, 1, 1]}])")})},
        {"faces", ojson::array({kTrackA, ojson::parse(R"([{"bounds": [[0, 0], [1, 1]]}])")})},
    };
    for (const auto& [key, value] : changes) {
        SCOPED_TRACE(key + " = " + value.dump());
        ojson j = validFaceBlur();
        j[key] = value;
        EXPECT_THROW(j.get<FaceBlurClipData>(), zavoro::core::json::DecodeError);
    }
    // Only the required keys are listed; sourceClipId and originalVideoSize may be missing.
    for (const char* key : {"blurRadius", "mosaicSize", "mode", "shape", "faces"}) {
        SCOPED_TRACE(key);
        ojson j = validFaceBlur();
        j.erase(key);
        EXPECT_THROW(j.get<FaceBlurClipData>(), zavoro::core::json::DecodeError);
    }
}

TEST(FaceBlurClipDataJson, OptionalKeysMayBeNull) {
    ojson j = validFaceBlur();
    j["sourceClipId"] = nullptr;
    j.erase("originalVideoSize");
    const auto d = j.get<FaceBlurClipData>();
    EXPECT_FALSE(d.sourceClipId);
    EXPECT_FALSE(d.originalVideoSize);
}

TEST(FaceBlurClipDataJson, KeyframesAreReadInTimeOrder) {
    ojson j = validFaceBlur();
    // Index 1 is the keyframe list of the track named at index 0. The times arrive as 2, 0.5, 1.
    j["faces"][1] = ojson::parse(R"([{"time": 2, "bounds": [[0, 0], [0.1, 0.1]]},
        {"time": 0.5, "bounds": [[0.2, 0], [0.1, 0.1]]}, {"time": 1, "bounds": [[0.4, 0], [0.1, 0.1]]}])");
    const auto d = j.get<FaceBlurClipData>();
    const auto& k = d.faces.at(QUuid(QString(kTrackA)));
    ASSERT_EQ(k.size(), 3u);
    EXPECT_EQ(k[0].time, 0.5);
    // The bounds must move together with their time: x = 0.2 belongs to the keyframe stored
    // second.
    EXPECT_EQ(k[0].bounds.origin.x, 0.2);
    EXPECT_EQ(k[1].time, 1);
    EXPECT_EQ(k[2].time, 2);
}
