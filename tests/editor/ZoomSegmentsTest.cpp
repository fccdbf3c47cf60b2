/*
 * Tests the commands that add, change and delete zoom segments, and the choice of effect for a new
 * one. Most tests add a zoom through the view model, which also creates and selects its clip, and
 * the commands that follow act on that selection, so the order of calls matters. Results are read
 * back as keyframes, track clips and undo depth, since these have to change together. The
 * preference tests set a different value in the process-wide settings to show that only the
 * settings handed to the editor are used.
 */
#include "EditorFixtures.h"

#include "core/UserDefaults.h"
#include "editor/EditorZoomSegments.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;
using timeline::MagicZoomEffect;
using timeline::TrackType;

namespace {

class ZoomSegments : public ::testing::Test {
protected:
    void SetUp() override { vm.duration.set(10.0); }
    // Returns null when there is no zoom track, which is the expected state after the last zoom is
    // deleted.
    const timeline::EditorTrack* zoomTrack() const {
        for (const auto& t : vm.timeline().tracks)
            if (t.type == TrackType::magicZoom) return &t;
        return nullptr;
    }
    // Reduces the keyframes to time and scale, so a whole ramp can be compared in one line. A
    // missing segment throws through at() and fails the test instead of reading past the end.
    std::vector<std::pair<double, double>> keys(std::size_t i = 0) const {
        std::vector<std::pair<double, double>> out;
        for (const auto& k : vm.magicZoomSegments().at(i).keyframes)
            out.emplace_back(k.time, k.scale);
        return out;
    }
    test::ManualScheduler scheduler;
    ProjectSaver saver;
    // Comes after the scheduler and the saver because it is given their addresses and must be
    // destroyed before them.
    EditorViewModel vm{EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver}};
};

using Keys = std::vector<std::pair<double, double>>;

TEST_F(ZoomSegments, AddingMakesASelectedClipLinkedById) {
    vm.zoomSegments().addMagicZoomSegment(MagicZoomEffect::smooth, 0.0, 1.8, 3.0);
    // Three seconds give one second up, one at the peak and one down.
    EXPECT_EQ(keys(), (Keys{{0, 1.0}, {1, 1.8}, {2, 1.8}, {3, 1.0}}));
    ASSERT_TRUE(zoomTrack());
    ASSERT_EQ(zoomTrack()->clips.size(), 1u);
    EXPECT_EQ(zoomTrack()->clips[0].name, "Zoom 1");
    EXPECT_EQ(zoomTrack()->clips[0].id, vm.magicZoomSegments()[0].id);
    EXPECT_EQ(vm.zoomSegments().selectedMagicZoomSegmentIndex(), 0);
    // Moving the clip on the timeline does not lose its segment.
    vm.timeline.modify([](auto& doc) { doc.tracks.back().clips[0].startTime = 4.0; });
    // The segment does not follow the timeline edit by itself. It is told the distance the clip
    // moved, here from 0 to 4.
    vm.zoomSegments().shiftMagicZoomSegmentsForMovedClips(0, 4.0);
    EXPECT_EQ(vm.magicZoomSegments()[0].startTime, 4.0);
    EXPECT_EQ(vm.zoomSegments().selectedMagicZoomSegmentIndex(), 0);
}

TEST_F(ZoomSegments, SegmentsNearTheEndStayValid) {
    struct Case {
        double timeline, start, length;
    };
    // The cases are a start 0.05 s before the end, a start beyond the end, a timeline shorter than
    // the zoom, and one of 1.1 s that cannot hold two ramps of one second.
    for (const Case c :
         {Case{10.0, 9.95, 3.0}, Case{10.0, 12.0, 3.0}, Case{2.5, 0.0, 3.0}, Case{1.1, 0.0, 3.0}}) {
        EditorViewModel fresh{EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver}};
        fresh.duration.set(c.timeline);
        fresh.zoomSegments().addMagicZoomSegment(MagicZoomEffect::smooth, c.start, 1.5, c.length);
        const auto& s = fresh.magicZoomSegments().at(0);
        EXPECT_GE(s.endTime - s.startTime, 0.2 - 1e-9) << c.start;
        // A segment of at least 0.2 s that ends by 10 has to start at 9.8 or earlier, so the start
        // at 9.95 cannot be kept as asked. The max() covers timelines shorter than the minimum
        // itself.
        EXPECT_LE(s.endTime, std::max(c.timeline, 0.2) + 1e-9) << c.start;
        // Equal times pass this check. What must not happen is a ramp running backwards when the
        // segment is squeezed.
        EXPECT_TRUE(std::is_sorted(s.keyframes.begin(), s.keyframes.end(), [](const auto& a, const auto& b) {
            return a.time < b.time;
        })) << c.start;
    }
}

TEST_F(ZoomSegments, ScaleOneKeepsTheSegmentEditable) {
    vm.zoomSegments().addMagicZoomSegment(MagicZoomEffect::smooth, 0.0, 1.8, 3.0);
    vm.zoomSegments().setSelectedMagicZoomScale(1.0);
    // The inner keyframes stay in place although they no longer differ from the ends. Were they
    // dropped, the ramp length would be lost and the later change to 2.0 would have nothing to
    // raise.
    EXPECT_EQ(keys(), (Keys{{0, 1.0}, {1, 1.0}, {2, 1.0}, {3, 1.0}}));
    EXPECT_EQ(EditorZoomSegments::magicZoomRampDuration(vm.magicZoomSegments()[0]), 1.0);
    vm.zoomSegments().setSelectedMagicZoomScale(2.0);
    EXPECT_EQ(keys(), (Keys{{0, 1.0}, {1, 2.0}, {2, 2.0}, {3, 1.0}}));
    const auto steps = vm.undoStack().size();
    vm.zoomSegments().setSelectedMagicZoomScale(2.0); // no change: no undo step
    EXPECT_EQ(vm.undoStack().size(), steps);
}

TEST_F(ZoomSegments, RampAndLengthLimits) {
    vm.zoomSegments().addMagicZoomSegment(MagicZoomEffect::smooth, 0.0, 1.5, 3.0);
    // Too short a ramp is raised to 0.05 s instead of being refused.
    vm.zoomSegments().setSelectedMagicZoomRampDuration(0.02);
    EXPECT_NEAR(keys()[1].first, 0.05, 1e-9);
    vm.zoomSegments().setSelectedMagicZoomRampDuration(5.0);
    // Half of what remains of 3 s after a hold of 0.02 s: (3 - 0.02) / 2 = 1.49. The hold keeps
    // the two peak keyframes apart.
    EXPECT_NEAR(keys()[1].first, 1.49, 1e-9);
    EXPECT_NEAR(keys()[2].first - keys()[1].first, 0.02, 1e-9);
    // A length of 0.1 is raised to the minimum of 0.2, and the clip has to follow. Zero, tried
    // below, is ignored instead and leaves no undo step.
    vm.zoomSegments().setSelectedMagicZoomDuration(0.1);
    EXPECT_NEAR(vm.magicZoomSegments()[0].endTime, 0.2, 1e-9);
    EXPECT_NEAR(zoomTrack()->clips[0].duration, 0.2, 1e-9);
    const auto steps = vm.undoStack().size();
    vm.zoomSegments().setSelectedMagicZoomDuration(0.0);
    EXPECT_EQ(vm.undoStack().size(), steps);
}

// A zoom added at the playhead never lies over another: it takes the free stretch there,
// shortened to it, else the nearest one that holds the shortest zoom; the other zooms keep
// their names and the new one takes the next number.
TEST_F(ZoomSegments, ANewZoomTakesTheFreeStretchAtThePlayheadAndTheOthersKeepTheirNames) {
    const auto segment = [](double start, double end) {
        timeline::MagicZoomSegment s;
        s.startTime = start;
        s.endTime = end;
        return s;
    };
    // On a timeline of 20 s this leaves 0 to 5, 9 to 12 and 15 to 20 free. The first two segments
    // touch at 8, so there is no room between them.
    const std::vector<timeline::MagicZoomSegment> taken = {segment(5, 8), segment(8, 9), segment(12, 15)};
    struct Case {
        double start;
        std::optional<std::pair<double, double>> place;
    };
    // From 2 the full 3 s fit, from 4 only 1 s up to the segment at 5. From 6 the place is 9,
    // although the stretch ending at 5 is closer: a later stretch goes first. From 11.9 only 0.1 s
    // is left before 12, too little, so it goes on to 15. From 19.9 nothing follows, so the start
    // moves back to 19.8 to make 0.2 s.
    for (const Case& c : {Case{2, {{2, 3}}}, Case{4, {{4, 1}}}, Case{6, {{9, 3}}}, Case{7.9, {{9, 3}}},
                          Case{11.9, {{15, 3}}}, Case{19.9, {{19.8, 0.2}}}}) {
        const auto place = EditorZoomSegments::freePlaceForZoom(taken, c.start, 3.0, 20.0);
        ASSERT_EQ(place.has_value(), c.place.has_value()) << c.start;
        EXPECT_NEAR(place->first, c.place->first, 1e-9) << c.start;
        EXPECT_NEAR(place->second, c.place->second, 1e-9) << c.start;
    }
    // Nothing is free after 10, so the search turns back and takes the whole gap from 5 to 6.
    const auto before = EditorZoomSegments::freePlaceForZoom({segment(0, 5), segment(6, 20)}, 10, 3.0, 20.0);
    ASSERT_TRUE(before);
    EXPECT_EQ(*before, std::pair(5.0, 1.0)) << "the last free stretch before the playhead";
    // A full timeline gives no place at all, so callers have to handle the empty result.
    EXPECT_FALSE(EditorZoomSegments::freePlaceForZoom({segment(0, 20)}, 10, 3.0, 20.0));

    vm.duration.set(40.0);
    // Added out of time order on purpose: names follow the order of adding, while the list is
    // ordered by start. The third zoom asks for 3 s at 30 but gets 1.17 s, up to the start of the
    // first.
    vm.zoomSegments().addMagicZoomSegment(MagicZoomEffect::smooth, 31.17, 1.8, 2.15);
    vm.zoomSegments().addMagicZoomSegment(MagicZoomEffect::smooth, 10.0, 1.8, 3.0);
    vm.zoomSegments().addMagicZoomSegment(MagicZoomEffect::smooth, 30.0, 1.8, 3.0);
    ASSERT_EQ(vm.magicZoomSegments().size(), 3u);
    // A reference into the view model's list, so it is read before the undo below changes that
    // list.
    const auto& added = vm.magicZoomSegments()[1]; // by start: 10, 30, 31.17
    EXPECT_NEAR(added.startTime, 30.0, 1e-9);
    EXPECT_NEAR(added.endTime, 31.17, 1e-9);
    EXPECT_NEAR(added.keyframes.back().time, 31.17, 1e-9);
    ASSERT_TRUE(zoomTrack());
    std::vector<std::string> names;
    for (const auto& clip : zoomTrack()->clips)
        names.push_back(clip.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Zoom 2", "Zoom 3", "Zoom 1"}));
    EXPECT_EQ(vm.selectedClipId(), added.id);
    vm.undo();
    EXPECT_EQ(vm.magicZoomSegments().size(), 2u);
}

TEST_F(ZoomSegments, DeleteAndUndoBringBackSegmentAndTrackTogether) {
    vm.zoomSegments().addMagicZoomSegment(MagicZoomEffect::smooth, 1.0, 1.5, 2.0);
    // Works on the clip that adding has just selected. As it was the only zoom, the track goes
    // with it.
    vm.zoomSegments().deleteSelectedMagicZoomSegment();
    EXPECT_TRUE(vm.magicZoomSegments().empty());
    EXPECT_FALSE(zoomTrack());
    EXPECT_FALSE(vm.selectedClipId());
    vm.undo();
    ASSERT_EQ(vm.magicZoomSegments().size(), 1u);
    ASSERT_TRUE(zoomTrack());
    EXPECT_EQ(zoomTrack()->clips[0].id, vm.magicZoomSegments()[0].id);
}

// The last chosen effect is kept in the preferences file the editor is handed, never in the
// process-wide one.
class ZoomEffectPreference : public ::testing::Test {
protected:
    // Stores a different effect in the process-wide settings. Any test that ends up with Cinematic
    // has read the wrong place, and any change to this value shows a write to it.
    void SetUp() override {
        zavoro::core::UserDefaults::resetStandard(home.configHome() + QStringLiteral("/standard.json"));
        zavoro::core::UserDefaults::standard().setString("magicZoomDefaultEffect", "Cinematic");
        vm.duration.set(10.0);
    }
    void TearDown() override {
        zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath());
    }
    // Also called while the fixture is being built, to initialise vm, so the members whose
    // addresses it takes have to be declared before vm.
    EditorServices services() {
        EditorServices s{&scheduler, nullptr, nullptr, nullptr, &saver};
        s.preferences = &preferences;
        return s;
    }
    // Passes no effect, so the editor has to choose one. The number of existing segments serves as
    // the start: 0, 1, 2 and so on with a length of 0.5 never overlap, and the new segment is the
    // last in the list.
    MagicZoomEffect addedEffect() {
        vm.zoomSegments().addMagicZoomSegment(std::nullopt, double(vm.magicZoomSegments().size()), 1.5, 0.5);
        return vm.magicZoomSegments().back().effect;
    }
    // Declared first, because the path of the preferences file below is built from it.
    test::ScopedXdgHome home;
    zavoro::core::UserDefaults preferences{home.configHome() + QStringLiteral("/preferences.json")};
    test::ManualScheduler scheduler;
    ProjectSaver saver;
    EditorViewModel vm{services()};
};

TEST_F(ZoomEffectPreference, NewSegmentsTakeTheHandedPreferenceAndAChoiceIsKeptThere) {
    EXPECT_EQ(addedEffect(), MagicZoomEffect::smooth) << "nothing stored";
    preferences.setString("magicZoomDefaultEffect", "Hyper");
    EXPECT_EQ(addedEffect(), MagicZoomEffect::lightSpeed) << "an older name";
    // A value of the wrong type counts as nothing stored and does not carry over the effect used
    // before.
    preferences.setInteger("magicZoomDefaultEffect", 2);
    EXPECT_EQ(addedEffect(), MagicZoomEffect::smooth) << "not a text";

    // Applies to the segment added last, which is still selected.
    vm.zoomSegments().setSelectedMagicZoomEffect(MagicZoomEffect::lightSpeed);
    // A second object reads the same path, so the choice must have reached the disk. It is stored
    // under the current name, although the older one is still understood when read.
    EXPECT_EQ(zavoro::core::UserDefaults(preferences.filePath()).stringValue("magicZoomDefaultEffect"),
              "Light Speed");
    EXPECT_EQ(addedEffect(), MagicZoomEffect::lightSpeed);
    EXPECT_EQ(zavoro::core::UserDefaults::standard().stringValue("magicZoomDefaultEffect"), "Cinematic");
}

TEST_F(ZoomEffectPreference, WithoutPreferencesNothingIsRemembered) {
    // The preferences member is left unset here, unlike in services().
    EditorViewModel alone{EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver}};
    alone.duration.set(10.0);
    alone.zoomSegments().addMagicZoomSegment(std::nullopt, 0.0, 1.5, 0.5);
    alone.zoomSegments().setSelectedMagicZoomEffect(MagicZoomEffect::silky);
    alone.zoomSegments().addMagicZoomSegment(std::nullopt, 2.0, 1.5, 0.5);
    // The choice of silky changed the first segment alone. With nowhere to keep it, the next one
    // starts from smooth again, and the process-wide settings do not step in as a substitute.
    EXPECT_EQ(alone.magicZoomSegments().back().effect, MagicZoomEffect::smooth);
    EXPECT_EQ(zavoro::core::UserDefaults::standard().stringValue("magicZoomDefaultEffect"), "Cinematic");
}

} // namespace
