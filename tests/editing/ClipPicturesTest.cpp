#include "EditingFixture.h"
#include "editing/ClipPictures.h"

#include <gtest/gtest.h>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;

TEST(ClipPictures, RequestsCoverTheVisibleStretchInSourceTime) {
    auto clip = clipAt(10, 5);
    clip.clipData = zavoro::timeline::ClipData::video(QUrl::fromLocalFile("/tmp/v.mp4"));
    clip.playbackSpeed = 2.0;
    clip.sourceStartTime = 4;
    auto request = clipPictureRequest(clip, 11, 14);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, ClipPictureRequest::Kind::thumbnails);
    EXPECT_EQ(request->sourceStart, 6.0);
    EXPECT_EQ(request->sourceSpan, 6.0);
    EXPECT_FALSE(clipPictureRequest(clip, 0, 10));
    clip.playbackSpeed = -1;
    EXPECT_NEAR(clipPictureRequest(clip, 10, 15)->sourceSpan, 0.1, 1e-12);

    auto document = documentOf({trackOf(TrackType::video, {})});
    document.timeline.tracks[0].clips.push_back(clip);
    const auto stored = setClipThumbnails(document, clip.id, {QByteArray("jpeg")});
    ASSERT_TRUE(stored.changed);
    EXPECT_FALSE(stored.takesUndoSnapshot);
    EXPECT_FALSE(clipPictureRequest(stored.document.timeline.tracks[0].clips[0], 10, 15));
    EXPECT_EQ(setClipWaveform(document, clip.id, {0.5}).refusal, Refusal::wrongKind);
}
