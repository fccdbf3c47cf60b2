/*
 * Checks the shared ground of the edits, which is timeline length, clip order and the no-change
 * result, and then the functions that add clips. Those place a clip against the main video, choose
 * or create a track for it and return a new document, with the added clip selected in the text
 * case. Tests that add several clips pass each returned document on to the next call.
 */
#include "EditingFixture.h"
#include "editing/AddClips.h"

#include <gtest/gtest.h>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;
using zavoro::timeline::ClipType;

TEST(EditCommit, DurationIsTheLastClipEndOrOne) {
    EditorTimeline empty;
    EXPECT_EQ(timelineDuration(empty), 1.0);
    EXPECT_EQ(timelineDuration(documentOf({trackOf(TrackType::text, {})}).timeline), 1.0);
    // A clip of no length at 0 ends at 0, so the timeline still gets its fallback length of 1 s.
    EXPECT_EQ(timelineDuration(documentOf({trackOf(TrackType::text, {{0.0, 0.0}})}).timeline), 1.0);
    EXPECT_EQ(timelineDuration(documentOf({trackOf(TrackType::text, {{2.0, 3.5}})}).timeline), 5.5);
}

TEST(EditCommit, SortKeepsTheOrderOfEqualStarts) {
    std::vector<EditorClip> clips{clipAt(4, 1, "a"), clipAt(0, 1, "b"), clipAt(4, 1, "c")};
    // Clips "a" and "c" both start at 4 and must keep their order, so the sort has to be stable.
    sortClipsByStartTime(clips);
    EXPECT_EQ(clips[0].name, "b");
    EXPECT_EQ(clips[1].name, "a");
    EXPECT_EQ(clips[2].name, "c");
}

TEST(EditCommit, AnEditThatChangesNothingIsNoChange) {
    const auto document = documentOf({trackOf(TrackType::video, {{0, 10}})});
    const auto edit = commit(document, document);
    EXPECT_FALSE(edit.changed);
    // No change is a result of its own, distinct from a refusal: neither flag is set.
    EXPECT_FALSE(edit.refused());
}

TEST(AddClips, PlacementInsideTheMainVideo) {
    const auto timeline = documentOf({trackOf(TrackType::video, {{0, 10}})}).timeline;
    struct Case {
        double playhead, length;
        std::optional<Placement> expected;
    };
    // In a 10 s video a playhead at 12 is pulled back to 9.9, so that the shortest clip, 0.1 s,
    // still fits. At 8 a 5 s clip is cut to the 2 s left, and a negative playhead becomes 0. A
    // requested length under 0.1 gives no placement at all.
    const Case cases[] = {
        {12.0, 5.0, Placement{9.9, 0.1}}, {2.0, 5.0, Placement{2.0, 5.0}}, {8.0, 5.0, Placement{8.0, 2.0}},
        {-3.0, 5.0, Placement{0.0, 5.0}}, {2.0, 0.05, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto placed = placeClip(timeline, c.playhead, c.length);
        ASSERT_EQ(placed.has_value(), c.expected.has_value()) << c.playhead;
        if (!placed) continue;
        EXPECT_NEAR(placed->start, c.expected->start, 1e-9) << c.playhead;
        EXPECT_NEAR(placed->duration, c.expected->duration, 1e-9) << c.playhead;
    }
    const auto tiny = documentOf({trackOf(TrackType::video, {{0, 0.05}})}).timeline;
    // When the video itself is shorter than 0.1 s the minimum length wins, and the clip runs past
    // its end.
    EXPECT_EQ(placeClip(tiny, 0.0, 5.0), (Placement{0.0, 0.1}));
}

TEST(AddClips, TextClipsGetATrackEachAndAreSelected) {
    const auto document = documentOf({trackOf(TrackType::video, {{0, 10}})});
    const auto first = addTextClip(document, "New Text", 2.0, 5.0);
    ASSERT_TRUE(first.changed);
    // The two texts overlap in time (2 to 7 and 3 to 8), and each has its own track after the main
    // video.
    const auto second = addTextClip(first.document, "New Text", 3.0, 5.0);
    const auto& tracks = second.document.timeline.tracks;
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[1].type, TrackType::text);
    EXPECT_EQ(tracks[2].type, TrackType::text);
    EXPECT_EQ(tracks[2].clips.at(0).name, "New Text");
    EXPECT_EQ(*second.selectedClipIds, std::vector<QUuid>{tracks[2].clips[0].id});
    EXPECT_EQ(*second.selectedTrackId, tracks[2].id);

    const auto refused = addTextClip(document, "x", 2.0, 0.05);
    EXPECT_FALSE(refused.changed);
    EXPECT_EQ(refused.refusal, Refusal::tooShort);
    // A refusal still returns a document, equal to the one passed in.
    EXPECT_EQ(refused.document, document);
}

TEST(AddClips, ZoomAndPositionClipsShareTheirTrackInTimeOrder) {
    const auto document = documentOf({trackOf(TrackType::video, {{0, 10}})});
    auto edit = addCameraZoomClip(document, 5.0, 1.5);
    // Added second but starting earlier, so it must come first on the shared track.
    edit = addCameraZoomClip(edit.document, 1.0, 2.0);
    const auto& zooms = edit.document.timeline.tracks.at(1);
    ASSERT_EQ(zooms.clips.size(), 2u);
    EXPECT_EQ(zooms.clips[0].name, "Zoom 2.0x");
    EXPECT_EQ(zooms.clips[1].name, "Zoom 1.5x");
    EXPECT_EQ(zooms.clips[0].duration, 1.0);

    auto position = addCameraPositionClip(
        document, 12, zavoro::timeline::CameraPositionClipData::CameraPositionTransitionType::scale, 1.0);
    const auto& clip = position.document.timeline.tracks.at(1).clips.at(0);
    EXPECT_EQ(clip.name, "Cam \u2192 12");
    EXPECT_EQ(clip.duration, 0.5);
    const auto* data = clip.clipData.get<zavoro::timeline::CameraPositionClipData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->positionX, 1.0);
    EXPECT_EQ(data->positionY, 1.0);
}

TEST(AddClips, CameraOnlyTrackMovesToTheFrontAndNeedsACamera) {
    auto document = documentOf({trackOf(TrackType::video, {{0, 10}}), trackOf(TrackType::text, {{0, 1}}),
                                trackOf(TrackType::cameraOnly, {{6, 1}})});
    EXPECT_EQ(addCameraOnlyClip(document, 1.0, 10.0, false).refusal, Refusal::noCameraRecording);
    // The existing camera track is used again, so the count stays at three while it moves from
    // last to first and the main video shifts to index 1. The new clip, 1 to 4 s, goes before the
    // one already at 6.
    const auto edit = addCameraOnlyClip(document, 1.0, 3.0, true);
    const auto& tracks = edit.document.timeline.tracks;
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0].type, TrackType::cameraOnly);
    EXPECT_EQ(spansOf(tracks[0]), (std::vector<std::pair<double, double>>{{1, 4}, {6, 7}}));
    EXPECT_EQ(tracks[1].type, TrackType::video);
}
