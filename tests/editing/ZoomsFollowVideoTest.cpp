// The zooms stay on the picture they were made for, and closing a gap keeps picture and sound
// together: a 20 s recording with its sound and four zooms, cut, moved, trimmed and emptied.

#include "EditingFixture.h"
#include "editing/DeleteClips.h"
#include "editing/MoveClips.h"
#include "editing/SplitClips.h"
#include "editing/TrackOperations.h"
#include "editing/TrimClips.h"
#include "support/TimelineInvariants.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;
using zavoro::timeline::ClipData;
using zavoro::timeline::MagicZoomSegment;
using Spans = std::vector<std::pair<double, double>>;

namespace {

constexpr std::size_t videoRow = 0, audioRow = 1, zoomRow = 2;

// The recording 0–20 s on the video and audio rows, zooms at 1–3, 8–10, 14–16 and 18.5–19.8 s
// with their clips, and a zoom event inside each.
EditDocument recording() {
    EditorClip video = clipAt(0, 20, "Video");
    video.sourceDuration = 20;
    video.clipData = ClipData::video(QUrl::fromLocalFile("/tmp/recording.mov"));
    EditorClip audio = clipAt(0, 20, "Audio");
    audio.sourceDuration = 20;
    audio.clipData = ClipData::audio({});
    EditDocument document;
    document.timeline.tracks = {EditorTrack{}, EditorTrack{}, EditorTrack{}};
    document.timeline.tracks[videoRow].type = TrackType::video;
    document.timeline.tracks[videoRow].clips = {video};
    document.timeline.tracks[audioRow].type = TrackType::audio;
    document.timeline.tracks[audioRow].clips = {audio};
    document.timeline.tracks[zoomRow].type = TrackType::magicZoom;
    for (const auto& [start, end] : Spans{{1, 3}, {8, 10}, {14, 16}, {18.5, 19.8}}) {
        MagicZoomSegment segment;
        segment.startTime = start, segment.endTime = end;
        segment.keyframes = {
            {start, {0.5, 0.5}, 1.0}, {start + 0.5, {0.3, 0.6}, 2.0}, {end, {0.5, 0.5}, 1.0}};
        document.magicZoomSegments.push_back(segment);
        EditorClip clip = clipAt(start, end - start, "Zoom");
        clip.clipData = ClipData::magicZoom({});
        document.timeline.tracks[zoomRow].clips.push_back(clip);
        zavoro::timeline::EditorZoomEvent event;
        event.timestamp = start + 0.5;
        document.magicZoomEvents.push_back(event);
    }
    updateTimelineDuration(document.timeline);
    return document;
}

const EditorClip& clipStartingAt(const EditDocument& document, std::size_t row, double start) {
    for (const auto& clip : document.timeline.tracks.at(row).clips)
        if (std::abs(clip.startTime - start) < 1e-9) return clip;
    throw std::runtime_error("no clip there");
}

// Cuts 5–12 s out of picture and sound: two splits and the middle pieces deleted.
EditDocument cutOut(EditDocument document) {
    const QUuid videoTrack = document.timeline.tracks[videoRow].id;
    document = splitClip(document, videoTrack, 5).document;
    document = splitClip(document, videoTrack, 12).document;
    return deleteSelectedClips(
               document, {clipStartingAt(document, videoRow, 5).id, clipStartingAt(document, audioRow, 5).id})
        .document;
}

Edit closeCutOn(const EditDocument& cut, std::size_t row) {
    return closeGap(cut, clipStartingAt(cut, row, 0).id, clipStartingAt(cut, row, 12).id);
}

Spans segmentSpans(const EditDocument& document) {
    Spans spans;
    for (const auto& segment : document.magicZoomSegments)
        spans.emplace_back(segment.startTime, segment.endTime);
    return spans;
}

Spans near(Spans spans) {
    for (auto& [start, end] : spans)
        start = std::round(start * 1000) / 1000, end = std::round(end * 1000) / 1000;
    return spans;
}

} // namespace

TEST(ZoomsFollowVideo, CutsMovesAndTrimsTakeTheZoomsAlong) {
    struct Case {
        const char* what;
        std::function<EditDocument(const EditDocument&)> edit;
        Spans zooms;   // the segments afterwards, in order
        double length; // the timeline's
        Spans video;   // the video row afterwards
    };
    const Case cases[] = {
        {"5-12 s cut out, the gap closed on the video row",
         [](const EditDocument& d) { return closeCutOn(cutOut(d), videoRow).document; },
         {{1, 3}, {7, 9}, {11.5, 12.8}},
         13,
         {{0, 5}, {5, 13}}},
        {"5-12 s cut out, the gap closed on the audio row",
         [](const EditDocument& d) { return closeCutOn(cutOut(d), audioRow).document; },
         {{1, 3}, {7, 9}, {11.5, 12.8}},
         13,
         {{0, 5}, {5, 13}}},
        {"5-12 s cut out, the video row's gaps closed",
         [](const EditDocument& d) { return closeTrackGaps(cutOut(d), videoRow).document; },
         {{1, 3}, {7, 9}, {11.5, 12.8}},
         13,
         {{0, 5}, {5, 13}}},
        {"the video clip moved 2 s on",
         [](const EditDocument& d) {
             // The picture moved alone, on its own track: its sound stays where it was.
             const zavoro::test::LeaveOutTimelineRule alone(zavoro::test::TimelineRule::linkedInLine);
             return moveClip(d, d.timeline.tracks[videoRow].clips[0].id, 2, false).document;
         },
         {{3, 5}, {10, 12}, {16, 18}, {20.5, 21.8}},
         22,
         {{2, 22}}},
        {"trimmed from the start past the first zoom",
         [](const EditDocument& d) {
             return trimClipStart(d, d.timeline.tracks[videoRow].clips[0].id, 4).document;
         },
         {{8, 10}, {14, 16}, {18.5, 19.8}},
         20,
         {{4, 20}}},
        {"trimmed at the end into the last zoom, which ends with the video",
         [](const EditDocument& d) {
             return trimClipEnd(d, d.timeline.tracks[videoRow].clips[0].id, 19.3).document;
         },
         {{1, 3}, {8, 10}, {14, 16}, {18.5, 19.3}},
         19.3,
         {{0, 19.3}}},
        {"picture and sound deleted",
         [](const EditDocument& d) {
             return deleteSelectedClips(
                        d, {d.timeline.tracks[videoRow].clips[0].id, d.timeline.tracks[audioRow].clips[0].id})
                 .document;
         },
         {},
         1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EditDocument before = recording();
        const EditDocument after = c.edit(before);
        EXPECT_EQ(near(segmentSpans(after)), c.zooms);
        EXPECT_NEAR(after.timeline.duration, c.length, 1e-9);
        EXPECT_EQ(near(spansOf(after.timeline.tracks[videoRow])), c.video);
        // Each zoom's clip and keyframes moved with it; the events of the zooms that went, went.
        const auto zoomTrack = firstTrackOfType(after.timeline, TrackType::magicZoom);
        ASSERT_EQ(zoomTrack.has_value(), !c.zooms.empty());
        if (zoomTrack) {
            EXPECT_EQ(near(spansOf(after.timeline.tracks[*zoomTrack])), c.zooms);
        }
        EXPECT_EQ(after.magicZoomEvents.size(), c.zooms.size());
        for (const auto& segment : after.magicZoomSegments) {
            EXPECT_NEAR(segment.keyframes.front().time, segment.startTime, 1e-9);
            EXPECT_NEAR(segment.keyframes.back().time, segment.endTime, 1e-9);
        }
    }
}

TEST(ZoomsFollowVideo, ClosingAGapKeepsPictureAndSoundTogetherOrSaysWhyNot) {
    const EditDocument cut = cutOut(recording());
    // Picture and sound close together from either row.
    for (std::size_t row : {videoRow, audioRow}) {
        const Edit closed = closeCutOn(cut, row);
        EXPECT_EQ(near(spansOf(closed.document.timeline.tracks[audioRow])), (Spans{{0, 5}, {5, 13}})) << row;
        EXPECT_EQ(near(spansOf(closed.document.timeline.tracks[videoRow])), (Spans{{0, 5}, {5, 13}})) << row;
    }

    // A clip of its own on the audio row in the way: refused with the reason, nothing moved.
    EditDocument music = cut;
    EditorClip song = clipAt(6, 3, "Song");
    song.clipData = ClipData::audio({});
    music.timeline.tracks[audioRow].clips.push_back(song);
    const Edit refused = closeCutOn(music, videoRow);
    EXPECT_EQ(refused.refusal, Refusal::linkedClipsInTheWay);
    EXPECT_FALSE(refused.changed);
    EXPECT_FALSE(message(Refusal::linkedClipsInTheWay).empty());
    // With the audio row locked the video row closes alone, its zooms with it.
    music.timeline.tracks[audioRow].isLocked = true;
    const Edit alone = closeCutOn(music, videoRow);
    ASSERT_TRUE(alone.changed);
    EXPECT_EQ(near(spansOf(alone.document.timeline.tracks[videoRow])), (Spans{{0, 5}, {5, 13}}));
    EXPECT_EQ(near(spansOf(alone.document.timeline.tracks[audioRow])), (Spans{{0, 5}, {12, 20}, {6, 9}}));
    EXPECT_EQ(near(segmentSpans(alone.document)), (Spans{{1, 3}, {7, 9}, {11.5, 12.8}}));
}

TEST(ZoomsFollowVideo, ZoomsTheEditMovesItselfAndZoomsOverNoVideoStayWhereTheyAre) {
    EditDocument document = recording();
    // A zoom past the video's end, over nothing.
    MagicZoomSegment beyond;
    beyond.startTime = 25, beyond.endTime = 27;
    document.magicZoomSegments.push_back(beyond);
    // The first zoom's clip moved by hand, and the video moved with it in one selection.
    const auto& tracks = document.timeline.tracks;
    // The selection holds the picture without its sound, which stays where it was.
    const zavoro::test::LeaveOutTimelineRule alone(zavoro::test::TimelineRule::linkedInLine);
    const Edit moved =
        moveSelectedClips(document, {tracks[videoRow].clips[0].id, tracks[zoomRow].clips[0].id}, 1);
    EXPECT_EQ(near(segmentSpans(moved.document)), (Spans{{2, 4}, {9, 11}, {15, 17}, {19.5, 20.8}, {25, 27}}));
}
