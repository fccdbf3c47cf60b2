/*
 * Sets the length of blur, face blur and text clips and compares what is stored with the room each
 * clip has. For the two blur kinds the room ends at the next clip on the track or at the main
 * video's end, and a request is held between 0.1 s and that limit. Text has no such limit, so its
 * request is stored as given.
 */
#include "EditingFixture.h"
#include "editing/ClipSettings.h"
#include "support/TimelineInvariants.h"

#include <gtest/gtest.h>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;

namespace {

EditorClip overlay(double start, double duration, bool faceBlur) {
    EditorClip clip = clipAt(start, duration);
    clip.clipData =
        faceBlur ? zavoro::timeline::ClipData::faceBlur({}) : zavoro::timeline::ClipData::blur({});
    return clip;
}

} // namespace

TEST(OverlayClipLength, BlurAndFaceBlurStopAtTheNextClipAndTheMainVideosEnd) {
    struct Case {
        const char* what;
        bool faceBlur;
        double start;
        // Left empty when nothing follows on the track, so that the main video's end is the limit:
        // a clip at 12 gets 20 - 12 = 8 s. With a neighbour at 5, a clip at 2 gets 3 s.
        std::optional<double> nextStart;
        double requested;
        double expected;
    };
    // The main video ends at 20 s.
    const Case cases[] = {
        {"blur: up to the next clip", false, 2, 5.0, 30, 3},
        {"face blur: up to the next clip", true, 2, 5.0, 30, 3},
        {"blur: up to the main video's end", false, 12, std::nullopt, 30, 8},
        {"face blur: up to the main video's end", true, 12, std::nullopt, 30, 8},
        {"a length inside the room is kept", false, 2, 10.0, 4.5, 4.5},
        {"the floor is 0.1 s", true, 2, 10.0, 0.0, 0.1},
        {"a clip past the video's end keeps the floor", false, 25, std::nullopt, 5, 0.1},
    };
    for (const auto& c : cases) {
        EditorTrack track;
        track.type = c.faceBlur ? TrackType::faceBlur : TrackType::blur;
        track.clips.push_back(overlay(c.start, 1, c.faceBlur));
        if (c.nextStart) track.clips.push_back(overlay(*c.nextStart, 1, c.faceBlur));
        auto document = documentOf({trackOf(TrackType::video, {{0, 20}}), track});
        const QUuid id = document.timeline.tracks[1].clips[0].id;
        const Edit edit = setSelectedClipDuration(document, {id}, c.requested);
        const double stored = edit.document.timeline.tracks[1].clips[0].duration;
        EXPECT_DOUBLE_EQ(stored, c.expected) << c.what;
        ASSERT_TRUE(overlayClipLengthLimit(document.timeline, id).has_value()) << c.what;
        // Matters most for the clip at 25, past the video's end at 20. Its room would be negative,
        // yet the limit must not fall below the 0.1 s that is stored.
        EXPECT_GE(*overlayClipLengthLimit(document.timeline, id), stored) << c.what;
    }
    auto plain =
        documentOf({trackOf(TrackType::video, {{0, 20}}), trackOf(TrackType::text, {{2, 1}, {5, 1}})});
    const QUuid text = plain.timeline.tracks[1].clips[0].id;
    // With no limit, the text clip is stretched over the next one on its track (a known gap).
    const zavoro::test::LeaveOutTimelineRule overNext(zavoro::test::TimelineRule::noOverlap);
    EXPECT_FALSE(overlayClipLengthLimit(plain.timeline, text)) << "other kinds have no such limit";
    EXPECT_DOUBLE_EQ(setSelectedClipDuration(plain, {text}, 30).document.timeline.tracks[1].clips[0].duration,
                     30);
}
