// The timeline's layout rules: widths, anchors, the view's seconds, paging, the marquee, rows,
// live trims and fades, the envelope, the ruler, zoom steps, timecodes and header drops.

#include "ui/timeline/TimelineGeometry.h"
#include "editor/EditorTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zavoro::ui {
namespace {

using zavoro::timeline::EditorClip;
using zavoro::timeline::EditorTimeline;
using zavoro::timeline::EditorTrack;
using zavoro::timeline::TrackType;

EditorClip clipAt(double start, double duration) {
    EditorClip c;
    c.startTime = start;
    c.duration = duration;
    return c;
}

EditorTrack track(TrackType type, std::vector<EditorClip> clips, bool locked = false) {
    EditorTrack t;
    t.type = type;
    t.clips = std::move(clips);
    t.isLocked = locked;
    return t;
}

// The width is duration × points per second + 50, but no less than the viewport or 500: 60 s at
// zoom 2 gives 60 × 200 + 50 = 12050, while 2.3 s at zoom 1 gives 280 and is raised to 500.
// Markers stand on the whole seconds up to the rounded-up end, so 2.3 s has four, 0 to 3.
TEST(TimelineGeometry, ContentWidthAnchorsAndFiller) {
    struct Case {
        double duration, zoom, viewport;
        double width;
        int markers;
    };
    const Case cases[] = {
        {0, 1, 800, 800, 1},     {0, 1, 300, 500, 1},     {2.3, 1, 400, 500, 4},
        {60, 2, 800, 12050, 61}, {60, 1, 1000, 6050, 61},
    };
    for (const Case& c : cases) {
        const double pps = timeline::pointsPerSecond(c.zoom);
        EXPECT_DOUBLE_EQ(timeline::timelineContentWidth(c.viewport, c.duration, pps), c.width);
        EXPECT_EQ(timeline::timeMarkerCount(c.duration), c.markers);
    }
    // A measured width is taken as it is; 0 means not measured and falls back to the second width
    // less 141, held at 0 when that is too narrow.
    EXPECT_DOUBLE_EQ(timeline::timelineViewportWidth(0, 941), 800);
    EXPECT_DOUBLE_EQ(timeline::timelineViewportWidth(0, 100), 0);
    EXPECT_DOUBLE_EQ(timeline::timelineViewportWidth(640, 941), 640);
}

TEST(TimelineGeometry, VisibleRangeAndTheRowsWindow) {
    // The offset is negative once the view has scrolled right: −250 starts at 2.5 s and ends at
    // (250 + 800) / 100. With a positive one the start is held at 0 and the end is (800 − 30) /
    // 100 = 7.7.
    EXPECT_EQ(timeline::visibleTimeRange(-250, 800, 100), (timeline::TimeRange{2.5, 10.5}));
    EXPECT_EQ(timeline::visibleTimeRange(30, 800, 100), (timeline::TimeRange{0, 7.7}));
    EXPECT_EQ(timeline::visibleTimeRange(-900, 0, 100), (timeline::TimeRange{9, 9})); // never inverted
    // The rows get one second more on each side, but none before 0.
    EXPECT_EQ(timeline::rowWindow({10, 20}), (timeline::TimeRange{9, 21}));
    EXPECT_EQ(timeline::rowWindow({0.4, 12}), (timeline::TimeRange{0, 13}));
    const timeline::TimeRange window = timeline::rowWindow({10, 20});
    EXPECT_TRUE(clipMeetsWindow(clipAt(20.5, 4.5), window));
    EXPECT_TRUE(clipMeetsWindow(clipAt(5, 4), window)); // ends exactly at 9
    EXPECT_FALSE(clipMeetsWindow(clipAt(21.5, 8.5), window));
    editing::GapInfo gap;
    gap.gapStart = 21;
    gap.gapDuration = 1;
    // A gap that starts exactly on the window's end still meets it, as does the clip that ends on
    // its start.
    EXPECT_TRUE(gapMeetsWindow(gap, window));
    gap.gapStart = 21.01;
    EXPECT_FALSE(gapMeetsWindow(gap, window));
}

// The playhead stands at time × points per second + offset, and at a width of 1000 the page turns
// from 980 on: 18.8 s with offset −900 is just there, and the marker is the whole second, 18. The
// 100-point viewport keeps a slightly smaller margin, turning at 82 but not at 81.
TEST(TimelineGeometry, PlaybackTurnsThePageFromTheScrollPosition) {
    struct Case {
        const char* what;
        double time;
        bool playing;
        double width, offset, zoom;
        double duration;
        std::optional<int> marker;
    };
    // The filler case: 2 s have three markers, 0 to 2, so the filler is index 3 and a playhead at
    // 8 s is held to it.
    const Case cases[] = {
        {"before the boundary", 9.79, true, 1000, 0, 1, 60, std::nullopt},
        {"at the boundary", 9.8, true, 1000, 0, 1, 60, 9},
        {"next page", 18.8, true, 1000, -900, 1, 60, 18},
        {"narrow viewport", 0.82, true, 100, 0, 1, 60, 0},
        {"narrow viewport, before", 0.81, true, 100, 0, 1, 60, std::nullopt},
        {"near the end", 58.8, true, 1000, -4900, 1, 60, 58},
        {"never past the filler", 8, true, 500, 0, 1, 2, 3},
        {"paused", 30, false, 1000, 0, 1, 60, std::nullopt},
        {"at 0", 0, true, 1000, 0, 1, 60, std::nullopt},
        {"not measured", 30, true, 0, 0, 1, 60, std::nullopt},
        {"a playhead left of the view", 1, true, 1000, -2000, 1, 60, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(timeline::pageTurnMarker(c.time, c.playing, c.width, c.offset,
                                           timeline::pointsPerSecond(c.zoom),
                                           timeline::timeMarkerCount(c.duration)),
                  c.marker);
    }
}

TEST(TimelineGeometry, MarqueeCoversShownRowsAndSkipsLockedTracks) {
    EditorTimeline doc;
    doc.tracks = {track(TrackType::video, {}), track(TrackType::audio, {}),
                  track(TrackType::text, {clipAt(2, 1), clipAt(5, 1)}),
                  track(TrackType::text, {clipAt(2, 1)}, true)};
    // Clips are told apart by their start times. At 100 points a second the clip at 2 s covers x
    // 200 to 300.
    const auto hits = [&](QRectF r) {
        std::vector<double> starts;
        for (const auto& c : timeline::marqueeHits(doc, r, 100))
            starts.push_back(c.startTime);
        return starts;
    };
    // The hidden audio track takes no row: the text clips are found between y 44 and 88.
    EXPECT_EQ(hits(QRectF(QPointF(299, 50), QPointF(600, 60))), (std::vector<double>{2, 5}));
    // In time a shared edge is no hit: the first clip ends at x 300, where this rectangle starts.
    // Between rows it is one, so a rectangle down to y 44 reaches the text row and one down to 43
    // does not.
    EXPECT_TRUE(hits(QRectF(QPointF(300, 50), QPointF(400, 60))).empty());                 // touching in time
    EXPECT_EQ(hits(QRectF(QPointF(250, 10), QPointF(350, 44))), (std::vector<double>{2})); // touching a row
    EXPECT_TRUE(hits(QRectF(QPointF(250, 10), QPointF(350, 43))).empty());
    // The locked row (y 88 … 132) gives nothing.
    EXPECT_TRUE(hits(QRectF(QPointF(250, 100), QPointF(350, 120))).empty());
    EXPECT_EQ(timeline::selectionRect({10, 50}, {5, 20}), QRectF(5, 20, 5, 30));
    // These are indices into the document's tracks, not row numbers: the second row shown is track
    // 2.
    EXPECT_EQ(timeline::shownTrackIndices(doc), (std::vector<std::size_t>{0, 2, 3}));
}

// Turns a vertical drag in points into whole rows: −70.4 / 44 = −1.6 gives −2. Halves go outward
// both ways, so dragging up and down behave alike.
TEST(TimelineGeometry, RowShiftRoundsHalvesAwayFromZero) {
    EXPECT_EQ(timeline::rowShift(0.49 * 44, 44), 0);
    EXPECT_EQ(timeline::rowShift(0.5 * 44, 44), 1);
    EXPECT_EQ(timeline::rowShift(-0.5 * 44, 44), -1);
    EXPECT_EQ(timeline::rowShift(-1.6 * 44, 44), -2);
}

TEST(TimelineGeometry, LiveTrimsFollowTheEditingLimits) {
    // In seconds: the left edge may move from −2 to 3.9, the right one from −3.9 to 1. Pointer
    // travel is cut to these and given back in points, so −500 becomes −200.
    const editing::TrimLimits limits{-2, 3.9, -3.9, 1};
    EXPECT_DOUBLE_EQ(timeline::liveLeftTrimOffset(-500, limits, 100), -200);
    EXPECT_DOUBLE_EQ(timeline::liveLeftTrimOffset(900, limits, 100), 390);
    EXPECT_DOUBLE_EQ(timeline::liveRightTrimOffset(500, limits, 100), 100);
    EXPECT_DOUBLE_EQ(timeline::liveRightTrimOffset(-900, limits, 100), -390);
    // No source bound: the right edge follows the pointer, and touching it shrinks nothing.
    const editing::TrimLimits open{-2, 3.9, -3.9, std::numeric_limits<double>::infinity()};
    EXPECT_DOUBLE_EQ(timeline::liveRightTrimOffset(100000, open, 100), 100000);
    EXPECT_DOUBLE_EQ(timeline::liveRightTrimOffset(0, open, 100), 0);
}

// The new length is the old one plus travel / points per second, kept between 0 and half the clip:
// 0.5 + 9 is held to 2 for a 4 s clip. The last argument marks a fade-out, whose travel counts the
// other way: 0.5 − 0.3 = 0.2.
TEST(TimelineGeometry, LiveFadesStayWithinHalfTheClip) {
    EXPECT_DOUBLE_EQ(timeline::liveFadeLength(50, 0.5, 4, 100, false), 1.0);
    EXPECT_DOUBLE_EQ(timeline::liveFadeLength(900, 0.5, 4, 100, false), 2.0);
    EXPECT_DOUBLE_EQ(timeline::liveFadeLength(-900, 0.5, 4, 100, false), 0.0);
    EXPECT_DOUBLE_EQ(timeline::liveFadeLength(-50, 0.5, 4, 100, true), 1.0); // left lengthens a fade-out
    EXPECT_DOUBLE_EQ(timeline::liveFadeLength(30, 0.5, 4, 100, true), 0.2);
}

// One second of a 4 s clip drawn 200 points wide is 50 points, so x 10 and 195 fall within the
// ramps and x 100 between them. A clip of no length gives an empty path.
TEST(TimelineGeometry, FadeEnvelope) {
    EXPECT_TRUE(timeline::fadeEnvelope(200, 36, 1, 1, 0).isEmpty());
    const QPainterPath in = timeline::fadeEnvelope(200, 36, 1, 0, 4);
    EXPECT_FALSE(in.contains(QPointF(10, 2))); // above the ramp
    EXPECT_TRUE(in.contains(QPointF(10, 34))); // under it
    EXPECT_TRUE(in.contains(QPointF(195, 2))); // flat to the right edge
    const QPainterPath both = timeline::fadeEnvelope(200, 36, 1, 1, 4);
    EXPECT_FALSE(both.contains(QPointF(195, 2)));
    EXPECT_TRUE(both.contains(QPointF(100, 2)));
}

// The names count in their exact case, and on a text track too; lower-case "silence" falls back to
// the track's colour.
TEST(TimelineGeometry, SilentPiecesAreTintedBrown) {
    EditorClip c = clipAt(0, 1);
    c.name = "Silence";
    EXPECT_EQ(timeline::clipTint(c, TrackType::audio), *zavoro::timeline::colorFromHex("#5a4a3a"));
    c.name = "Silent Audio";
    EXPECT_EQ(timeline::clipTint(c, TrackType::text), *zavoro::timeline::colorFromHex("#5a4a3a"));
    c.name = "silence";
    EXPECT_EQ(timeline::clipTint(c, TrackType::audio), zavoro::timeline::trackColor(TrackType::audio));
    // The name is still the lower-case one here, so the flag alone brings the tint.
    zavoro::timeline::AudioClipData audio;
    audio.isCutSilenceSegment = true;
    c.clipData = zavoro::timeline::ClipData::audio(audio);
    EXPECT_EQ(timeline::clipTint(c, TrackType::audio), *zavoro::timeline::colorFromHex("#5a4a3a"));
}

TEST(TimeRuler, TicksLabelsAndIntervals) {
    // Labels thin out as the zoom drops: every second from zoom 1, every 5 s from 0.5, every 10 s
    // below that.
    EXPECT_EQ(timeline::rulerMajorInterval(0.4), 10);
    EXPECT_EQ(timeline::rulerMajorInterval(0.5), 5);
    EXPECT_EQ(timeline::rulerMajorInterval(0.99), 5);
    EXPECT_EQ(timeline::rulerMajorInterval(1.0), 1);

    // The 10 s duration ends the ruler before the 14 s the viewport could show: labels run one
    // second past it, to 11, and ticks one further, to 12. Scrolled to 3.5 s, the span starts at 3
    // and the ticks one second earlier.
    timeline::RulerSpan span = timeline::rulerSpan(0, 1400, 100, 10);
    EXPECT_EQ(rulerTickSeconds(span).front(), 0);
    EXPECT_EQ(rulerTickSeconds(span).back(), 12);
    EXPECT_EQ(rulerLabelSeconds(span, 1).size(), 12u); // 0:00 … 0:11
    span = timeline::rulerSpan(0, 1400, 100, 0);
    EXPECT_EQ(span.endSecond, 1);
    EXPECT_EQ(rulerTickSeconds(span), (std::vector<int>{0, 1, 2}));
    span = timeline::rulerSpan(-350, 800, 100, 60);
    EXPECT_EQ(span.startSecond, 3);
    EXPECT_EQ(rulerTickSeconds(span).front(), 2);
    // Labels step from the span's first second, not from multiples of the interval.
    EXPECT_EQ(timeline::rulerLabelSeconds({3, 15}, 5), (std::vector<int>{3, 8, 13}));

    const std::pair<int, const char*> labels[] = {
        {3725, "1:02:05"}, {65, "1:05"}, {5, "0:05"}, {600, "10:00"}};
    for (const auto& [second, text] : labels)
        EXPECT_EQ(timeline::rulerLabel(second), QString::fromLatin1(text));
}

TEST(TimelineToolbarRules, ZoomStepsAndTimecode) {
    // Steps are 0.25, held between 0.25 and 4. The slider counts in hundredths, so 137 is 1.37 and
    // steps to 1.62 or 1.12.
    EXPECT_DOUBLE_EQ(timeline::zoomedOut(0.4), 0.25);
    EXPECT_DOUBLE_EQ(timeline::zoomedOut(0.25), 0.25);
    EXPECT_DOUBLE_EQ(timeline::zoomedIn(3.9), 4.0);
    EXPECT_DOUBLE_EQ(timeline::zoomedIn(4.0), 4.0);
    EXPECT_DOUBLE_EQ(timeline::zoomedIn(timeline::zoomFromSliderValue(137)), 1.62);
    EXPECT_DOUBLE_EQ(timeline::zoomedOut(timeline::zoomFromSliderValue(137)), 1.12);
    EXPECT_EQ(timeline::zoomSliderValue(0.25), 25);
    EXPECT_EQ(timeline::zoomSliderValue(4.0), 400);
    // Minutes, seconds and frames at 30 a second: half a second is 15 frames. There is no hours
    // field, so 6000 s shows 100 minutes.
    EXPECT_EQ(zavoro::editor::formatTimecode(75.5), "01:15:15");
    EXPECT_EQ(zavoro::editor::formatTimecode(6000), "100:00:00");
    EXPECT_EQ(zavoro::editor::formatTimecode(0), "00:00:00");
}

// A narrow strip folds its groups from the right into the menu, the menu button taking room of
// its own once anything folds; the transport and the read-out always stay.
TEST(TimelineToolbarRules, ANarrowStripFoldsItsGroupsFromTheRight) {
    // Listed in the order they fold. Showing all takes 300 + 368 = 668 with no menu button;
    // without the zoom it takes 300 + 179 + 44 = 523, so at 522 the snap folds as well.
    const std::vector<double> groups{189, 45, 78, 56}; // zoom, snap, tools, undo and redo
    constexpr double fixed = 300, more = 44;
    struct Case {
        double available;
        int folded;
    };
    const Case cases[] = {
        {1000, 0},
        {668, 0},   // everything, exactly
        {667.5, 1}, // the zoom goes, the menu button comes
        {300 + 45 + 78 + 56 + 44, 1},
        {300 + 45 + 78 + 56 + 43, 2},
        {300 + 56 + 44, 3},
        {300 + 44, 4},
        {100, 4}, // narrower than what always shows: everything folded
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeline::foldedToolbarGroups(c.available, fixed, groups, more), c.folded) << c.available;
    EXPECT_EQ(timeline::foldedToolbarGroups(10, 300, {}, more), 0);
}

TEST(TrackHeaderDrops, OnlyTheIdOfATrackOfThisTimelineCounts) {
    EditorTimeline doc;
    doc.tracks = {track(TrackType::video, {}), track(TrackType::text, {})};
    const QUuid id = doc.tracks[1].id;
    const QString text = timeline::trackDragText(id);
    // The dragged text is the UUID in upper case without braces. Reading it back takes either
    // case, but the id must belong to a track of the given document, so a fresh UUID is refused.
    EXPECT_EQ(text.size(), 36);
    EXPECT_EQ(text, text.toUpper());
    EXPECT_EQ(timeline::droppedTrackId(text, doc), id);
    EXPECT_EQ(timeline::droppedTrackId(text.toLower(), doc), id);
    EXPECT_FALSE(timeline::droppedTrackId(QStringLiteral("hello"), doc));
    EXPECT_FALSE(timeline::droppedTrackId(QString(), doc));
    EXPECT_FALSE(timeline::droppedTrackId(timeline::trackDragText(QUuid::createUuid()), doc));
    EXPECT_FALSE(timeline::droppedTrackId(id.toString(), doc)); // braces: not the dragged form
}

} // namespace
} // namespace zavoro::ui
