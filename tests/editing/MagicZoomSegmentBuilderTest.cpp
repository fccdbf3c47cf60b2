/*
 * Checks how clicks and cursor moves are turned into zoom segments with keyframes. build passes
 * hand-made events, moves and a duration to MagicZoomSegmentBuilder, and the tests compare the
 * times, scales and centres that come back. Near clicks form a cluster; a segment leads in before
 * its click, holds until the cursor leaves or the hold runs out, and zooms out again. Segments
 * close in time and place are merged.
 */
#include "editing/MagicZoomSegmentBuilder.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editing;
using timeline::EditorZoomEvent;
using timeline::MagicZoomSegment;

namespace {

using Type = EditorZoomEvent::EventType;

EditorZoomEvent event(double t, double x, double y, Type type = Type::click) {
    EditorZoomEvent e;
    e.timestamp = t;
    e.targetPoint = {x, y};
    e.eventType = type;
    return e;
}

timeline::CursorRecordingMove move(double seconds, double x, double y) {
    timeline::CursorRecordingMove m;
    // Moves carry milliseconds, while events and segments use seconds.
    m.time_ms = seconds * 1000;
    m.x = x;
    m.y = y;
    return m;
}

std::vector<MagicZoomSegment> build(std::vector<EditorZoomEvent> events,
                                    std::vector<timeline::CursorRecordingMove> moves, double duration) {
    return MagicZoomSegmentBuilder().buildSegments(events, moves, duration);
}

std::vector<double> starts(const std::vector<MagicZoomSegment>& s) {
    std::vector<double> out;
    for (const auto& x : s)
        out.push_back(x.startTime);
    return out;
}

} // namespace

// A segment starts 0.35 s before its first click, but not below 0, and ends with a 1 s zoom-out: a
// click at 2 gives 1.65 and 2 + 8 + 1 = 11. A cursor that leaves at 4.0 ends the hold there,
// giving 5.0; one that leaves at 2.5 still gets 0.8 s of hold, giving 2.8 + 1 = 3.8.
TEST(MagicZoomSegments, ClustersLeadInHoldAndGaps) {
    struct Case {
        const char* what;
        std::vector<EditorZoomEvent> events;
        std::vector<timeline::CursorRecordingMove> moves;
        double duration;
        // A following segment cuts the one before it 0.1 s ahead of its own start. With clicks at
        // 5 and 7.5 the first runs from 4.65 to 7.15 - 0.1 = 7.05, or 2.4 s, and is kept; with 7.4
        // it would be 2.3 s and is dropped.
        std::vector<double> starts, ends;
    } cases[] = {
        {"no click", {}, {}, 30, {}, {}},
        {"scroll, drag and manual events alone",
         {event(2, .5, .5, Type::scroll), event(3, .5, .5, Type::drag), event(4, .5, .5, Type::manual)},
         {},
         30,
         {},
         {}},
        // no moves: the hold runs 8 s past the click
        {"one click", {event(2, .3, .3)}, {}, 30, {1.65}, {11.0}},
        {"a click at 0.2 s starts at 0", {event(0.2, .3, .3)}, {}, 30, {0.0}, {9.2}},
        {"1.19 s apart, near: one cluster", {event(2, .3, .3), event(3.19, .35, .3)}, {}, 30, {1.65}, {11.0}},
        // 1.2 s apart the first cluster has no room; only the second gives a segment
        {"1.2 s apart: two clusters", {event(2, .3, .3), event(3.2, .35, .3)}, {}, 30, {2.85}, {12.2}},
        {"0.12 apart: two clusters", {event(2, .3, .3), event(3.0, .42, .3)}, {}, 30, {2.65}, {12.0}},
        {"successor 2.4 s later: no room", {event(5, .1, .1), event(7.4, .9, .9)}, {}, 30, {7.05}, {16.4}},
        {"successor 2.5 s later: a segment",
         {event(5, .1, .1), event(7.5, .9, .9)},
         {},
         30,
         {4.65, 7.15},
         {7.05, 16.5}},
        // the cursor leaves the clicked area 2 s after the zoom-in, or within the minimum hold
        {"cursor leaves after 2 s",
         {event(2, .3, .3)},
         {move(2.0, .3, .3), move(4.0, .6, .6)},
         30,
         {1.65},
         {5.0}},
        {"cursor leaves at once", {event(2, .3, .3)}, {move(2.5, .6, .6)}, 30, {1.65}, {3.8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto s = build(c.events, c.moves, c.duration);
        EXPECT_EQ(starts(s).size(), c.starts.size());
        // A wrong count is reported above without stopping, so the loop is limited to the shorter
        // list and can't read past the end.
        for (std::size_t i = 0; i < std::min(s.size(), c.starts.size()); ++i) {
            EXPECT_NEAR(s[i].startTime, c.starts[i], 1e-9);
            EXPECT_NEAR(s[i].endTime, c.ends[i], 1e-9);
        }
        for (const auto& seg : s) {
            ASSERT_FALSE(seg.keyframes.empty());
            EXPECT_EQ(seg.keyframes.front().scale, 1.0);
            EXPECT_EQ(seg.keyframes.back().scale, 1.0);
            EXPECT_EQ(seg.keyframes.back().center, (timeline::Point{0.5, 0.5}));
            EXPECT_EQ(seg.effect, timeline::MagicZoomEffect::smooth);
        }
    }
}

TEST(MagicZoomSegments, KeyframesOfOneClick) {
    const auto s = build({event(2, .3, .4)}, {}, 30);
    ASSERT_EQ(s.size(), 1u);
    // Each entry is time, centre x and scale. The scale dips just under 1 before it reaches 1.9 at
    // the click, holds to 10.0, and dips again before the end. At 10.3 the way back is half done:
    // x from .3 to .5 gives .4, scale from 1.9 to 1 gives 1.45.
    std::vector<std::tuple<double, double, double>> expected{
        {1.65, .3, 1.0},  {1.93, .3, 0.965},  {2.0, .3, 1.9},    {10.0, .3, 1.9},
        {10.3, .4, 1.45}, {10.7, .47, 1.135}, {10.9, .5, 0.985}, {11.0, .5, 1.0}};
    ASSERT_EQ(s[0].keyframes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(s[0].keyframes[i].time, std::get<0>(expected[i]), 1e-9);
        EXPECT_NEAR(s[0].keyframes[i].center.x, std::get<1>(expected[i]), 1e-9);
        EXPECT_NEAR(s[0].keyframes[i].scale, std::get<2>(expected[i]), 1e-9);
    }
}

TEST(MagicZoomSegments, NearbySegmentsMerge) {
    // A cursor that leaves at once makes the first segment end 1.8 s after its click; the
    // second click's segment starts 0.35 s before it.
    const auto far = std::vector{move(2.0, .95, .95)};
    struct Case {
        const char* what;
        double gap;      // between the two segments
        double distance; // of their focus points
        std::size_t segments;
    } cases[] = {
        {"0.5 s apart, 0.2 apart: merged", 0.5, 0.2, 1},
        {"2 s apart, 0.2 apart: kept apart", 2.0, 0.2, 2},
        {"2 s apart, 0.05 apart: merged", 2.0, 0.05, 1},
        {"8 s apart, 0.05 apart: never", 8.0, 0.05, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first segment ends at 2.0 + 1.8 = 3.8; with a gap of 0.5 the second starts at 4.3,
        // so its click falls at 4.65.
        const double second = 2.0 + 1.8 + c.gap + 0.35;
        const auto s = build({event(2, .3, .5), event(second, .3 + c.distance, .5)}, far, 40);
        ASSERT_EQ(s.size(), c.segments);
        EXPECT_NEAR(s[0].startTime, 1.65, 1e-9);
        if (c.segments == 1) {
            EXPECT_GT(s[0].endTime, second);
            double peak = 0;
            for (const auto& k : s[0].keyframes)
                peak = std::max(peak, k.scale);
            // Merging joins the two zooms without adding their scales, so the peak is that of a
            // single click.
            EXPECT_NEAR(peak, 1.9, 1e-9);
            EXPECT_EQ(s[0].keyframes.back().center, (timeline::Point{0.5, 0.5}));
        }
    }
}
