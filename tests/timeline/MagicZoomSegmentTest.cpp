/*
 * Checks how a MagicZoomSegment turns its keyframes into a zoom state at a given time, and how
 * segments are stored as JSON. Keyframes are first clamped to the segment's range, sorted and
 * merged; zoomState then holds, ramps or blends between them with the easing curves and the
 * sideways arc of the effect. The table test covers this path as a whole, and the tests after it
 * check preparation, easing and arc on their own. The remaining tests cover lenient effect names
 * and the otherwise strict JSON reading.
 */
#include "timeline/MagicZoomSegment.h"

#include "core/JsonCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

using namespace zavoro::timeline;
using ojson = nlohmann::ordered_json;

namespace {

// Stores the keyframes exactly as passed, so tests can supply unsorted or out-of-range times.
MagicZoomSegment segment(double start, double end, std::vector<ZoomKeyframe> keyframes,
                         MagicZoomEffect effect = MagicZoomEffect::smooth) {
    MagicZoomSegment s;
    s.startTime = start;
    s.endTime = end;
    s.keyframes = std::move(keyframes);
    s.effect = effect;
    return s;
}

// A zoom-in ramp to a peak at (0.8, 0.3), a hold, and a zoom-out ramp towards (0.5, 0.5).
MagicZoomSegment rampSegment(double firstKeyframe = 10.0) {
    // Only the first keyframe's time can be moved. With 10.2 the segment still starts at 10.0,
    // which leaves a gap before the first keyframe.
    return segment(10.0, 14.0,
                   {{firstKeyframe, {0.4, 0.6}, 1.0},
                    {10.5, {0.8, 0.3}, 2.0},
                    {13.5, {0.8, 0.3}, 2.0},
                    {14.0, {0.5, 0.5}, 1.0}});
}

struct StateCase {
    const char* name;
    MagicZoomSegment segment;
    double t;
    // Empty means that zoomState must return no state for this time.
    std::optional<MagicZoomState> expected;
};

// Each ordered comparison with NaN is false, so a plain "before start or after end" test would let
// it through; the table demands no state for it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(MagicZoomSegmentZoomState, Table) {
    // With ramps, the path does not begin or end at the stored outer centres. Each end is 80% of
    // the point (0.93, 0.105) and 20% of the outer keyframe's centre: the approach is (0.824,
    // 0.204), not (0.4, 0.6), and the departure is (0.844, 0.184), not (0.5, 0.5).
    const Point approach{0.8 * 0.93 + 0.2 * 0.4, 0.8 * 0.105 + 0.2 * 0.6};
    const Point departure{0.8 * 0.93 + 0.2 * 0.5, 0.8 * 0.105 + 0.2 * 0.5};
    // Values of the zoom-out curves at half way, written out from their formulas: about 0.7109 for
    // silky and 0.6647 for cinematic. Both are past 0.5, so these moves cover more than half their
    // way in the first half of the time.
    const double silkyOutA = 0.45 * (1.0 - std::pow(0.5, 5)) + 0.55 * 0.5;
    const double cinematicOutA = 0.55 * 0.5 + 0.45 * std::sqrt(0.75);
    // Some expected values worked through. Out of order: times 3 and -1 are clamped to 2 and 0 and
    // sorted, so 1.0 is half way; the gentle curve gives 0.875, hence x = 0.2 + 0.875 * 0.4 = 0.55
    // and scale 1.4375. Cinematic zoom-in: the centre has gone 0.5 of the way plus an arc of 0.06,
    // while the scale has gone 0.35 * 0.875 + 0.65 * 0.5 = 0.63125. Equal scales count as zooming
    // out, so the arc turns negative. Silky zoom-out: the scale is about 2 - 0.7223 = 1.2777.
    const std::vector<StateCase> cases = {
        {"before start", rampSegment(), 9.999, std::nullopt},
        {"after end", rampSegment(), 14.001, std::nullopt},
        {"not a number", rampSegment(), kNaN, std::nullopt},
        {"reversed range", segment(2.0, 1.0, {{1.5, {0.5, 0.5}, 2.0}}), 1.5, std::nullopt},
        {"no keyframes", segment(0.0, 1.0, {}), 0.5, std::nullopt},
        {"ramp start is the approach point", rampSegment(), 10.0, MagicZoomState{approach, 1.0}},
        {"ramp reaches the peak", rampSegment(), 10.5, MagicZoomState{{0.8, 0.3}, 2.0}},
        {"hold between peaks", rampSegment(), 12.0, MagicZoomState{{0.8, 0.3}, 2.0}},
        {"ramp end is the departure point", rampSegment(), 14.0, MagicZoomState{departure, 1.0}},
        {"before a late first keyframe with ramps", rampSegment(10.2), 10.1, MagicZoomState{approach, 1.0}},
        {"before a late first keyframe without ramps",
         segment(0.0, 4.0, {{1.0, {0.2, 0.7}, 0.8}, {2.0, {0.6, 0.4}, 0.9}}), 0.5,
         MagicZoomState{{0.2, 0.7}, 0.8}},
        {"one keyframe, its own time elsewhere", segment(0.0, 2.0, {{5.0, {0.3, 0.3}, 1.7}}), 0.0,
         MagicZoomState{{0.3, 0.3}, 1.7}},
        {"one keyframe at the end of the range", segment(0.0, 2.0, {{5.0, {0.3, 0.3}, 1.7}}), 2.0,
         MagicZoomState{{0.3, 0.3}, 1.7}},
        {"out of order and outside the range",
         segment(0.0, 2.0, {{3.0, {0.6, 0.4}, 1.5}, {-1.0, {0.2, 0.4}, 1.0}}, MagicZoomEffect::gentle), 1.0,
         MagicZoomState{{0.2 + 0.875 * 0.4, 0.4}, 1.0 + 0.5 * 0.875}},
        {"close keyframes merge into the later",
         segment(0.0, 2.0, {{0.0, {0.5, 0.5}, 1.0}, {1.0, {0.2, 0.2}, 1.5}, {1.00005, {0.7, 0.7}, 1.8}}), 1.5,
         MagicZoomState{{0.7, 0.7}, 1.8}},
        {"peak on the last keyframe is pairwise, cinematic zoom-in at half way",
         segment(0.0, 1.0, {{0.0, {0.2, 0.5}, 1.0}, {1.0, {0.6, 0.5}, 2.0}}, MagicZoomEffect::cinematic), 0.5,
         MagicZoomState{{0.4, 0.5 + 0.06}, 1.0 + 0.63125}},
        {"equal scales move with the zoom-out curve and bow the other way",
         segment(0.0, 1.0, {{0.0, {0.2, 0.5}, 2.0}, {1.0, {0.6, 0.5}, 2.0}}, MagicZoomEffect::cinematic), 0.5,
         MagicZoomState{{0.2 + 0.4 * cinematicOutA, 0.5 - 0.046 * std::sin(std::numbers::pi * cinematicOutA)},
                        2.0}},
        {"silky zoom-out mixes its second scale curve",
         segment(0.0, 1.0, {{0.0, {0.5, 0.5}, 2.0}, {1.0, {0.5, 0.5}, 1.0}}, MagicZoomEffect::silky), 0.5,
         MagicZoomState{{0.5, 0.5}, 2.0 - (0.25 * (0.3 * 0.5 + 0.7 * std::sqrt(0.75)) + 0.75 * silkyOutA)}},
        {"an infinite peak scale gives no ramps",
         segment(0.0, 2.0,
                 {{0.0, {0.2, 0.2}, 1.0},
                  {1.0, {0.5, 0.5}, std::numeric_limits<double>::infinity()},
                  {2.0, {0.8, 0.8}, 1.0}}),
         0.0, MagicZoomState{{0.2, 0.2}, 1.0}},
        {"no scale above 1 means no ramps",
         segment(0.0, 3.0, {{0.0, {0.1, 0.1}, 1.0}, {1.0, {0.9, 0.9}, 1.0}, {3.0, {0.1, 0.1}, 1.0}},
                 MagicZoomEffect::precise),
         1.0, MagicZoomState{{0.9, 0.9}, 1.0}},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = c.segment.zoomState(c.t);
        // Stops the test if only one side has a state, so the expected value can be dereferenced
        // below.
        ASSERT_EQ(state.has_value(), c.expected.has_value());
        if (!state) continue;
        // The expected values are computed with their own order of operations, so they may differ
        // from the result in the last bits.
        EXPECT_NEAR(state->center.x, c.expected->center.x, 1e-9);
        EXPECT_NEAR(state->center.y, c.expected->center.y, 1e-9);
        EXPECT_NEAR(state->scale, c.expected->scale, 1e-9);
        EXPECT_EQ(state->weight, 1.0);
    }
}

TEST(MagicZoomSegmentZoomState, PreparedKeyframesClampSortAndMerge) {
    // Clamped to 1..3 and sorted, the times are 1, 2, 2.00005, 3, 3. The middle pair lies close
    // enough to merge and the later one stays, which leaves three keyframes. The equal times at
    // the end need a sort that keeps stored order, or the wrong one could win.
    const auto s = segment(1.0, 3.0,
                           {{2.0, {0.1, 0.1}, 1.1},
                            {0.0, {0.2, 0.2}, 1.2},
                            {2.00005, {0.3, 0.3}, 1.3},
                            {9.0, {0.4, 0.4}, 1.4},
                            {3.0, {0.5, 0.5}, 1.5}});
    const auto k = s.preparedKeyframes();
    ASSERT_EQ(k.size(), 3u);
    EXPECT_EQ(k[0], (ZoomKeyframe{1.0, {0.2, 0.2}, 1.2}));
    EXPECT_EQ(k[1], (ZoomKeyframe{2.00005, {0.3, 0.3}, 1.3}));
    // Both end on 3.0; the one stored later wins.
    EXPECT_EQ(k[2], (ZoomKeyframe{3.0, {0.5, 0.5}, 1.5}));
}

TEST(MagicZoomEasing, EveryEffectStartsAtZeroAndEndsAtOne) {
    for (MagicZoomEffect effect : allMagicZoomEffects) {
        for (bool zoomingIn : {true, false}) {
            SCOPED_TRACE(std::string(rawValue(effect)) + (zoomingIn ? " in" : " out"));
            // Progress outside 0..1 is clamped: -0.5 behaves as 0 and 1.5 as 1.
            for (auto [p, expected] : {std::pair{0.0, 0.0}, {-0.5, 0.0}, {1.0, 1.0}, {1.5, 1.0}}) {
                const auto e = magicZoomEasing(effect, zoomingIn, p);
                EXPECT_NEAR(e.a, expected, 1e-12);
                // The blend must meet the end values too; otherwise the scale would jump on
                // reaching a keyframe.
                EXPECT_NEAR(e.c * e.b + (1.0 - e.c) * e.a, expected, 1e-12);
            }
        }
    }
    // These three give the blend 0.63125 that the cinematic zoom-in case in the table expects.
    const auto cinematic = magicZoomEasing(MagicZoomEffect::cinematic, true, 0.5);
    EXPECT_DOUBLE_EQ(cinematic.a, 0.5);
    EXPECT_DOUBLE_EQ(cinematic.b, 0.875);
    EXPECT_DOUBLE_EQ(cinematic.c, 0.35);
}

TEST(MagicZoomEasing, ArcOnlyForBowingEffectsAndRealMoves) {
    const Point from{0.2, 0.5}, to{0.6, 0.5};
    EXPECT_EQ(magicZoomArcOffset(MagicZoomEffect::smooth, true, from, to, 0.5), (Point{0.0, 0.0}));
    // A move of only 0.00005 counts as standing still and gets no arc, even for an effect that
    // bows.
    EXPECT_EQ(magicZoomArcOffset(MagicZoomEffect::cinematic, true, from, {0.20005, 0.5}, 0.5),
              (Point{0.0, 0.0}));
    EXPECT_NEAR(magicZoomArcOffset(MagicZoomEffect::silky, true, from, to, 0.5).y, 0.02, 1e-12);
    // The sign turns with the zoom direction: positive y when zooming in, negative when zooming
    // out.
    EXPECT_NEAR(magicZoomArcOffset(MagicZoomEffect::lightSpeed, false, from, to, 0.5).y, -0.01, 1e-12);
    // The arc has to vanish at the end of the move so that the centre lands on the keyframe. The
    // tolerance allows for the sine of pi not being exactly zero in floating point.
    EXPECT_NEAR(magicZoomArcOffset(MagicZoomEffect::cinematic, true, from, to, 1.0).y, 0.0, 1e-12);
}

TEST(MagicZoomEffectReading, LenientNames) {
    // Unknown, empty or absent names give smooth instead of an error. Matching is case-sensitive,
    // which the "cinematic" entry shows: in lower case it is unknown and reads as smooth, so
    // "smooth" itself proves little.
    const std::vector<std::pair<std::optional<std::string_view>, MagicZoomEffect>> cases = {
        {std::nullopt, MagicZoomEffect::smooth},
        {"Speed Ramp", MagicZoomEffect::speedRamp},
        {"Light Speed", MagicZoomEffect::lightSpeed},
        {"Precise", MagicZoomEffect::precise},
        {"Cinema", MagicZoomEffect::cinematic},
        {"Hyper", MagicZoomEffect::lightSpeed},
        {"Warp", MagicZoomEffect::lightSpeed},
        {"Glide", MagicZoomEffect::silky},
        {"Spotlight", MagicZoomEffect::silky},
        {"Elastic", MagicZoomEffect::silky},
        {"Focus", MagicZoomEffect::silky},
        {"Snap", MagicZoomEffect::smooth},
        {"Punch", MagicZoomEffect::smooth},
        {"smooth", MagicZoomEffect::smooth},
        {"cinematic", MagicZoomEffect::smooth},
        {"", MagicZoomEffect::smooth},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text ? std::string(*text) : "absent");
        EXPECT_EQ(parseMagicZoomEffect(text), expected);
    }
    for (MagicZoomEffect effect : allMagicZoomEffects)
        EXPECT_EQ(parseMagicZoomEffect(rawValue(effect)), effect);
}

TEST(MagicZoomSegmentJson, RoundTripInFieldOrder) {
    MagicZoomSegment s =
        segment(1.25, 4.5, {{2.0, {0.25, 0.75}, 1.8}, {1.5, {0.5, 0.5}, 1.0}}, MagicZoomEffect::speedRamp);
    ojson j = s;
    const std::vector<std::string> keys = {"id", "startTime", "endTime", "keyframes", "effect"};
    std::vector<std::string> written;
    for (const auto& [key, value] : j.items())
        written.push_back(key);
    EXPECT_EQ(written, keys);
    EXPECT_EQ(j["id"], zavoro::core::json::uuidText(s.id));
    EXPECT_EQ(j["effect"], "Speed Ramp");
    EXPECT_EQ(j["keyframes"][0].dump(), R"({"time":2.0,"center":[0.25,0.75],"scale":1.8})");

    EXPECT_EQ(j.get<MagicZoomSegment>(), s);
    // The same segment twice has the same id twice, and the list must keep both entries.
    const auto list = segmentsFromJson(ojson::parse(segmentsToJson({s, s}).dump()));
    EXPECT_EQ(list, (std::vector{s, s}));
}

TEST(MagicZoomSegmentJson, ReadsLowerCaseIdsAndOldEffectNames) {
    // The effect goes through the lenient names, the unknown "extra" key is ignored and whole
    // numbers are accepted for times and scale.
    const auto j = ojson::parse(R"({"id":"6f1c1e0a-3b0d-4a53-9a55-1d9d7c0e2b11","startTime":0,"endTime":2,
        "keyframes":[{"time":1,"center":[0.5,0.5],"scale":2}],"effect":"Cinema","extra":true})");
    const auto s = j.get<MagicZoomSegment>();
    // The text form is upper case whatever case was read.
    EXPECT_EQ(zavoro::core::json::uuidText(s.id), "6F1C1E0A-3B0D-4A53-9A55-1D9D7C0E2B11");
    EXPECT_EQ(s.effect, MagicZoomEffect::cinematic);
    EXPECT_EQ(s.keyframes.at(0).scale, 2.0);
}

TEST(MagicZoomSegmentJson, RejectsBrokenSegments) {
    const ojson good = ojson::parse(R"({"id":"6F1C1E0A-3B0D-4A53-9A55-1D9D7C0E2B11","startTime":0,"endTime":2,
        "keyframes":[{"time":1,"center":[0.5,0.5],"scale":2}],"effect":"Smooth"})");
    // Leniency covers only the spelling of the effect. A missing, null or numeric effect is an
    // error, even though parseMagicZoomEffect maps an absent name to smooth.
    const std::vector<std::pair<const char*, std::function<void(ojson&)>>> breakages = {
        {"effect null", [](ojson& j) { j["effect"] = nullptr; }},
        {"effect a number", [](ojson& j) { j["effect"] = 3; }},
        {"missing effect", [](ojson& j) { j.erase("effect"); }},
        {"missing id", [](ojson& j) { j.erase("id"); }},
        {"malformed id", [](ojson& j) { j["id"] = "not-a-uuid"; }},
        {"start time as text", [](ojson& j) { j["startTime"] = "0"; }},
        {"keyframes not an array", [](ojson& j) { j["keyframes"] = ojson::object(); }},
        {"keyframe without scale", [](ojson& j) { j["keyframes"][0].erase("scale"); }},
        {"centre with one number", [](ojson& j) { j["keyframes"][0]["center"] = {0.1}; }},
        {"centre as an object",
         [](ojson& j) {
             // nlohmann turns a braced list of pairs that start with a string into an object, so
             // this stores x and y as keys where an array is needed.
             j["keyframes"][0]["center"] = {{"x", 0.1}, {"y", 0.2}};
         }},
    };
    for (const auto& [name, breakIt] : breakages) {
        SCOPED_TRACE(name);
        ojson j = good;
        breakIt(j);
        EXPECT_THROW(j.get<MagicZoomSegment>(), zavoro::core::json::DecodeError);
    }
    // The undamaged JSON must decode, or the failures above would say nothing about the breakages.
    EXPECT_NO_THROW(good.get<MagicZoomSegment>());
    // A single segment is an object, and the list reader accepts only an array.
    EXPECT_THROW(segmentsFromJson(good), zavoro::core::json::DecodeError);
}
