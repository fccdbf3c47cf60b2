/*
 * Pins down the rules that decide what a composition plays: which speeds count as normal, how bad
 * times are cleaned, when the whole recording stands in for clips, which track is the main video
 * and how audio tracks get their ids. Small builders make clips and tracks with plausible
 * defaults, and the tests change one property at a time. Most rules are checked as tables or as a
 * track list altered step by step, so the order of the statements matters where a list is changed
 * between checks.
 */
#include "preview/CompositionRules.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zavoro;
using namespace zavoro::preview;
using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::TrackType;

namespace {

const QUrl mainURL = QUrl::fromLocalFile("/rec/main.mov");

// The source length follows from the speed: 1 s of timeline at speed 2 uses 2 s of source.
EditorClip videoClip(double start, double duration, double source = 0, double speed = 1, QUrl url = mainURL) {
    EditorClip c;
    c.startTime = start;
    c.duration = duration;
    c.sourceStartTime = source;
    c.sourceDuration = duration * speed;
    c.playbackSpeed = speed;
    c.clipData = timeline::ClipData::video(url);
    return c;
}

EditorTrack track(TrackType type, std::vector<EditorClip> clips, bool visible = true) {
    EditorTrack t;
    t.type = type;
    t.clips = std::move(clips);
    t.isVisible = visible;
    return t;
}

// Keeps the timing fields of a video clip and replaces just the content.
EditorClip audioClip(double start, double duration) {
    EditorClip c = videoClip(start, duration);
    c.clipData = timeline::ClipData::audio({});
    return c;
}

} // namespace

TEST(NormalSpeed, OneDefinitionForInsertionAndLookup) {
    struct Case {
        // Speeds close to 1 snap to exactly 1: 1.005 takes 4.0 s of source for 4 s of timeline,
        // not 4.02, while 1.011 is used as it is and takes 4.044. Zero, negative and non-finite
        // speeds also fall back to normal.
        double speed;
        bool normal;
        double source; // seconds of source for 4 s of timeline
    } cases[] = {{1.0, true, 4.0},
                 {1.005, true, 4.0},
                 {0.995, true, 4.0},
                 {1.011, false, 4.044},
                 {2.0, false, 8.0},
                 {0.5, false, 2.0},
                 {0.0, true, 4.0},
                 {-2.0, true, 4.0},
                 {std::numeric_limits<double>::quiet_NaN(), true, 4.0},
                 {std::numeric_limits<double>::infinity(), true, 4.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(isNormalSpeed(c.speed), c.normal);
        EXPECT_DOUBLE_EQ(sourceSeconds(4.0, c.speed), c.source);
        // The two functions must agree, or a clip would be inserted with one source length and
        // looked up with another.
        EXPECT_DOUBLE_EQ(effectiveSpeed(c.speed) * 4.0, c.source);
    }
}

TEST(SafeTimes, NonFiniteAndNegativeSecondsBecomeZero) {
    EXPECT_EQ(safeTime(std::numeric_limits<double>::quiet_NaN()), MediaTime::zero());
    EXPECT_EQ(safeTime(-std::numeric_limits<double>::infinity()), MediaTime::zero());
    EXPECT_EQ(safeTime(-0.5), MediaTime::zero());
    // MediaTime takes a value and a timescale: 900 / 600 = 1.5 s.
    EXPECT_EQ(safeTime(1.5), MediaTime(900, 600));
    // A negative start doesn't shorten the range; the duration stays at 2 s, which is 1200 / 600.
    EXPECT_EQ(safeRange(-1, 2).duration, MediaTime(1200, 600));
    EXPECT_EQ(safeSeconds(std::numeric_limits<double>::infinity()), 0.0);
}

TEST(WholeRecording, OnlyWithoutClipsOrForThePlaceholder) {
    // The placeholder is a lone clip of 1.0 s at time 0, from source 0, at normal speed.
    EditorClip placeholder = videoClip(0, 1.0);
    placeholder.sourceDuration = 1.0;
    EditorClip trimmedToOneSecond = videoClip(0, 1.0);
    trimmedToOneSecond.sourceStartTime = 3.0;
    // Most rows break one trait of the placeholder: its start, source start, length, speed or
    // being alone. With a 0.8 s recording the clip is longer than the source and no longer counts
    // as a placeholder. Without clips even an unknown length means the whole recording.
    struct Case {
        const char* what;
        std::vector<EditorClip> clips;
        double recording;
        bool whole;
    } cases[] = {
        {"no clips", {}, 30, true},
        {"the placeholder", {placeholder}, 30, true},
        {"the placeholder of a short recording", {placeholder}, 0.8, false},
        {"a 1.0 s clip at 5 s", {videoClip(5, 1.0)}, 30, false},
        {"a 1.0 s clip from source 3 s", {trimmedToOneSecond}, 30, false},
        {"a 0.5 s clip at 0", {videoClip(0, 0.5)}, 30, false},
        {"a 1.0 s clip at speed 2", {videoClip(0, 1.0, 0, 2)}, 30, false},
        {"the placeholder and another clip", {placeholder, videoClip(2, 3)}, 30, false},
        {"no clips, unknown length", {}, std::numeric_limits<double>::quiet_NaN(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(usesWholeRecording(c.clips, c.recording), c.whole);
    }
}

TEST(MainVideoTrack, FirstVisibleTrackHoldingTheMainRecordingElseTheFirst) {
    const QUrl other = QUrl::fromLocalFile("/rec/other.mov");
    // The last URL is spelled differently but names the same file once "." and ".." are resolved,
    // so it has to match mainURL. The durations 2 and 3 tell the two video tracks apart.
    std::vector<EditorTrack> tracks{
        track(TrackType::video, {videoClip(0, 2, 0, 1, other)}), track(TrackType::text, {}),
        track(TrackType::video, {videoClip(0, 3, 0, 1, QUrl::fromLocalFile("/rec/./x/../main.mov"))})};
    // The index counts within the visible video tracks: the text track is dropped, so the third
    // track of the list has index 1.
    EXPECT_EQ(mainVideoTrackIndex(visibleVideoTracks(tracks), mainURL), 1);
    EXPECT_DOUBLE_EQ(mainVideoClips(tracks, mainURL).at(0).duration, 3.0);
    // With the main recording hidden, the first visible video track takes over; once that is
    // hidden too, the index is -1 and there are no clips.
    tracks[2].isVisible = false;
    EXPECT_EQ(mainVideoTrackIndex(visibleVideoTracks(tracks), mainURL), 0);
    EXPECT_DOUBLE_EQ(mainVideoClips(tracks, mainURL).at(0).duration, 2.0);
    tracks[0].isVisible = false;
    EXPECT_EQ(mainVideoTrackIndex(visibleVideoTracks(tracks), mainURL), -1);
    EXPECT_TRUE(mainVideoClips(tracks, mainURL).empty());
}

TEST(PrimaryAudioRule, EmptyVisibleTrackIsSilentAndOnlyNoTrackPlaysTheWholeSource) {
    EXPECT_EQ(primaryAudio({track(TrackType::video, {})}), PrimaryAudio::wholeSource);
    // A track that exists but has nothing to play, being empty or hidden, means silence and not a
    // fall back to the source's own sound.
    EXPECT_EQ(primaryAudio({track(TrackType::audio, {})}), PrimaryAudio::silent);
    EXPECT_EQ(primaryAudio({track(TrackType::audio, {audioClip(0, 1)}, false)}), PrimaryAudio::silent);
    EXPECT_EQ(primaryAudio({track(TrackType::audio, {audioClip(0, 1)}, false),
                            track(TrackType::audio, {audioClip(0, 1)})}),
              PrimaryAudio::clips);
}

TEST(AudioPairing, ByTrackIdSoAnEmptyTrackShiftsNothing) {
    // music, an empty track, a hidden one, then the voice: the voice keeps its own envelope
    std::vector<EditorTrack> tracks{track(TrackType::audio, {audioClip(0, 4)}), track(TrackType::audio, {}),
                                    track(TrackType::audio, {audioClip(0, 1)}, false),
                                    track(TrackType::audio, {audioClip(1, 2)})};
    const auto pairings = audioTrackPairings(tracks);
    ASSERT_EQ(pairings.size(), 3u);
    // The first visible track has id 3 and later ones count up from 100. The empty track uses up
    // 100, while the hidden one gets no id, so the voice is 101.
    EXPECT_EQ(pairings[0].trackID, 3);
    EXPECT_EQ(pairings[1].trackID, 100);
    EXPECT_EQ(pairings[2].trackID, 101);
    // The results are pointers to the elements of `tracks`, so that vector must outlive the
    // pairings and not be resized while they are in use. An id that was not handed out gives null.
    EXPECT_EQ(audioTrackFor(3, pairings), &tracks[0]);
    EXPECT_EQ(audioTrackFor(100, pairings), &tracks[1]);
    EXPECT_EQ(audioTrackFor(101, pairings), &tracks[3]);
    EXPECT_EQ(audioTrackFor(102, pairings), nullptr);
}
