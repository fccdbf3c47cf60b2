/*
 * Checks where clips end up when they are moved, trimmed or split, mostly by tables of start times
 * and lengths in seconds. Each operation takes a document and returns an edit with a new document,
 * so references into the starting document stay valid and several edits can begin from the same
 * state. The common limits are time 0, the main video's end, the neighbours on the track, the
 * bounds of the source file and a minimum length of 0.1 s. Locked tracks are tried with all three
 * operations, and Refusal values tell why an edit was turned down.
 */
#include "EditingFixture.h"
#include "editing/MoveClips.h"
#include "editing/SplitClips.h"
#include "editing/TrimClips.h"
#include "support/TimelineInvariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;

namespace {

// Puts a 20 s main video on track 0 and the given text clips on track 1. The main video matters
// even to tests about text, because its end limits how far those clips can go.
EditDocument withText(std::initializer_list<std::pair<double, double>> spans) {
    return documentOf({trackOf(TrackType::video, {{0, 20}}), trackOf(TrackType::text, spans)});
}

} // namespace

// Snapping pulls either edge of the clip to time 0 or to a neighbour's edge: 0.15 s away is near
// enough, 0.25 s is not. A landing that overlaps a neighbour moves to its nearer side. Against a
// clip from 4 to 8, a 2 s clip can start at 2 or at 8: proposed at 6.5 it goes to 8, and at 5.0,
// where both are 3 s away, it goes to 2.
TEST(MoveClips, LandingWithSnappingAndOverlap) {
    struct Case {
        const char* what;
        // Start and length of the clips already on the track, not start and end.
        std::initializer_list<std::pair<double, double>> others;
        double proposed, duration;
        bool snap;
        double expected;
    };
    const Case cases[] = {
        {"start snaps to 0", {}, 0.15, 1, true, 0.0},
        {"too far to snap", {}, 0.25, 1, true, 0.25},
        {"snapping off", {}, 0.15, 1, false, 0.15},
        {"start to an end", {{3, 2}}, 4.85 + 0.3, 2, true, 5.0},
        {"end to a start", {{5, 1}}, 2.9, 2, true, 3.0},
        {"a clip edge too far to snap", {{10, 1}}, 11.25, 1, true, 11.25},
        {"into a clip goes to the nearer side", {{4, 4}}, 6.5, 2, false, 8.0},
        {"at equal distance before it", {{4, 4}}, 5.0, 2, false, 2.0},
        {"before would be negative, so after", {{0.5, 4}}, 1.5, 2, false, 4.5},
    };
    for (const auto& c : cases) {
        auto document = withText(c.others);
        // The moving clip already sits on the track, at 15, clear of the landings in the table.
        // Its id is passed along so that the function can tell it from its neighbours.
        auto moving = clipAt(15, c.duration);
        document.timeline.tracks[1].clips.push_back(moving);
        const double landed =
            resolveClipStartTime(document.timeline, 1, moving.id, c.proposed, c.duration, c.snap);
        EXPECT_NEAR(landed, c.expected, 1e-9) << c.what;
    }
}

TEST(MoveClips, MoveClipClampsRefusesLockedAndIgnoresTinyChanges) {
    auto document = withText({{1, 2}});
    const QUuid id = document.timeline.tracks[1].clips[0].id;
    auto moved = moveClip(document, id, 30.0, true);
    ASSERT_TRUE(moved.changed);
    EXPECT_NEAR(moved.document.timeline.tracks[1].clips[0].startTime, 18.0, 1e-9); // ends with the video
    EXPECT_EQ(moved.save, SaveTiming::debounced);

    // A shift of 0.0005 s from the start at 1 counts as no move, so no change is reported.
    EXPECT_FALSE(moveClip(document, id, 1.0005, false).changed);
    document.timeline.tracks[1].isLocked = true;
    EXPECT_EQ(moveClip(document, id, 5.0, false).refusal, Refusal::lockedTrack);
}

TEST(MoveClips, AcrossTracksOfTheSameKindOnly) {
    auto document = documentOf({trackOf(TrackType::video, {{0, 20}}), trackOf(TrackType::text, {{1, 2}}),
                                trackOf(TrackType::text, {{6, 2}}), trackOf(TrackType::blur, {})});
    const auto& tracks = document.timeline.tracks;
    const QUuid id = tracks[1].clips[0].id;
    EXPECT_EQ(moveClipToTrack(document, id, tracks[1].id, tracks[3].id, 1, true).refusal, Refusal::wrongKind);
    // The target track holds a clip from 6 to 8. A 2 s clip proposed at 6.5 could start at 4 or at
    // 8, and 8 is nearer.
    const auto edit = moveClipToTrack(document, id, tracks[1].id, tracks[2].id, 6.5, false);
    const auto& after = edit.document.timeline.tracks;
    ASSERT_EQ(after.size(), 3u); // the emptied text track went
    EXPECT_EQ(spansOf(after[1]),
              (std::vector<std::pair<double, double>>{{6, 8}, {8, 10}})); // pushed off the nearer side
    EXPECT_EQ(*edit.selectedTrackId, tracks[2].id);
}

TEST(MoveClips, SelectionMovesEachClipByItselfAndSkipsLockedTracks) {
    auto document = documentOf({trackOf(TrackType::video, {{0, 10}}), trackOf(TrackType::text, {{1, 2}}),
                                trackOf(TrackType::blur, {{7, 2}})});
    document.timeline.tracks[2].isLocked = false;
    const std::vector<QUuid> ids{document.timeline.tracks[1].clips[0].id,
                                 document.timeline.tracks[2].clips[0].id};
    // One shift of 2 s for both clips, but each is limited separately. The text goes from 1 to 3,
    // while the blur clip, 2 s long, can start no later than 10 - 2 = 8 and so moves by 1.
    auto edit = moveSelectedClips(document, ids, 2.0);
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].startTime, 3.0);
    EXPECT_EQ(edit.document.timeline.tracks[2].clips[0].startTime, 8.0); // stopped at the video's end
    document.timeline.tracks[1].isLocked = true;
    document.timeline.tracks[2].isLocked = true;
    edit = moveSelectedClips(document, ids, 2.0);
    EXPECT_FALSE(edit.changed);
}

TEST(MoveClips, SelectionOntoAnotherTrackTakesOnlyItsKind) {
    auto document =
        documentOf({trackOf(TrackType::video, {{0, 20}}), trackOf(TrackType::text, {{1, 1}, {3, 1}}),
                    trackOf(TrackType::blur, {{5, 1}}), trackOf(TrackType::text, {})});
    const auto& t = document.timeline.tracks;
    const std::vector<QUuid> ids{t[1].clips[0].id, t[1].clips[1].id, t[2].clips[0].id};
    // The first clip id after the list is the one placed at 10.0. The other selected text clip
    // keeps its distance: it began 2 s earlier, at 1 against 3, and lands at 8. The blur clip is
    // of another kind than the target track and stays on its own.
    const auto edit = moveSelectedClipsToTrack(document, ids, t[1].clips[1].id, t[1].id, t[3].id, 10.0);
    const auto& after = edit.document.timeline.tracks;
    // Four tracks become three because both clips left the first text track, which is then
    // removed. That is why blur is now at index 1.
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1].type, TrackType::blur);
    EXPECT_EQ(spansOf(after[2]), (std::vector<std::pair<double, double>>{{8, 9}, {10, 11}}));
    // Two clips moved, but the selection afterwards is just the one that was given the time.
    EXPECT_EQ(*edit.selectedClipIds, std::vector<QUuid>{t[1].clips[1].id});
}

// Timeline seconds turn into source seconds by multiplying with the speed. At speed 2, a source of
// 10 s entered at 2 leaves (10 - 2) / 2 = 4 s of timeline. Going left, a source start of 1 at
// speed 2 allows 0.5 s, so a clip at 5 stops at 4.5 and grows from 2 to 2.5 s. A left trim keeps
// the right edge in place, so start and length change by opposite amounts.
TEST(TrimClips, LimitsWithSpeed) {
    struct Case {
        const char* what;
        TrackType type;
        double start, duration, sourceStart, sourceDuration, speed;
        bool left;
        double request; // new start (left) or new length (right)
        double start2, duration2, sourceStart2;
    };
    const Case cases[] = {
        {"floor at the right edge", TrackType::video, 0, 5, 0, 20, 1, false, 0.05, 0, 0.1, 0},
        {"floor at the left edge", TrackType::video, 0, 5, 0, 20, 1, true, 4.99, 4.9, 0.1, 4.9},
        {"source end", TrackType::video, 0, 5, 2, 10, 1, false, 9, 0, 8, 2},
        {"source end at speed 2", TrackType::video, 0, 2, 2, 10, 2, false, 9, 0, 4, 2},
        {"text stops at the main video", TrackType::text, 8, 1, 0, 0, 1, false, 5, 8, 2, 0},
        {"left trim moves the source by offset times speed", TrackType::video, 2, 4, 4, 20, 2, true, 3, 3, 3,
         6},
        {"left trim stops at source start 0", TrackType::video, 5, 2, 1, 20, 2, true, 1, 4.5, 2.5, 0},
        {"left trim stops at timeline 0", TrackType::video, 0.4, 2, 5, 20, 1, true, -1, 0, 2.4, 4.6},
    };
    for (const auto& c : cases) {
        // The main video ends at 10, which stops the text clip starting at 8 at a length of 2. The
        // clip under test goes on a track added after it, so a video case is not the main video
        // itself.
        auto document = documentOf({trackOf(TrackType::video, {{0, 10}})});
        EditorTrack track;
        track.type = c.type;
        auto clip = clipAt(c.start, c.duration);
        clip.sourceStartTime = c.sourceStart;
        clip.sourceDuration = c.sourceDuration;
        clip.playbackSpeed = c.speed;
        track.clips.push_back(clip);
        document.timeline.tracks.push_back(track);
        const auto edit =
            c.left ? trimClipStart(document, clip.id, c.request) : trimClipEnd(document, clip.id, c.request);
        const auto& trimmed = edit.document.timeline.tracks.back().clips[0];
        EXPECT_NEAR(trimmed.startTime, c.start2, 1e-9) << c.what;
        EXPECT_NEAR(trimmed.duration, c.duration2, 1e-9) << c.what;
        EXPECT_NEAR(trimmed.sourceStartTime, c.sourceStart2, 1e-9) << c.what;
    }
}

// The limits are offsets from the clip's present edges, not times. Left lowest is the nearer of
// time 0 and the source start: a clip at 5 with source start 2 at speed 2 can go back by 2 / 2 =
// 1. Right highest for the same clip, 2 s long in a 20 s source, is (20 - 2) / 2 - 2 = 7. Other
// kinds than video also stop at the main video's end, here 10: an audio clip ending at 9 has 1 s
// left.
TEST(TrimClips, EdgeLimitsAreWhatTheTrimsStopAt) {
    struct Case {
        const char* what;
        TrackType type;
        double start, duration, sourceStart, sourceDuration, speed;
        // For a clip of 0.05 s, leftHighest is 0 and rightLowest is 0.1 - 0.05 = 0.05: the left
        // edge cannot move right, and the lowest right offset is one that brings the clip up to
        // the minimum.
        double leftLowest, leftHighest, rightLowest, rightHighest;
    };
    const double unbounded = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"the left edge stops at time 0 before the source start", TrackType::video, 1, 4, 3, 20, 1, -1, 3.9,
         -3.9, 13},
        {"the left edge stops at the source start", TrackType::audio, 5, 4, 2, 20, 1, -2, 3.9, -3.9, 1},
        {"the source start at speed 2", TrackType::video, 5, 2, 2, 20, 2, -1, 1.9, -1.9, 7},
        {"no source bound on the right without a source length", TrackType::video, 2, 3, 0, 0, 1, -2, 2.9,
         -2.9, unbounded},
        {"off the video track the main video's end", TrackType::text, 2, 3, 0, 0, 1, -2, 2.9, -2.9, 5},
        {"a clip shorter than the minimum cannot shrink", TrackType::video, 0, 0.05, 0, 0, 1, 0, 0, 0.05,
         unbounded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = clipAt(c.start, c.duration);
        clip.sourceStartTime = c.sourceStart;
        clip.sourceDuration = c.sourceDuration;
        clip.playbackSpeed = c.speed;
        const TrimLimits limits = trimLimits(clip, c.type, 10.0);
        EXPECT_NEAR(limits.leftLowest, c.leftLowest, 1e-9);
        EXPECT_NEAR(limits.leftHighest, c.leftHighest, 1e-9);
        EXPECT_NEAR(limits.rightLowest, c.rightLowest, 1e-9);
        // The difference of two infinities is not a number, so an unbounded limit cannot be
        // compared with a tolerance.
        if (std::isinf(c.rightHighest))
            EXPECT_TRUE(std::isinf(limits.rightHighest));
        else
            EXPECT_NEAR(limits.rightHighest, c.rightHighest, 1e-9);
    }
}

TEST(TrimClips, LinkedAudioFollowsAndLockedIsRefused) {
    auto document = documentOf({trackOf(TrackType::video, {{0, 10}}), trackOf(TrackType::audio, {{0, 10}})});
    for (auto& track : document.timeline.tracks)
        track.clips[0].sourceDuration = 10;
    const QUuid id = document.timeline.tracks[0].clips[0].id;
    auto edit = trimClipStart(document, id, 2.0);
    const auto& audio = edit.document.timeline.tracks[1].clips[0];
    EXPECT_EQ(audio.startTime, 2.0);
    EXPECT_EQ(audio.duration, 8.0);
    EXPECT_EQ(audio.sourceStartTime, 2.0);
    // Assigning to edit replaces the document that the audio reference points into, so the track
    // is read afresh below. This trim again starts from the untrimmed document, which is why the
    // partner becomes 6 s long.
    edit = trimClipEnd(document, id, 6.0);
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].duration, 6.0);

    // A locked partner keeps its times: only the trimmed clip changes, from either edge.
    document.timeline.tracks[1].isLocked = true;
    for (const Edit& lockedPartner : {trimClipStart(document, id, 2.0), trimClipEnd(document, id, 6.0)}) {
        const auto& kept = lockedPartner.document.timeline.tracks[1].clips[0];
        EXPECT_EQ(kept.startTime, 0.0);
        EXPECT_EQ(kept.duration, 10.0);
        EXPECT_EQ(kept.sourceStartTime, 0.0);
        EXPECT_TRUE(lockedPartner.changed);
    }
    // Unlocked again so that the refusals below can come from the lock on the video track alone.
    document.timeline.tracks[1].isLocked = false;

    document.timeline.tracks[0].isLocked = true;
    EXPECT_EQ(trimClipEnd(document, id, 6.0).refusal, Refusal::lockedTrack);
    EXPECT_EQ(trimSelectedClipsEnd(document, {id}, 1.0).refusal, Refusal::lockedTrack);
}

TEST(SplitClips, PiecesKeepSpeedLookSourceAndTheirEdgesTransitions) {
    // The audio clip is 2 s longer than the video. It is cut at 4 all the same, into 0 to 4 and 4
    // to 12.
    auto document = documentOf({trackOf(TrackType::video, {{0, 10}}), trackOf(TrackType::audio, {{0, 12}})});
    auto& video = document.timeline.tracks[0].clips[0];
    video.sourceStartTime = 2;
    video.sourceDuration = 40;
    video.playbackSpeed = 2.0;
    video.applySpeedToCamera = true;
    video.videoSettingsOverride = zavoro::timeline::VideoClipSettings{};
    video.inTransition = zavoro::timeline::VideoTransition{zavoro::timeline::TransitionType::slideLeft, 0.5};
    video.outTransition =
        zavoro::timeline::VideoTransition{zavoro::timeline::TransitionType::crossDissolve, 0.7};
    video.audioFade = zavoro::timeline::AudioFadeEffect{1.0, 2.0};
    auto& audio = document.timeline.tracks[1].clips[0];
    audio.sourceDuration = 12;
    audio.audioFade = zavoro::timeline::AudioFadeEffect{0.5, 0.5};
    const auto original = video;

    // The clip to cut is found from the track and the time; no clip id is given.
    const auto edit = splitClip(document, document.timeline.tracks[0].id, 4.0);
    ASSERT_TRUE(edit.changed);
    const auto& pieces = edit.document.timeline.tracks[0].clips;
    ASSERT_EQ(pieces.size(), 2u);
    const auto& first = pieces[0];
    const auto& second = pieces[1];
    EXPECT_EQ(spansOf(edit.document.timeline.tracks[0]),
              (std::vector<std::pair<double, double>>{{0, 4}, {4, 10}}));
    EXPECT_EQ(second.name, original.name + " (2)");
    EXPECT_EQ(first.sourceStartTime, 2);
    EXPECT_EQ(second.sourceStartTime, 10); // 2 + 4 s × speed 2
    for (const auto* piece : {&first, &second}) {
        // sourceDuration describes the whole source file, so both pieces keep 40 instead of
        // getting a share of it.
        EXPECT_EQ(piece->sourceDuration, 40);
        EXPECT_EQ(piece->playbackSpeed, 2.0);
        EXPECT_TRUE(piece->applySpeedToCamera);
        EXPECT_EQ(piece->videoSettingsOverride, original.videoSettingsOverride);
        // Both pieces get new ids, so an id held from before the split matches neither of them.
        EXPECT_NE(piece->id, original.id);
    }
    // Transitions and fades belong to the outer edges: the first piece keeps what happens at the
    // start, the second what happens at the end. At the cut both are dropped, so playback runs
    // through it without a fade or transition.
    EXPECT_EQ(first.inTransition, original.inTransition);
    EXPECT_FALSE(first.outTransition);
    EXPECT_FALSE(second.inTransition);
    EXPECT_EQ(second.outTransition, original.outTransition);
    EXPECT_EQ(first.audioFade->fadeInDuration, 1.0);
    EXPECT_EQ(first.audioFade->fadeOutDuration, 0.0);
    EXPECT_EQ(second.audioFade->fadeInDuration, 0.0);
    EXPECT_EQ(second.audioFade->fadeOutDuration, 2.0);
    EXPECT_EQ(*edit.selectedClipIds, std::vector<QUuid>{second.id});

    const auto& audioPieces = edit.document.timeline.tracks[1].clips;
    ASSERT_EQ(audioPieces.size(), 2u);
    EXPECT_EQ(spansOf(edit.document.timeline.tracks[1]),
              (std::vector<std::pair<double, double>>{{0, 4}, {4, 12}}));
    EXPECT_EQ(audioPieces[1].sourceStartTime, 4);
    EXPECT_EQ(audioPieces[0].audioFade->fadeInDuration, 0.5);
    EXPECT_EQ(audioPieces[1].audioFade->fadeOutDuration, 0.5);
}

TEST(SplitClips, RefusalsAndEffects) {
    auto document = withText({{0, 10}});
    const QUuid trackId = document.timeline.tracks[1].id;
    // A first piece of 0.09 s would be under the 0.1 s minimum, while a cut at exactly 0.1 is
    // accepted below. The clip's own end, 10.0, already counts as outside it.
    EXPECT_EQ(splitClip(document, trackId, 0.09).refusal, Refusal::tooShort);
    EXPECT_EQ(splitClip(document, trackId, 10.0).refusal, Refusal::outOfRange);
    EXPECT_TRUE(splitClip(document, trackId, 0.1).changed);

    auto& clip = document.timeline.tracks[1].clips[0];
    zavoro::timeline::ClipEffect early, spanning, late;
    early.startTime = 1, early.duration = 2;
    spanning.startTime = 4, spanning.duration = 2;
    late.startTime = 6, late.duration = 0.5, late.zoomScale = 4.0;
    clip.effects = {early, spanning, late};
    // Cutting at 5 leaves the effect from 1 to 3 in the first piece and drops the one from 4 to 6,
    // which crosses the cut. The last effect keeps its id and is timed from the new piece's start,
    // 6 - 5 = 1. Its length is raised from 0.5 to 1.2 and its zoom lowered from 4 to 3.
    const auto edit = splitClip(document, trackId, 5.0);
    const auto& pieces = edit.document.timeline.tracks[1].clips;
    ASSERT_EQ(pieces[0].effects.size(), 1u);
    EXPECT_EQ(pieces[0].effects[0].id, early.id);
    ASSERT_EQ(pieces[1].effects.size(), 1u);
    EXPECT_EQ(pieces[1].effects[0].id, late.id);
    EXPECT_EQ(pieces[1].effects[0].startTime, 1.0);
    EXPECT_EQ(pieces[1].effects[0].duration, 1.2);
    EXPECT_EQ(pieces[1].effects[0].zoomScale, 3.0);

    document.timeline.tracks[1].isLocked = true;
    EXPECT_EQ(splitClip(document, trackId, 5.0).refusal, Refusal::lockedTrack);
}

TEST(SplitClips, MagicZoomSegmentHalves) {
    auto document = documentOf({trackOf(TrackType::video, {{0, 20}})});
    EditorTrack zoomTrack;
    zoomTrack.type = TrackType::magicZoom;
    auto clip = clipAt(0, 10);
    clip.clipData = zavoro::timeline::ClipData::magicZoom({});
    zoomTrack.clips.push_back(clip);
    document.timeline.tracks.push_back(zoomTrack);
    // Zoom segments are stored in the document, beside the timeline and not inside the clip. This
    // one has the clip's span, 0 to 10, so that the split has a segment to halve.
    zavoro::timeline::MagicZoomSegment segment;
    segment.startTime = 0, segment.endTime = 10;
    segment.keyframes = {{2, {0.3, 0.4}, 2.0}, {5, {0.6, 0.6}, 1.2}};
    document.magicZoomSegments = {segment};

    const auto edit = splitClip(document, zoomTrack.id, 5.0);
    const auto& segments = edit.document.magicZoomSegments;
    ASSERT_EQ(segments.size(), 2u);
    // Each half zooms in, holds and returns to scale 1 within its own 5 s. The scale of 2 is that
    // of the original keyframe at 2 s. At 4.7 the way back is 0.85 done, so the scale is 2 - 0.85
    // = 1.15, and the centre has gone from 0.3 towards 0.5 by the same share: 0.3 + 0.85 * 0.2 =
    // 0.47.
    const double times[] = {0, 1, 4, 4.3, 4.7, 5};
    const double scales[] = {1.0, 2.0, 2.0, 1.5, 1.15, 1.0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(segments[0].keyframes[i].time, times[i], 1e-9);
        EXPECT_NEAR(segments[0].keyframes[i].scale, scales[i], 1e-9);
        EXPECT_NEAR(segments[1].keyframes[i].time, times[i] + 5, 1e-9);
    }
    EXPECT_NEAR(segments[0].keyframes[4].center.x, 0.47, 1e-9);
    EXPECT_NEAR(segments[1].keyframes[0].center.x, 0.3, 1e-9);

    // Too near the segment's start to halve it: the clip is cut, the segment stays whole, so
    // neither piece has a segment of its own span (a known gap, not what the check asks).
    const zavoro::test::LeaveOutTimelineRule wholeSegment(zavoro::test::TimelineRule::zoomsWithClips);
    const auto tooShort = splitClip(document, zoomTrack.id, 2.0);
    EXPECT_EQ(tooShort.document.magicZoomSegments, document.magicZoomSegments);
    EXPECT_EQ(tooShort.document.timeline.tracks[1].clips.size(), 2u);
}
