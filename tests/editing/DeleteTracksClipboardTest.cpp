/*
 * Exercises clip deletion, gap closing, track operations, copy and paste, and transitions on small
 * in-memory timelines. An editing operation answers an Edit whose document holds the result and
 * whose refusal tells why nothing was done. The tests count on the input staying as it was: one
 * start document serves several operations in a row, and expectations on a result read
 * edit.document.
 */
#include "EditingFixture.h"
#include "editing/Clipboard.h"
#include "editing/DeleteClips.h"
#include "editing/TrackOperations.h"
#include "editing/Transitions.h"

#include <gtest/gtest.h>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;
using Spans = std::vector<std::pair<double, double>>;

TEST(DeleteClips, EmptiedTracksGoExceptVideoAndLockedAreKept) {
    auto document = documentOf({trackOf(TrackType::video, {{0, 5}}), trackOf(TrackType::text, {{1, 1}}),
                                trackOf(TrackType::blur, {{2, 1}})});
    document.timeline.tracks[2].isLocked = true;
    const auto& t = document.timeline.tracks;
    const std::vector<QUuid> ids{t[0].clips[0].id, t[1].clips[0].id, t[2].clips[0].id};
    const auto edit = deleteSelectedClips(document, ids);
    ASSERT_TRUE(edit.changed);
    const auto& after = edit.document.timeline.tracks;
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(after[0].clips.empty()); // the video track stays
    EXPECT_EQ(after[1].type, TrackType::blur);
    EXPECT_EQ(after[1].clips.size(), 1u);
    EXPECT_EQ(*edit.selectedClipIds, std::vector<QUuid>{});
    // The length follows the clips that are left: the blur clip ends at 2 + 1 = 3, while the
    // deleted video clip had reached 5.
    EXPECT_EQ(edit.document.timeline.duration, 3.0);

    EXPECT_EQ(deleteSelectedClips(document, {}).refusal, Refusal::nothingSelected);
    EXPECT_EQ(deleteClip(document, t[2].clips[0].id, {}).refusal, Refusal::lockedTrack);
    EXPECT_EQ(deleteClip(document, QUuid::createUuid(), {}).refusal, Refusal::clipNotFound);
}

TEST(DeleteClips, MagicZoomClipTakesItsSegmentAndEvents) {
    auto document = documentOf({trackOf(TrackType::video, {{0, 10}})});
    EditorTrack zooms;
    zooms.type = TrackType::magicZoom;
    // The clip runs from 4.05 to 6.13. The segment near starts 0.05 s before it, far 0.15 s after
    // it; far stands first in the list, so a looser match could take the wrong one.
    auto clip = clipAt(4.05, 2.08);
    clip.clipData = zavoro::timeline::ClipData::magicZoom({});
    zooms.clips.push_back(clip);
    document.timeline.tracks.push_back(zooms);
    zavoro::timeline::MagicZoomSegment near, far;
    near.startTime = 4.0, near.endTime = 6.0;
    far.startTime = 4.2, far.endTime = 6.2;
    document.magicZoomSegments = {far, near};
    // The expected removals follow the segment's 4.0 to 6.0, not the clip's span: 3.97 and 6.03
    // go, being 0.03 s outside, while 6.1 stays although the clip runs to 6.13.
    for (double t : {3.9, 3.97, 5.0, 6.03, 6.1}) {
        zavoro::timeline::EditorZoomEvent event;
        event.timestamp = t;
        document.magicZoomEvents.push_back(event);
    }
    const auto edit = deleteClip(document, clip.id, {clip.id});
    ASSERT_EQ(edit.document.magicZoomSegments.size(), 1u);
    EXPECT_EQ(edit.document.magicZoomSegments[0].id, far.id); // 0.15 s away: no match
    ASSERT_EQ(edit.document.magicZoomEvents.size(), 2u);
    EXPECT_EQ(edit.document.magicZoomEvents[0].timestamp, 3.9);
    EXPECT_EQ(edit.document.magicZoomEvents[1].timestamp, 6.1);
    EXPECT_EQ(edit.document.timeline.tracks.size(), 1u);
}

TEST(Gaps, ListingClosingAndPacking) {
    // The pairs here are start and end, unlike those of trackOf, which are start and duration.
    const auto gapsOf = [](Spans spans) {
        EditorTrack track;
        for (const auto& [start, end] : spans)
            track.clips.push_back(clipAt(start, end - start));
        return findTrackGaps(track);
    };
    auto gaps = gapsOf({{0, 2}, {2.25, 3}});
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].gapStart, 2.0);
    EXPECT_EQ(gaps[0].gapDuration, 0.25);
    EXPECT_TRUE(gaps[0].clipBeforeId);
    // Both distances, before the first clip and between the two, are 1/128 s, too short to be
    // listed; the value is exact in binary, so rounding plays no part.
    EXPECT_TRUE(gapsOf({{0.0078125, 2}, {2.0078125, 3}}).empty());
    EXPECT_TRUE(gapsOf({{0, 2}, {1, 3}}).empty());
    gaps = gapsOf({{1, 2}});
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_FALSE(gaps[0].clipBeforeId);
    EXPECT_EQ(gaps[0].gapDuration, 1.0);

    auto document = documentOf({trackOf(TrackType::text, {{0, 2}, {5, 1}, {7, 1}})});
    const auto& clips = document.timeline.tracks[0].clips;
    // The clips run 0–2, 5–6 and 7–8. Closing the 3 s gap shifts the second and also the third
    // clip by 3, so the 1 s gap between those two remains.
    auto edit = closeGap(document, clips[0].id, clips[1].id);
    EXPECT_EQ(spansOf(edit.document.timeline.tracks[0]), (Spans{{0, 2}, {2, 3}, {4, 5}}));
    edit = closeGap(document, std::nullopt, clips[0].id);
    EXPECT_FALSE(edit.changed); // the first clip already starts at 0

    struct Case {
        // These are start and duration for trackOf, while packed holds start and end. The lists'
        // backing arrays live as long as cases because its braces initialise them in place.
        std::initializer_list<std::pair<double, double>> stored;
        Spans packed;
    };
    const Case cases[] = {
        {{{5, 1}, {1, 1}}, {{0, 1}, {1, 2}}},
        {{{0, 4}, {2, 1}, {6, 1}}, {{0, 4}, {4, 5}, {5, 6}}}, // an overlapping clip goes after the one before
    };
    for (const auto& c : cases) {
        // In the second case the clip at 2–3 lies inside 0–4 and is pushed right to 4–5, while the
        // one at 6 moves left to 5.
        const auto packed = closeTrackGaps(documentOf({trackOf(TrackType::text, c.stored)}), 0);
        EXPECT_TRUE(packed.changed);
        EXPECT_EQ(spansOf(packed.document.timeline.tracks[0]), c.packed);
    }
    EXPECT_EQ(closeTrackGaps(document, 3).refusal, Refusal::outOfRange);
    document.timeline.tracks[0].isLocked = true;
    EXPECT_EQ(closeTrackGaps(document, 0).refusal, Refusal::lockedTrack);
    EXPECT_EQ(closeGap(document, clips[0].id, clips[1].id).refusal, Refusal::lockedTrack);
}

TEST(TrackOperations, MoveDeleteAndFlags) {
    auto document = documentOf(
        {trackOf(TrackType::text, {}), trackOf(TrackType::blur, {}), trackOf(TrackType::shape, {})});
    const auto a = document.timeline.tracks[0].id, b = document.timeline.tracks[1].id,
               c = document.timeline.tracks[2].id;
    const auto order = [](const Edit& edit) {
        std::vector<QUuid> ids;
        for (const auto& track : edit.document.timeline.tracks)
            ids.push_back(track.id);
        return ids;
    };
    // The moved track takes the target's position: going down it ends up behind the target, going
    // up in front of it.
    EXPECT_EQ(order(moveTrack(document, a, c)), (std::vector<QUuid>{b, c, a}));
    EXPECT_EQ(order(moveTrack(document, c, a)), (std::vector<QUuid>{c, a, b}));
    EXPECT_FALSE(moveTrack(document, a, a).changed);

    auto deleted = deleteTrack(document, b, b);
    EXPECT_EQ(order(deleted), (std::vector<QUuid>{a, c}));
    EXPECT_TRUE(deleted.clearTrackSelection);

    auto locked = toggleTrackLock(document, a);
    EXPECT_TRUE(locked.document.timeline.tracks[0].isLocked);
    EXPECT_EQ(deleteTrack(locked.document, a, std::nullopt).refusal, Refusal::lockedTrack);
    auto video = documentOf({trackOf(TrackType::video, {})});
    EXPECT_EQ(deleteTrack(video, video.timeline.tracks[0].id, std::nullopt).refusal, Refusal::videoTrack);

    auto withAudio = documentOf({trackOf(TrackType::audio, {}), trackOf(TrackType::audio, {})});
    auto hidden = toggleTrackVisibility(withAudio, withAudio.timeline.tracks[1].id);
    EXPECT_TRUE(hidden.document.timeline.tracks[0].isVisible);
    EXPECT_FALSE(hidden.document.timeline.tracks[1].isVisible);
    EXPECT_FALSE(hidden.takesUndoSnapshot);
    EXPECT_TRUE(hidden.rebuildsPreview);
}

TEST(Clipboard, PasteGivesFreshIdsAndLandsAfterTheAnchor) {
    auto document = documentOf({trackOf(TrackType::video, {{0, 10}}), trackOf(TrackType::text, {{1, 2}})});
    auto& text = document.timeline.tracks[1];
    // An effect has an id of its own, which a pasted clip has to renew along with the clip's.
    text.clips[0].effects.push_back({});
    const auto original = text.clips[0];

    const auto duplicated = duplicateSelection(document, {original.id}, std::nullopt, 0.0, true);
    ASSERT_TRUE(duplicated.changed);
    const auto& clips = duplicated.document.timeline.tracks[1].clips;
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(spansOf(duplicated.document.timeline.tracks[1]), (Spans{{1, 3}, {3, 5}}));
    EXPECT_NE(clips[1].id, original.id);
    EXPECT_NE(clips[1].effects[0].id, original.effects[0].id);
    EXPECT_EQ(*duplicated.selectedClipIds, std::vector<QUuid>{clips[1].id});

    // A locked track is never pasted into: the clip gets a new track right after it.
    document.timeline.tracks[1].isLocked = true;
    const auto copy = copySelection(document.timeline, {original.id}, std::nullopt);
    PasteContext context;
    context.targetTrackId = document.timeline.tracks[1].id;
    // Pasted at 9.5 the 2 s clip would run to 11.5, past the main video's end at 10, so it is
    // pulled back to start at 10 - 2 = 8.
    context.playhead = 9.5;
    const auto pasted = pasteFromClipboard(document, *copy.item, context);
    ASSERT_EQ(pasted.document.timeline.tracks.size(), 3u);
    EXPECT_EQ(spansOf(pasted.document.timeline.tracks[2]), (Spans{{8, 10}})); // fitted inside the main video

    // With no clip selected, the track id makes the whole track the thing to duplicate. The lock
    // doesn't prevent it, and the copied clip keeps its time.
    const auto track = duplicateSelection(document, {}, document.timeline.tracks[1].id, 0.0, true);
    ASSERT_EQ(track.document.timeline.tracks.size(), 3u);
    EXPECT_NE(track.document.timeline.tracks[2].id, document.timeline.tracks[1].id);
    EXPECT_NE(track.document.timeline.tracks[2].clips[0].id, original.id);
    EXPECT_EQ(spansOf(track.document.timeline.tracks[2]), (Spans{{1, 3}}));

    EditorTrack zooms;
    zooms.type = TrackType::magicZoom;
    EXPECT_FALSE(copyTrack(zooms).item);
    EXPECT_STREQ(copyTrack(zooms).refusal, magicZoomTracksNotCopied);
}

TEST(Transitions, ApplyClampsAndRemoveClearsBothSides) {
    // The clips are stored out of time order: index 1 plays at 0–4, index 0 at 4–7, index 2 at
    // 7–7.5. Neighbours must therefore be found by time, not by index.
    auto document = documentOf({trackOf(TrackType::video, {{4, 3}, {0, 4}, {7, 0.5}})});
    const auto& clips = document.timeline.tracks[0].clips;
    const auto first = clips[1].id, second = clips[0].id;
    EXPECT_EQ(nextClipForTransition(document.timeline, first)->id, second);
    // The following clip lasts only 0.5 s, which caps the transition; the last clip has none after
    // it, so its limit is 0.
    EXPECT_EQ(maxTransitionDuration(document.timeline, second), 0.5);
    EXPECT_EQ(maxTransitionDuration(document.timeline, clips[2].id), 0.0);

    const auto type = zavoro::timeline::TransitionType::slideUp;
    struct Case {
        double requested, stored;
    };
    // The two clips last 4 and 3 s, so 5.0 is cut to a ceiling of 2.0, not to a clip's length;
    // 0.01 is raised to 0.1 and 1.5 is in range.
    for (const auto& c : {Case{5.0, 2.0}, Case{0.01, 0.1}, Case{1.5, 1.5}}) {
        const auto edit = applyTransition(document, type, first, c.requested);
        const auto& after = edit.document.timeline.tracks[0].clips;
        EXPECT_EQ(after[1].outTransition->duration, c.stored);
        EXPECT_EQ(after[0].inTransition->duration, c.stored);
    }
    const auto applied = applyTransition(document, type, first, 1.0);
    const auto removed = removeTransition(applied.document, first);
    // Comparing whole documents shows that removal by the first clip's id also clears the second
    // clip's inTransition and leaves nothing else altered.
    EXPECT_EQ(removed.document, document);
    EXPECT_EQ(applyTransition(document, type, clips[2].id, 1.0).refusal, Refusal::outOfRange);
}
