// Every document an editing operation answers in this test program passes through commit();
// the program is linked with commit() wrapped (CMakeLists.txt), so each result is checked
// against the timeline rules of support/TimelineInvariants.h without each test asking for it.

#include "EditingFixture.h"
#include "editing/MoveClips.h"
#include "support/TimelineInvariants.h"

#include <gtest/gtest.h>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;
using zavoro::test::TimelineRule;

namespace {

int checkedEdits = 0;

const char* ruleName(TimelineRule rule) {
    switch (rule) {
    case TimelineRule::noOverlap:
        return "no two clips of a track overlap";
    case TimelineRule::linkedInLine:
        return "linked video and audio clips stay lined up";
    case TimelineRule::withinSource:
        return "a clip plays no more than its source holds";
    case TimelineRule::lengthIsLastEnd:
        return "the timeline lasts until its last clip ends";
    case TimelineRule::zoomsWithClips:
        return "each zoom clip has its zoom segment";
    }
    return "?";
}

} // namespace

// The real commit() and its checked stand-in (the linker's --wrap names).
Edit realCommit(const EditDocument& before,
                EditDocument after) __asm__("__real__ZN6zavoro7editing6commitERKNS0_12EditDocumentES1_");
Edit checkedCommit(const EditDocument& before,
                   EditDocument after) __asm__("__wrap__ZN6zavoro7editing6commitERKNS0_12EditDocumentES1_");

Edit checkedCommit(const EditDocument& before, EditDocument after) {
    Edit edit = realCommit(before, std::move(after));
    ++checkedEdits;
    const auto& leftOut = zavoro::test::timelineRulesLeftOut();
    for (const auto& fault : zavoro::test::faultsAddedBy(before, edit.document))
        if (std::find(leftOut.begin(), leftOut.end(), fault.rule) == leftOut.end())
            ADD_FAILURE() << "after an edit, not so that " << ruleName(fault.rule) << ": " << fault.what;
    return edit;
}

TEST(EveryEdit, IsCheckedAgainstTheTimelineRules) {
    const int before = checkedEdits;
    const auto document = documentOf({trackOf(TrackType::video, {{0, 5}, {5, 5}})});
    moveClip(document, document.timeline.tracks[0].clips[1].id, 7.0, false);
    EXPECT_EQ(checkedEdits, before + 1) << "commit() is no longer wrapped: the edits go unchecked";
}

TEST(EveryEdit, EachRuleNamesTheDocumentThatBreaksIt) {
    const auto sound = [] {
        auto document =
            documentOf({trackOf(TrackType::video, {{0, 4}, {4, 4}}), trackOf(TrackType::audio, {{0, 4}})});
        document.timeline.tracks[1].clips[0].clipData =
            zavoro::timeline::ClipData::audio(zavoro::timeline::AudioClipData{});
        auto zoom = clipAt(1, 2, "zoom");
        zoom.clipData = zavoro::timeline::ClipData::magicZoom(zavoro::timeline::MagicZoomClipData{});
        document.timeline.tracks.push_back(EditorTrack{.type = TrackType::magicZoom, .clips = {zoom}});
        zavoro::timeline::MagicZoomSegment segment;
        segment.startTime = 1;
        segment.endTime = 3;
        document.magicZoomSegments = {segment};
        updateTimelineDuration(document.timeline);
        return document;
    }();
    ASSERT_TRUE(zavoro::test::timelineFaults(sound).empty());

    struct Case {
        const char* name;
        void (*plant)(EditDocument&);
        TimelineRule broken;
    };
    const Case cases[] = {
        {"overlap",
         [](EditDocument& d) {
             d.timeline.tracks[0].clips[1].startTime = 3.5;
             d.timeline.tracks[0].clips[1].duration = 4.5;
         },
         TimelineRule::noOverlap},
        {"partner left behind", [](EditDocument& d) { d.timeline.tracks[0].clips[0].duration = 3.0; },
         TimelineRule::linkedInLine},
        {"beyond the source",
         [](EditDocument& d) {
             auto& clip = d.timeline.tracks[0].clips[0];
             clip.sourceDuration = 6.0;
             clip.sourceStartTime = 3.0;
         },
         TimelineRule::withinSource},
        {"stale length", [](EditDocument& d) { d.timeline.duration = 10.0; }, TimelineRule::lengthIsLastEnd},
        {"zoom left behind", [](EditDocument& d) { d.timeline.tracks[2].clips[0].startTime = 5.0; },
         TimelineRule::zoomsWithClips},
        {"zoom without clip",
         [](EditDocument& d) { d.magicZoomSegments.push_back({.startTime = 6, .endTime = 7}); },
         TimelineRule::zoomsWithClips},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto planted = sound;
        c.plant(planted);
        const auto faults = zavoro::test::faultsAddedBy(sound, planted);
        ASSERT_FALSE(faults.empty());
        for (const auto& fault : faults)
            EXPECT_EQ(fault.rule, c.broken) << fault.what;
        EXPECT_TRUE(zavoro::test::faultsAddedBy(planted, planted).empty())
            << "a fault held before is not added";
    }
}
