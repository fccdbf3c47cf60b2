// Every document an editing operation answers in this test program passes through commit();
// the program is linked with commit() wrapped (CMakeLists.txt), so each result is checked
// against the timeline rules of support/TimelineInvariants.h without each test asking for it.

#include "EditingFixture.h"
#include "editing/DeleteClips.h"
#include "editing/MoveClips.h"
#include "editing/SplitClips.h"
#include "editing/TrimClips.h"
#include "support/TimelineInvariants.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;
using zavoro::test::TimelineRule;

namespace {

// Goes up by one for each commit() that passes through checkedCommit, so a test can tell that the
// wrapping is in force.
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

// A document that keeps every rule: two video clips, the audio clip lined up with the first,
// and a zoom clip over 1 … 3 s with its segment.
EditDocument soundDocument() {
    auto document =
        documentOf({trackOf(TrackType::video, {{0, 4}, {4, 4}}), trackOf(TrackType::audio, {{0, 4}})});
    // documentOf gives text data to every track that isn't video, so the audio clip needs its own
    // data before it can count as the video's partner.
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
}

} // namespace

// The real commit() and its checked stand-in (the linker's --wrap names).
Edit realCommit(const EditDocument& before,
                EditDocument after) __asm__("__real__ZN6zavoro7editing6commitERKNS0_12EditDocumentES1_");
// The linker's --wrap option sends undefined references to commit() here and leaves the real one
// reachable under __real_. The labels spell out the mangled name, namespace and parameter types
// included, so a changed signature must be repeated in both. A call resolved inside commit()'s own
// object file would not be diverted.
Edit checkedCommit(const EditDocument& before,
                   EditDocument after) __asm__("__wrap__ZN6zavoro7editing6commitERKNS0_12EditDocumentES1_");

Edit checkedCommit(const EditDocument& before, EditDocument after) {
    // The state before the edit must stay whole for the comparison below, so only after is moved
    // away; what gets checked is the document in the answer.
    Edit edit = realCommit(before, std::move(after));
    ++checkedEdits;
    const auto& leftOut = zavoro::test::timelineRulesLeftOut();
    // Only faults that the earlier document didn't have count, so a test may start from one that
    // breaks a rule. ADD_FAILURE lets the function go on and return the edit; the fatal macros
    // need a void function.
    for (const auto& fault : zavoro::test::faultsAddedBy(before, edit.document))
        if (std::find(leftOut.begin(), leftOut.end(), fault.rule) == leftOut.end())
            ADD_FAILURE() << "after an edit, not so that " << ruleName(fault.rule) << ": " << fault.what;
    return edit;
}

TEST(EveryEdit, IsCheckedAgainstTheTimelineRules) {
    const int before = checkedEdits;
    const auto document = documentOf({trackOf(TrackType::video, {{0, 5}, {5, 5}})});
    // The answer is not needed: one move has to raise the counter by exactly one.
    moveClip(document, document.timeline.tracks[0].clips[1].id, 7.0, false);
    EXPECT_EQ(checkedEdits, before + 1) << "commit() is no longer wrapped: the edits go unchecked";
}

TEST(EveryEdit, EachRuleNamesTheDocumentThatBreaksIt) {
    const auto sound = soundDocument();
    ASSERT_TRUE(zavoro::test::timelineFaults(sound).empty());

    struct Case {
        const char* name;
        void (*plant)(EditDocument&);
        TimelineRule broken;
    };
    // Each entry breaks a single rule and keeps the others, or the check on every fault below
    // would fail. In the second the video clip shrinks to 3 s beside its 4 s audio, while the last
    // end stays at 8.
    const Case cases[] = {
        {"overlap",
         [](EditDocument& d) {
             // The start moves to 3.5, half a second into the first clip, and the duration grows
             // to 4.5 so that the end stays at 8 and the length rule still holds.
             d.timeline.tracks[0].clips[1].startTime = 3.5;
             d.timeline.tracks[0].clips[1].duration = 4.5;
         },
         TimelineRule::noOverlap},
        {"partner left behind", [](EditDocument& d) { d.timeline.tracks[0].clips[0].duration = 3.0; },
         TimelineRule::linkedInLine},
        {"beyond the source",
         [](EditDocument& d) {
             // From 3.0 the 4 s clip would play to 7.0 of a source that holds 6.0.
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
        // Compared with itself, a document adds nothing, however many faults it holds;
        // checkedCommit relies on this.
        EXPECT_TRUE(zavoro::test::faultsAddedBy(planted, planted).empty())
            << "a fault held before is not added";
    }
}

// The moves, trims, cuts and deletions of the zoom clip and of the linked video clip: each
// result is checked as it is committed, so a segment or a partner left behind fails here.
TEST(EveryEdit, MovesTrimsCutsAndDeletionsOfZoomAndLinkedClipsKeepTheRules) {
    const auto sound = soundDocument();
    const QUuid video = sound.timeline.tracks[0].clips[0].id;
    const QUuid zoom = sound.timeline.tracks[2].clips[0].id;
    const QUuid videoTrack = sound.timeline.tracks[0].id;
    struct Case {
        const char* name;
        // std::function is needed because the lambdas capture the ids; the plain function pointer
        // used for plant above takes only captureless ones.
        std::function<Edit(const EditDocument&)> edit;
    };
    const Case cases[] = {
        {"move the zoom clip", [&](const EditDocument& d) { return moveClip(d, zoom, 5.0, false); }},
        {"trim the zoom clip's start", [&](const EditDocument& d) { return trimClipStart(d, zoom, 1.5); }},
        {"trim the zoom clip's end", [&](const EditDocument& d) { return trimClipEnd(d, zoom, 1.0); }},
        {"delete the zoom clip", [&](const EditDocument& d) { return deleteSelectedClips(d, {zoom}); }},
        {"trim the linked video's start",
         [&](const EditDocument& d) { return trimClipStart(d, video, 1.0); }},
        {"trim the linked video's end", [&](const EditDocument& d) { return trimClipEnd(d, video, 3.0); }},
        {"cut the linked video", [&](const EditDocument& d) { return splitClip(d, videoTrack, 2.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused edit could pass without testing anything, so a change is required; the rules
        // themselves are checked in checkedCommit, whose failures carry the trace's name.
        EXPECT_TRUE(c.edit(sound).changed);
    }
}
