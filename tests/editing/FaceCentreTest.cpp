/*
 * Checks how face detection results become clips on a face centre track. faceAt builds a face with
 * a known centre and sample times; a centre x of 0.5 means no offset. enableFaceCenter lays down
 * the track, applyFaceCenterResult then replaces its clips, and disableFaceCenter removes it,
 * while buildFaceCenterClips is also tried on its own.
 */
#include "editing/FaceCentre.h"
#include "EditingFixture.h"

#include <gtest/gtest.h>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;
using zavoro::media::DetectedFaceSequence;
using zavoro::timeline::FaceCenterClipData;

namespace {

DetectedFaceSequence faceAt(std::initializer_list<double> times, double centreX, double size = 0.2) {
    DetectedFaceSequence face;
    face.id = QUuid::createUuid();
    for (double t : times)
        face.keyframes.push_back({t, QRectF(centreX - size / 2, 0.5 - size / 2, size, size)});
    // front() and back() may not be called on an empty list, so a face without samples gets 0.
    face.duration = face.keyframes.empty() ? 0 : face.keyframes.back().time - face.keyframes.front().time;
    return face;
}

} // namespace

TEST(FaceCentre, EnableAddsOneTrackAfterTheVideoAndResultsReplaceItsClips) {
    auto document = documentOf({trackOf(TrackType::video, {{0, 10}}), trackOf(TrackType::text, {{0, 1}})});
    EXPECT_TRUE(enableFaceCenter(document, false).refused());
    const auto enabled = enableFaceCenter(document, true);
    ASSERT_TRUE(enabled.changed);
    const auto& tracks = enabled.document.timeline.tracks;
    ASSERT_EQ(tracks[1].type, TrackType::faceCenter);
    EXPECT_EQ(tracks[1].clips.at(0).duration, 10.0);
    EXPECT_TRUE(enableFaceCenter(enabled.document, true).refused());

    // A face at x 0.75 (offset 0.5) seen from 0 to 1 s: one segment clip reaching to its last
    // sample plus the sample interval, then a neutral clip over the 8.9 s left.
    const auto face = faceAt({0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}, 0.75);
    // This face comes first and is seen for longer, 5 s against 1 s, but is much smaller. It lies
    // left of the middle, so the positive offset expected below shows that the larger one was
    // chosen.
    const auto small = faceAt({0.0, 5.0}, 0.3, 0.05);
    const auto applied = applyFaceCenterResult(enabled.document, {small, face});
    ASSERT_TRUE(applied.changed);
    const auto& clips = applied.document.timeline.tracks[1].clips;
    ASSERT_GE(clips.size(), 2u);
    EXPECT_EQ(clips.front().startTime, 0.0);
    EXPECT_NEAR(clips.back().startTime + clips.back().duration, 10.0, 1e-9);
    EXPECT_EQ(clips.back().clipData.get<FaceCenterClipData>()->offsetX, 0.0); // neutral tail
    EXPECT_GT(clips.front().clipData.get<FaceCenterClipData>()->offsetX, 0.0);

    // The track is found again by kind, wherever it is now.
    auto moved = enabled.document;
    // Text now sits at 1 and the face centre track at 2, so a fixed index would overwrite the text
    // clip.
    std::swap(moved.timeline.tracks[1], moved.timeline.tracks[2]);
    const auto again = applyFaceCenterResult(moved, {face});
    EXPECT_EQ(again.document.timeline.tracks[2].type, TrackType::faceCenter);
    EXPECT_EQ(again.document.timeline.tracks[2].clips.size(), clips.size());
    EXPECT_EQ(again.document.timeline.tracks[1].type, TrackType::text);
    EXPECT_EQ(disableFaceCenter(applied.document).document.timeline.tracks.size(), 2u);
}

TEST(FaceCentre, SegmentsSplitAtPausesAndClampOffsets) {
    // The offset would be (1.2 - 0.5) * 2 = 1.4 and is limited to 1.0; a single sample is still
    // enough for a clip.
    const auto far = faceAt({0.0}, 1.2);
    const auto clips = buildFaceCenterClips(far, 1.0);
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips[0].clipData.get<FaceCenterClipData>()->offsetX, 1.0);

    // A pause of 0.5 s starts a new segment at the same place.
    const auto paused = faceAt({0.0, 0.1, 0.2, 0.7, 0.8}, 0.5);
    const auto split = buildFaceCenterClips(paused, 0.9);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_NEAR(split[1].startTime, 0.7, 1e-9);
    // The first clip is stretched over the pause to 0.7, where the second starts, so no neutral
    // clip is put between them.
    EXPECT_NEAR(split[0].duration, 0.7, 1e-9);
}
