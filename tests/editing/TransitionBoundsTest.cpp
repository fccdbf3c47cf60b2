/*
 * Checks how long a transition between two touching clips may be, and that later edits do not
 * leave half of one behind. A transition is stored twice, as the out-transition of the first clip
 * and the in-transition of the second. The first test compares the offered maximum with what
 * applying stores; the second links two clips and then deletes, moves or splits around the join.
 */
#include "EditingFixture.h"
#include "editing/DeleteClips.h"
#include "editing/MoveClips.h"
#include "editing/SplitClips.h"
#include "editing/Transitions.h"

#include <gtest/gtest.h>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;
using zavoro::timeline::TransitionType;
using zavoro::timeline::VideoTransition;

namespace {

// Two video clips side by side of the given lengths.
EditDocument pair(double first, double second) {
    // The second clip starts exactly where the first ends, which makes them neighbours.
    return documentOf({trackOf(TrackType::video, {{0, first}, {first, second}})});
}

} // namespace

TEST(TransitionBounds, TheLongestOfferedIsWhatApplyStoresWithBothEdgesOfAClipFittingInIt) {
    struct Case {
        const char* what;
        double first, second;
        double firstIn, secondOut; // transitions already on the far edges (0: none)
        double requested;
        double expected;
    };
    // A clip's far transition uses up part of its length: 3 s with 2 s at the start leaves 1 s,
    // and 2 s with 1.5 s at the end leaves 0.5 s. The 0.1 s floor wins even over clips of 0.05 s.
    const Case cases[] = {
        {"the shorter clip bounds it", 0.5, 3, 0, 0, 1.0, 0.5},
        {"never above 2 s", 5, 5, 0, 0, 3.0, 2.0},
        {"never below 0.1 s", 0.05, 0.05, 0, 0, 1.0, 0.1},
        {"the first clip's in-transition takes its share", 3, 5, 2.0, 0, 2.0, 1.0},
        {"the next clip's out-transition takes its share", 5, 2, 0, 1.5, 2.0, 0.5},
        {"a request under the bound is kept", 5, 5, 1.0, 1.0, 0.75, 0.75},
    };
    for (const auto& c : cases) {
        auto document = pair(c.first, c.second);
        auto& clips = document.timeline.tracks[0].clips;
        if (c.firstIn > 0) clips[0].inTransition = VideoTransition{TransitionType::slideUp, c.firstIn};
        if (c.secondOut > 0) clips[1].outTransition = VideoTransition{TransitionType::slideUp, c.secondOut};
        const QUuid id = clips[0].id;
        const double bound = maxTransitionDuration(document.timeline, id);
        // The request is at least the bound, so what gets stored is the bound itself, on both
        // clips. The case's own request is applied separately below.
        const Edit edit =
            applyTransition(document, TransitionType::zoomOutIn, id, std::max(c.requested, bound));
        ASSERT_TRUE(edit.changed) << c.what;
        const auto& after = edit.document.timeline.tracks[0].clips;
        EXPECT_DOUBLE_EQ(after[0].outTransition->duration, bound) << c.what;
        EXPECT_DOUBLE_EQ(after[1].inTransition->duration, bound) << c.what;
        const Edit asked = applyTransition(document, TransitionType::zoomOutIn, id, c.requested);
        EXPECT_DOUBLE_EQ(asked.document.timeline.tracks[0].clips[0].outTransition->duration, c.expected)
            << c.what;
    }
}

TEST(TransitionBounds, MovesDeletesAndSplitsClearInTransitionsLeftWithoutTheirOutTransition) {
    // Three clips: A → B carries a transition, C follows B without one.
    auto document = documentOf({trackOf(TrackType::video, {{0, 4}, {4, 4}, {8, 4}})});
    auto& clips = document.timeline.tracks[0].clips;
    const QUuid a = clips[0].id, b = clips[1].id, c = clips[2].id;
    const Edit applied = applyTransition(document, TransitionType::crossDissolve, a, 1.0);
    ASSERT_TRUE(applied.changed);
    const EditDocument linked = applied.document;
    // Also false when no clip has the id.
    auto inOf = [](const EditDocument& d, const QUuid& id) {
        for (const auto& clip : d.timeline.tracks[0].clips)
            if (clip.id == id) return clip.inTransition.has_value();
        return false;
    };

    // This edit and those below all start from the linked state, not from each other's result.
    const Edit deleted = deleteSelectedClips(linked, {a});
    ASSERT_TRUE(deleted.changed);
    EXPECT_FALSE(inOf(deleted.document, b)) << "the clip before it is gone";

    // C spans 8 to 12 s, so at 20 s B comes after it.
    const Edit moved = moveClip(linked, b, 20.0, false);
    ASSERT_TRUE(moved.changed);
    EXPECT_FALSE(inOf(moved.document, b)) << "it now follows C, which has no out-transition";

    const Edit movedOther = moveClip(linked, c, 30.0, false);
    ASSERT_TRUE(movedOther.changed);
    EXPECT_TRUE(inOf(movedOther.document, b)) << "A still comes right before it";

    // The cut at 2 s leaves pieces at 0 to 2 and 2 to 4 s; the second still ends where B starts.
    const Edit split = splitClip(linked, linked.timeline.tracks[0].id, 2.0);
    ASSERT_TRUE(split.changed);
    EXPECT_TRUE(inOf(split.document, b)) << "the second piece of A carries the out-transition";
}
