/*
 * Tests how zoom triggers, zoom segments and the clips of the zoom track are derived from one
 * another and kept in step. The first tests feed hand-made clicks and segments straight to the
 * static conversions and joins. The next group edits a live view model through its zoom commands,
 * then compares segments, triggers, track, selection and undo depth, because one command can touch
 * several of them. The last group goes through a project on disk: it prepares zooms.json, opens
 * the project so that loading resolves the data, then reads the file back. There the order
 * matters, since what lies on disk before opening decides whether segments are generated or taken
 * as stored.
 */
#include "EditorFixtures.h"

#include "core/Files.h"
#include "core/UserDefaults.h"
#include "editor/EditorZoomRegeneration.h"
#include "editor/EditorZoomSegments.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zavoro;
using namespace zavoro::editor;
using timeline::EditorZoomEvent;
using timeline::MagicZoomEffect;
using timeline::MagicZoomSegment;
using timeline::Point;
using timeline::TrackType;
using ojson = nlohmann::ordered_json;

namespace {

// Null means the timeline has no zoom track, which is how the tests recognise an editor without
// zooms. The pointer leads into the view model's tracks, so the tests ask again after an edit
// instead of holding on to it.
const timeline::EditorTrack* zoomTrackOf(const EditorViewModel& vm) {
    for (const auto& t : vm.timeline().tracks)
        if (t.type == TrackType::magicZoom) return &t;
    return nullptr;
}

// The offset and the unequal sides of the display make a conversion that forgets the origin, or
// swaps width and height, give a visibly wrong point. For example x 350 becomes (350 - 100) / 1000
// = 0.25.
zavoro::project::MagicZoomEvent recorded(double t, zavoro::project::MagicZoomEvent::EventType type, double x,
                                         double y) {
    zavoro::project::MagicZoomEvent e;
    e.timestamp = t;
    e.type = type;
    e.positionX = x;
    e.positionY = y;
    e.boundsX = 100; // a second display, right of the first
    e.boundsWidth = 1000;
    e.boundsHeight = 800;
    return e;
}

// Ramps of half a second around a hold at the peak, with one centre throughout. The length must be
// at least one second, or the two inner keyframes would be out of order: 5 to 7 gives keys at 5,
// 5.5, 6.5 and 7.
MagicZoomSegment segmentWithPeak(double start, double end, Point center, double peak) {
    MagicZoomSegment s;
    s.startTime = start;
    s.endTime = end;
    s.keyframes = {
        {start, center, 1.0}, {start + 0.5, center, peak}, {end - 0.5, center, peak}, {end, center, 1.0}};
    return s;
}

// Scale and duration match what the conversion of recorded clicks produces, so a trigger whose
// scale is no longer 1.6 was changed by the command under test.
EditorZoomEvent trigger(double t) {
    EditorZoomEvent e;
    e.timestamp = t;
    e.zoomScale = 1.6;
    e.duration = 1.0;
    return e;
}

// --- the pure conversions ------------------------------------------------------------------

TEST(ZoomTriggers, RecordedClicksBecomeTriggersInFramePoints) {
    using T = zavoro::project::MagicZoomEvent::EventType;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With no width there is nothing to divide by, so the frame's centre is expected. The position
    // 300, 300 would otherwise give 0.2, 0.625, which keeps the fallback distinguishable from an
    // ordinary conversion.
    zavoro::project::MagicZoomEvent noBounds = recorded(2.5, T::leftClick, 300, 300);
    noBounds.boundsWidth = 0;
    const auto triggers = EditorZoomRegeneration::zoomEventsFromRecordedEvents({
        recorded(0.5, T::leftClick, 350, 600), // y grows upwards on screen
        recorded(0.7, T::mouseMove, 400, 400), // moves and scrolls make no trigger
        recorded(0.9, T::scroll, 400, 400),
        recorded(1.0, T::rightClick, 2000, -50), // outside the display: clamped
        recorded(1.5, T::doubleClick, nan, 400), // not a number: 0
        noBounds,
    });
    ASSERT_EQ(triggers.size(), 4u);
    // The first click shows the flip of y: 600 of 800 from the bottom is 1 - 0.75 = 0.25 from the
    // top. The second would be 1.9, 1.0625 before clamping. In the third only the broken x falls
    // to 0, while y still comes from 400 / 800.
    const std::vector<std::pair<double, Point>> expected{
        {0.5, {0.25, 0.25}}, {1.0, {1.0, 1.0}}, {1.5, {0.0, 0.5}}, {2.5, {0.5, 0.5}}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(triggers[i].timestamp, expected[i].first);
        EXPECT_NEAR(triggers[i].targetPoint.x, expected[i].second.x, 1e-12) << i;
        EXPECT_NEAR(triggers[i].targetPoint.y, expected[i].second.y, 1e-12) << i;
        EXPECT_EQ(triggers[i].zoomScale, 1.6);
        EXPECT_EQ(triggers[i].duration, 1.0);
        EXPECT_EQ(triggers[i].eventType, EditorZoomEvent::EventType::click);
    }
}

TEST(ZoomTriggers, CursorClicksTakeTheirPositionOrTheLatestMove) {
    using timeline::CursorRecordingClick;
    // Two moves share the time 1000 with different places, so the result shows which one wins a
    // tie.
    const std::vector<timeline::CursorRecordingMove> moves{
        {"0", 500, 0.2, 0.3, {}}, {"0", 1000, 0.6, 0.7, {}}, {"0", 1000, 0.9, 0.9, {}}};
    // Leaving out x and y makes a click without a position of its own, which forces the lookup in
    // the moves.
    auto click = [](double ms, bool down = true, std::optional<double> x = {}, std::optional<double> y = {}) {
        CursorRecordingClick c;
        c.time_ms = ms;
        c.down = down;
        c.x = x;
        c.y = y;
        return c;
    };
    const auto triggers = EditorZoomRegeneration::zoomEventsFromCursorClicks(
        {click(100),                   // before the first move: that move's place
         click(150, false),            // a release
         click(1200),                  // the first of the latest moves at or before it
         click(1300),                  // 0.1 s later at the same place: the same click
         click(1500, true, 0.1, 0.1),  // its own position
         click(1700, true, 0.1, 0.1)}, // 0.2 s later: a click of its own
        moves);
    ASSERT_EQ(triggers.size(), 4u);
    // Times go from milliseconds to seconds, and four of the six clicks remain. The one at 1200
    // takes 0.6, 0.7 and not 0.9, 0.9, the second move at 1000.
    const std::vector<std::pair<double, Point>> expected{
        {0.1, {0.2, 0.3}}, {1.2, {0.6, 0.7}}, {1.5, {0.1, 0.1}}, {1.7, {0.1, 0.1}}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(triggers[i].timestamp, expected[i].first, 1e-12) << i;
        EXPECT_EQ(triggers[i].targetPoint, expected[i].second) << i;
        // Clicks from a cursor recording zoom to 2.0, where the recorder's own click events give
        // 1.6. The loading tests use this difference to tell which source was used.
        EXPECT_EQ(triggers[i].zoomScale, 2.0);
    }
    // With neither a position nor a move to borrow one from, the click is dropped instead of being
    // placed at a default point.
    EXPECT_TRUE(EditorZoomRegeneration::zoomEventsFromCursorClicks({click(100)}, {}).empty());
}

TEST(ZoomTriggers, BuilderLengthFallsBackToTheLatestClick) {
    EditorViewModel vm;
    // No duration and no triggers give zero, so there is no length to build segments in.
    EXPECT_EQ(vm.zoomRegeneration().magicZoomRegenerationDuration({}), 0.0);
    EXPECT_EQ(vm.zoomRegeneration().magicZoomRegenerationDuration({trigger(2.0)}), 5.0);
    // Once the editor knows its duration, that value wins and the trigger times no longer count.
    vm.duration.set(12.0);
    EXPECT_EQ(vm.zoomRegeneration().magicZoomRegenerationDuration({trigger(2.0)}), 12.0);
}

// --- joining segments ----------------------------------------------------------------------

TEST(ZoomSegmentJoining, TwoSegmentsBecomeOneCameraPath) {
    const Point c1{0.2, 0.3}, c2{0.7, 0.6};
    // The later segment is passed first, so the result also depends on the join sorting by start
    // time.
    const auto merged = EditorZoomRegeneration::mergeMagicZoomSegments(
        {segmentWithPeak(5, 7, c2, 2.0), segmentWithPeak(2, 4, c1, 1.6)});
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->startTime, 2.0);
    EXPECT_EQ(merged->endTime, 7.0);
    // The camera no longer zooms out in the gap between 4 and 5: it reaches scale 2.0 at 3 and
    // keeps it until 6 while moving from c1 to c2. The first segment's own peak of 1.6 gives way
    // to the higher one, so the scale does not change on the way.
    const std::vector<MagicZoomSegment::ZoomKeyframe> expected{
        {2, c1, 1.0}, {3, c1, 2.0}, {5, c2, 2.0}, {6, c2, 2.0}, {7, c2, 1.0}};
    ASSERT_EQ(merged->keyframes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(merged->keyframes[i].time, expected[i].time, 1e-9) << i;
        EXPECT_EQ(merged->keyframes[i].center, expected[i].center) << i;
        EXPECT_EQ(merged->keyframes[i].scale, expected[i].scale) << i;
    }
    // An empty list yields no segment at all, so callers must test the result before using it.
    EXPECT_FALSE(EditorZoomRegeneration::mergeMagicZoomSegments({}));

    // No keyframes at all: scale 1.8; a group under 0.2 s is stretched to it.
    MagicZoomSegment bare;
    bare.startTime = 1.0;
    bare.endTime = 1.05;
    // Both inputs cover 1.0 to 1.05, so the joined span is only 0.05 s and its end has to move to
    // 1.2.
    const auto stretched = EditorZoomRegeneration::mergeMagicZoomSegments({bare, bare});
    ASSERT_TRUE(stretched);
    EXPECT_NEAR(stretched->endTime, 1.2, 1e-12);
    // The size is asserted because keyframes[1] is read next. Its offset of 0.09 is 45% of the 0.2
    // s, so the ramp shrinks with the segment and still leaves a hold.
    ASSERT_GE(stretched->keyframes.size(), 2u);
    EXPECT_NEAR(stretched->keyframes[1].time - 1.0, 0.09, 1e-12);
    EXPECT_EQ(stretched->keyframes[1].scale, 1.8);
}

TEST(ZoomSegmentJoining, OnlyNeighboursCloseEnoughJoin) {
    struct Case {
        double secondStart;
        std::size_t segments;
    };
    // The first segment ends at 3 and the limit is 1.2. A start at 4.0 leaves a gap of 1.0 and
    // joins, 4.5 leaves 1.5 and does not. A start at 2.85 overlaps by 0.15, and such a pair stays
    // as two segments.
    for (const Case c : {Case{4.0, 1}, Case{4.5, 2}, Case{2.85, 2}}) {
        const auto joined = EditorZoomRegeneration::mergeCloseMagicZoomSegments(
            {segmentWithPeak(c.secondStart, c.secondStart + 2, {0.5, 0.5}, 2),
             segmentWithPeak(1, 3, {0.5, 0.5}, 2)},
            1.2);
        EXPECT_EQ(joined.size(), c.segments) << c.secondStart;
        // The segments were passed in reverse, so this holds for the unjoined cases too only if
        // the output is ordered by start.
        EXPECT_EQ(joined.front().startTime, 1.0) << c.secondStart;
    }
}

// --- merge, centre and scale in the editor --------------------------------------------------

class ZoomSegmentCommands : public ::testing::Test {
protected:
    // Gives segments at 2 to 4 with peak 1.6 and at 5 to 7 with peak 2.0. The triggers lie inside
    // them (3.0, 6.0), in the gap (4.5), outside (1.9, 7.2) and a hair before the first start
    // (1.96), to probe which ones a command counts as belonging to a segment.
    void SetUp() override {
        vm.duration.set(10.0);
        vm.zoomSegments().addMagicZoomSegment(MagicZoomEffect::gentle, 2.0, 1.6, 2.0);
        vm.zoomSegments().addMagicZoomSegment(MagicZoomEffect::smooth, 5.0, 2.0, 2.0);
        vm.magicZoomEvents.set(
            {trigger(1.9), trigger(1.96), trigger(3.0), trigger(4.5), trigger(6.0), trigger(7.2)});
    }
    std::vector<double> triggerTimes() const {
        std::vector<double> out;
        for (const auto& e : vm.magicZoomEvents())
            out.push_back(e.timestamp);
        return out;
    }
    // Needs an existing zoom track, as its pointer is followed without a test.
    void selectAllZoomClips() {
        EditorViewModel::Ids ids;
        for (const auto& clip : zoomTrackOf(vm)->clips)
            ids.insert(clip.id);
        vm.selectedClipIds.set(ids);
    }
    test::ManualScheduler scheduler;
    ProjectSaver saver;
    // Declared last because it is handed the addresses of the two members above: they are built
    // before it and destroyed after it.
    EditorViewModel vm{EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver}};
};

TEST_F(ZoomSegmentCommands, MergingTheSelectedClipsIsOneUndoableStep) {
    vm.setSelectedClipId(zoomTrackOf(vm)->clips[0].id);
    EXPECT_EQ(vm.zoomSegments().canMergeMagicZoomClips().size(), 1u); // one clip: nothing to merge
    // Later checks count from here, since the two segments added in SetUp may already have left
    // steps on the stack.
    const auto steps = vm.undoStack().size();
    EXPECT_FALSE(vm.zoomSegments().mergeMagicZoomClips());
    EXPECT_EQ(vm.undoStack().size(), steps);

    selectAllZoomClips();
    ASSERT_EQ(vm.zoomSegments().canMergeMagicZoomClips().size(), 2u);
    // A copy, not a reference, so that the state after the undo can be compared with it.
    const auto before = vm.magicZoomSegments();
    ASSERT_TRUE(vm.zoomSegments().mergeMagicZoomClips());
    EXPECT_EQ(vm.undoStack().size(), steps + 1);
    ASSERT_EQ(vm.magicZoomSegments().size(), 1u);
    const MagicZoomSegment& merged = vm.magicZoomSegments()[0];
    EXPECT_EQ(merged.startTime, 2.0);
    EXPECT_EQ(merged.endTime, 7.0);
    // Of the two effects, gentle and smooth, the earlier segment's is kept.
    EXPECT_EQ(merged.effect, MagicZoomEffect::gentle);
    // The triggers of both segments went; those outside them stay.
    EXPECT_EQ(triggerTimes(), (std::vector<double>{1.9, 4.5, 7.2}));
    ASSERT_EQ(zoomTrackOf(vm)->clips.size(), 1u);
    EXPECT_EQ(zoomTrackOf(vm)->clips[0].name, "Zoom 1");
    // The selection must move to the joined clip, because the ids selected before the merge
    // include one that no longer has a clip.
    EXPECT_EQ(vm.selectedClipIds(), EditorViewModel::Ids{merged.id});
    EXPECT_EQ(vm.selectedTrackId(), zoomTrackOf(vm)->id);
    EXPECT_EQ(vm.zoomSegments().selectedMagicZoomSegmentIndex(), 0);

    vm.undo();
    EXPECT_EQ(vm.magicZoomSegments(), before);
    ASSERT_EQ(zoomTrackOf(vm)->clips.size(), 2u);
    // The ids come back with the segments, so clip and segment are still linked by id after the
    // undo.
    EXPECT_EQ(zoomTrackOf(vm)->clips[1].id, before[1].id);
}

TEST_F(ZoomSegmentCommands, ClipsWithAnotherIdStillFindTheirSegmentByStart) {
    // A stored track of an older version: its clips do not carry the segments' ids.
    vm.timeline.modify([](timeline::EditorTimeline& doc) {
        for (auto& track : doc.tracks)
            for (auto& clip : track.clips)
                clip.id = QUuid::createUuid();
    });
    // With fresh ids the lookup by id fails, and the clip's start of 5.0 is what leads to segment
    // 1.
    vm.setSelectedClipId(zoomTrackOf(vm)->clips[1].id);
    EXPECT_EQ(vm.zoomSegments().selectedMagicZoomSegmentIndex(), 1);
    // The match by start allows for a small difference: 0.05 s off is accepted, 0.2 s off is not.
    EXPECT_EQ(vm.zoomSegments().findMagicZoomSegmentIndex(5.05), 1);
    EXPECT_FALSE(vm.zoomSegments().findMagicZoomSegmentIndex(5.2));
    // A clip the timeline moved finds its segment at its start before the move.
    vm.timeline.modify([](timeline::EditorTimeline& doc) {
        for (auto& track : doc.tracks)
            if (track.type == TrackType::magicZoom) track.clips[1].startTime += 1.0;
    });
    // The clip already stands at 6.0 while its segment is still at 5.0, so the distance moved has
    // to be passed along: 6.0 - 1.0 leads back to the segment. This call must therefore come after
    // the timeline change and with the same distance.
    vm.zoomSegments().shiftMagicZoomSegmentsForMovedClips(1, 1.0);
    EXPECT_EQ(vm.magicZoomSegments()[1].startTime, 6.0);
    // The keyframes hold absolute times and must move with the start, here from 7 to 8. Otherwise
    // the camera path would stay behind the segment.
    EXPECT_EQ(vm.magicZoomSegments()[1].keyframes.back().time, 8.0);
    selectAllZoomClips();
    // The ids still differ here, so the merge too has to find both segments by their starts, 2 and
    // 6.
    ASSERT_TRUE(vm.zoomSegments().mergeMagicZoomClips());
    EXPECT_EQ(vm.magicZoomSegments().size(), 1u);
}

TEST_F(ZoomSegmentCommands, DraggingTheZoomBoxMovesTheWholePathInOneUndoStep) {
    const auto steps = vm.undoStack().size();
    const auto before = vm.magicZoomSegments();
    // The playhead outside the segment: the first zoomed keyframe is the reference.
    vm.currentTime.set(9.0);
    for (const Point p : {Point{0.55, 0.5}, Point{0.6, 0.45}, Point{0.7, 0.4}})
        ASSERT_TRUE(vm.zoomSegments().setMagicZoomSegmentCenter(1, p));
    // Three calls, as a drag sends them, must add a single step. Otherwise the user would have to
    // undo every mouse movement.
    EXPECT_EQ(vm.undoStack().size(), steps + 1);
    for (const auto& k : vm.magicZoomSegments()[1].keyframes) {
        EXPECT_NEAR(k.center.x, 0.7, 1e-12);
        EXPECT_NEAR(k.center.y, 0.4, 1e-12);
    }
    // The other segment is compared whole, which shows that the index confines the edit.
    EXPECT_EQ(vm.magicZoomSegments()[0], before[0]);

    // Inside the segment the camera passes through the point at the playhead.
    vm.currentTime.set(6.0);
    ASSERT_TRUE(vm.zoomSegments().setMagicZoomSegmentCenter(1, {0.3, 0.6}));
    // The state is read at the playhead and not from a keyframe, because 6.0 falls between the
    // keys of the segment.
    const auto now = vm.magicZoomSegments()[1].zoomState(6.0);
    ASSERT_TRUE(now);
    EXPECT_NEAR(now->center.x, 0.3, 1e-9);
    EXPECT_NEAR(now->center.y, 0.6, 1e-9);

    // With two segments the valid indexes are 0 and 1. An index on either side is refused with
    // false instead of being clamped.
    EXPECT_FALSE(vm.zoomSegments().setMagicZoomSegmentCenter(2, {0.5, 0.5}));
    EXPECT_FALSE(vm.zoomSegments().setMagicZoomSegmentCenter(-1, {0.5, 0.5}));
    // One undo takes back the three drag positions and the later move at 6.0 together.
    vm.undo();
    EXPECT_EQ(vm.magicZoomSegments(), before);
}

TEST_F(ZoomSegmentCommands, ScaleByIndexChangesTheZoomedPartAndItsTriggers) {
    const auto steps = vm.undoStack().size();
    // The first value flattens the segment to 1.0, so the inner keyframes no longer stand out from
    // the ends by their scale. The following calls must still know which ones to raise.
    for (const double s : {1.0, 1.5, 2.4})
        ASSERT_TRUE(vm.zoomSegments().setMagicZoomSegmentScale(0, s));
    EXPECT_EQ(vm.undoStack().size(), steps + 1);
    std::vector<double> scales;
    for (const auto& k : vm.magicZoomSegments()[0].keyframes)
        scales.push_back(k.scale);
    // The outer keyframes keep 1.0, so the zoom still starts and ends at the full frame.
    EXPECT_EQ(scales, (std::vector<double>{1.0, 2.4, 2.4, 1.0}));
    std::vector<double> triggerScales;
    for (const auto& e : vm.magicZoomEvents())
        triggerScales.push_back(e.zoomScale);
    // Only the trigger at 3.0 follows. The one at 1.96, which a merge counts as part of this
    // segment, keeps its scale here because it lies before the start at 2.0.
    EXPECT_EQ(triggerScales, (std::vector<double>{1.6, 1.6, 2.4, 1.6, 1.6, 1.6}));
    EXPECT_FALSE(vm.zoomSegments().setMagicZoomSegmentScale(0, 2.4)); // unchanged: no step
    EXPECT_FALSE(vm.zoomSegments().setMagicZoomSegmentScale(5, 2.0));
    EXPECT_EQ(vm.undoStack().size(), steps + 1);

    // Undo brings the segment back; the triggers are not part of the snapshot.
    vm.undo();
    EXPECT_EQ(vm.magicZoomSegments()[0].keyframes[1].scale, 1.6);
    // After an undo the segment is therefore at 1.6 while its trigger remains at 2.4. Code that
    // reads both must not expect them to agree.
    EXPECT_EQ(vm.magicZoomEvents()[2].zoomScale, 2.4);
}

// --- loading, generation and zooms.json ----------------------------------------------------

class ZoomDataLoading : public ::testing::Test, protected test::EditorProjectFixture {
protected:
    // The process-wide defaults are reset before and after each test, so that no stored setting
    // leaks in from, or out to, another test.
    void SetUp() override {
        ASSERT_TRUE(ok) << "lavfi fixture";
        zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath());
        project->setDuration(8.0); // the recording's length as stored: room for a zoom after each click
    }
    void TearDown() override {
        zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath());
    }
    QString zoomsPath() const { return folder + QStringLiteral("/zooms.json"); }
    // The ordered JSON type keeps the keys in file order, so comparing dump() texts also notices
    // reordered keys.
    ojson zoomsFile() const { return ojson::parse(core::files::readAll(zoomsPath()).value().toStdString()); }
    // Loads into a view model of its own from a project read anew, so the result cannot come from
    // state held in memory by the first one.
    std::unique_ptr<EditorViewModel> reopen() {
        auto vm = std::make_unique<EditorViewModel>(services());
        vm->loadProject(reread(), store.get());
        return vm;
    }
};

TEST_F(ZoomDataLoading, RecordedClicksAreTurnedIntoSegmentsOnceAndKeptAsRecorded) {
    using T = zavoro::project::MagicZoomEvent::EventType;
    // Two clicks among a move and a scroll: the clicks become triggers, while all four events must
    // survive in the file. The long fraction in x would reveal any rounding on the way through the
    // JSON.
    const std::vector<zavoro::project::MagicZoomEvent> mouse{
        recorded(0.4, T::mouseMove, 612.345678901, 400.1), recorded(0.5, T::leftClick, 612.345678901, 400.1),
        recorded(0.8, T::scroll, 650, 380), recorded(1.1, T::rightClick, 640.5, 390.25)};
    ASSERT_TRUE(project->saveZoomEvents(mouse)); // as the recorder leaves it: no segments yet
    // Taken before the editor opens the project, as the text that later writes have to reproduce.
    const ojson recordedJson = zoomsFile()["cursorEvents"];

    auto vm = open();
    ASSERT_EQ(vm->magicZoomEvents().size(), 2u);
    EXPECT_EQ(vm->magicZoomEvents()[0].zoomScale, 1.6);
    ASSERT_FALSE(vm->magicZoomSegments().empty());
    ASSERT_TRUE(zoomTrackOf(*vm));
    EXPECT_EQ(zoomTrackOf(*vm)->clips.size(), vm->magicZoomSegments().size());
    EXPECT_EQ(zoomTrackOf(*vm)->clips[0].id, vm->magicZoomSegments()[0].id);
    // Written at once, flagged as done; the recorded events exactly as they were.
    ojson written = zoomsFile();
    EXPECT_TRUE(written["didResolveCursorToSegments"].get<bool>());
    EXPECT_EQ(written["cursorEvents"].dump(), recordedJson.dump());
    EXPECT_EQ(written["zoomEvents"].size(), 2u);

    // Edit the triggers of the first segment, close, and open the project again from disk.
    vm->zoomSegments().setMagicZoomSegmentScale(0, 2.2);
    const auto triggers = vm->magicZoomEvents();
    const auto segments = vm->magicZoomSegments();
    // The file is read again only after cleanup, when the edit has to be on disk.
    vm->cleanup();
    written = zoomsFile();
    EXPECT_EQ(written["cursorEvents"].dump(), recordedJson.dump());
    EXPECT_EQ(zavoro::project::decodeZoomData(core::files::readAll(zoomsPath()).value())->cursorEvents,
              mouse);

    auto again = reopen();
    EXPECT_EQ(again->magicZoomEvents(), triggers);   // kind, place, scale and duration
    EXPECT_EQ(again->magicZoomSegments(), segments); // taken as stored, not generated again
    EXPECT_EQ(again->magicZoomEvents()[0].zoomScale, 2.2);
}

TEST_F(ZoomDataLoading, WithoutRecordedClicksTheCursorRecordingsClicksAreUsed) {
    using T = zavoro::project::MagicZoomEvent::EventType;
    ASSERT_TRUE(
        project->saveZoomEvents({recorded(0.2, T::mouseMove, 500, 400), recorded(0.3, T::scroll, 500, 400)}));
    timeline::CursorRecording cursor;
    // The press at 500 ms has no position, so it takes the move at 400 ms: 0.4, 0.6.
    cursor.moves = {{"0", 0, 0.3, 0.3, {}}, {"0", 400, 0.4, 0.6, {}}};
    timeline::CursorRecordingClick press;
    press.time_ms = 500;
    cursor.clicks = {press};
    ASSERT_TRUE(timeline::writeCursorRecording(cursor, folder + QStringLiteral("/cursor.json")));
    project->setCursorDataPath(QStringLiteral("cursor.json"));

    auto vm = open();
    ASSERT_EQ(vm->magicZoomEvents().size(), 1u);
    // A scale of 2.0 shows that the trigger came from the cursor recording, as the recorder's
    // events would give 1.6.
    EXPECT_EQ(vm->magicZoomEvents()[0].zoomScale, 2.0);
    EXPECT_EQ(vm->magicZoomEvents()[0].targetPoint, (Point{0.4, 0.6}));
    EXPECT_FALSE(vm->magicZoomSegments().empty());
    EXPECT_EQ(zoomsFile()["cursorEvents"].size(), 2u); // the recording's moves and scroll, kept
}

TEST_F(ZoomDataLoading, StoredDataIsTakenWithoutGeneratingAgain) {
    // Resolved with no segments left: nothing generated, nothing written.
    zavoro::project::ZoomData resolved;
    resolved.cursorEvents = {recorded(0.5, zavoro::project::MagicZoomEvent::EventType::leftClick, 600, 400)};
    resolved.didResolveCursorToSegments = true;
    ASSERT_TRUE(writeZoomDataFile(zoomsPath(), resolved));
    project->setZoomsDataPath(QStringLiteral("zooms.json"));
    // Kept as raw bytes, so that even a rewrite with equal content but another layout would be
    // noticed.
    const QByteArray stored = core::files::readAll(zoomsPath()).value();
    {
        // The inner scope ends this view model before the file is replaced below.
        auto vm = open();
        EXPECT_TRUE(vm->magicZoomSegments().empty());
        EXPECT_FALSE(zoomTrackOf(*vm));
        EXPECT_EQ(vm->magicZoomEvents().size(), 1u); // an older file: triggers from the clicks
        EXPECT_EQ(core::files::readAll(zoomsPath()).value(), stored);
    }

    // An unreadable zooms.json: the segments kept in the project, and a fresh file.
    ASSERT_TRUE(core::files::writeAtomically(zoomsPath(), "{ not json"));
    // Peak 1.7 and centre 0.3, 0.3 match neither kind of generated trigger, so an equal segment
    // after loading must have come from the project's copy.
    const MagicZoomSegment kept = segmentWithPeak(0.2, 1.6, {0.3, 0.3}, 1.7);
    project->setMagicZoomSegmentsData(QByteArray::fromStdString(timeline::segmentsToJson({kept}).dump()));
    auto vm = open();
    ASSERT_EQ(vm->magicZoomSegments().size(), 1u);
    EXPECT_EQ(vm->magicZoomSegments()[0], kept);
    ASSERT_TRUE(zoomTrackOf(*vm));
    const auto fresh = zavoro::project::decodeZoomData(core::files::readAll(zoomsPath()).value());
    ASSERT_TRUE(fresh);
    // The rescued segment is written to the new file with the flag set, so the next opening takes
    // it from there and does not resolve the clicks again.
    EXPECT_EQ(fresh->segments, std::vector<MagicZoomSegment>{kept});
    EXPECT_TRUE(fresh->didResolveCursorToSegments);
    // the unreadable file is kept beside it, as it was
    const QStringList aside = QDir(project->folder()).entryList({QStringLiteral("zooms.json.unreadable-*")});
    // Exactly one copy is expected. The pattern leaves the end of its name open, so the test does
    // not depend on how that part is formed.
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(core::files::readAll(QDir(project->folder()).filePath(aside[0])).value(),
              QByteArray("{ not json"));
}

} // namespace
