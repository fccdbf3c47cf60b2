/*
 * Checks how a clip on the timeline gets its thumbnails or sound levels, with GoogleTest cases on
 * documents built in memory. A clip's start, length and speed give a source range, the zoom gives
 * a box width, and from these a request names what has still to be read. The setters then store
 * the result in a new document, and the same request is made again to see that nothing already
 * held is asked for twice. The last test runs split and trim edits over recorded levels and checks
 * that each piece carries the levels of its own stretch.
 */
#include "editing/ClipPictures.h"
#include "EditingFixture.h"
#include "editing/SplitClips.h"
#include "editing/TrimClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;
using zavoro::timeline::AudioClipData;
using zavoro::timeline::VideoClipData;
using zavoro::timeline::VideoThumbnail;
using zavoro::timeline::WaveformSource;

namespace {

// Only `duration` is in timeline seconds. The clip plays `duration * speed` seconds of its source
// from `sourceStart`, so 5 s at speed 2 from 4 s plays 4 to 14 s. The 60 s source leaves room for
// every range used here.
EditorClip videoClip(double start, double duration, double sourceStart, double speed = 1.0) {
    auto clip = clipAt(start, duration);
    clip.clipData = zavoro::timeline::ClipData::video(QUrl::fromLocalFile("/tmp/v.mp4"));
    clip.sourceStartTime = sourceStart;
    clip.playbackSpeed = speed;
    clip.sourceDuration = 60;
    return clip;
}

// Each picture carries the same bytes, so a test that has to tell an old picture from a new one at
// the same time must spell out its own.
std::vector<VideoThumbnail> picturesAt(const std::vector<double>& times) {
    std::vector<VideoThumbnail> out;
    for (double t : times)
        out.push_back({t, QByteArray("jpeg")});
    return out;
}

} // namespace

// As many pictures as fit the box (64-point tiles, rounded up), each at the middle of its share
// of the source range the clip plays.
TEST(ClipPictures, ThumbnailCountAndTimesFollowTheBoxAndTheSourceRange) {
    struct Case {
        const char* what;
        double width;
        SourceRange source;
        std::vector<double> times;
    };
    // The count is the width over 64 rounded up, with at least one cell for any positive width: 65
    // points give two cells, 200 give four. Cell i takes its picture at start + (i + 0.5) * span /
    // count, so the trimmed case has 0.5 s cells and begins at 10 + 0.25. Times are rounded to
    // whole milliseconds, which is why a third of a second halved comes out as exactly 0.167.
    const Case cases[] = {
        {"one tile", 64, {0, 2}, {1.0}},
        {"a point more", 65, {0, 2}, {0.5, 1.5}},
        {"narrow", 10, {3, 1}, {3.5}},
        {"four tiles", 256, {0, 4}, {0.5, 1.5, 2.5, 3.5}},
        {"trimmed to its own range", 200, {10, 2}, {10.25, 10.75, 11.25, 11.75}},
        {"twice as fast", 128, {1, 4}, {2, 4}},
        {"milliseconds", 192, {0, 1}, {0.167, 0.5, 0.833}},
    };
    for (const Case& c : cases) {
        const ThumbnailLayout layout = thumbnailLayout(c.width, c.source);
        ASSERT_EQ(layout.count, int(c.times.size())) << c.what;
        // Cells are stretched or squeezed to fill the box exactly, so they are seldom 64 points
        // wide: the 65-point box has two of 32.5.
        EXPECT_DOUBLE_EQ(layout.cellWidth * layout.count, c.width) << c.what;
        for (int i = 0; i < layout.count; ++i)
            EXPECT_DOUBLE_EQ(layout.sourceTime(i), c.times[std::size_t(i)]) << c.what << " cell " << i;
    }
    // A box with no width, or a width that is not a number, has no cells at all instead of the
    // usual minimum of one.
    EXPECT_EQ(thumbnailLayout(0, {0, 2}).count, 0);
    EXPECT_EQ(thumbnailLayout(std::nan(""), {0, 2}).count, 0);
    const ThumbnailLayout four = thumbnailLayout(256, {0, 4});
    // The pair is a half-open range of cell indexes. With 64-point cells, 70 to 130 touches cells
    // 1 and 2 (130 is just past 128) and gives {1, 3}. Points outside the box are clamped, so a
    // stretch wholly to its right gives the empty range {4, 4}.
    EXPECT_EQ(four.cellsBetween(0, 256), std::make_pair(0, 4));
    EXPECT_EQ(four.cellsBetween(70, 130), std::make_pair(1, 3));
    EXPECT_EQ(four.cellsBetween(-50, 10), std::make_pair(0, 1));
    EXPECT_EQ(four.cellsBetween(300, 400), std::make_pair(4, 4));

    // The range a clip plays: from its source start, its length at its speed.
    auto clip = videoClip(10, 5, 4, 2.0);
    EXPECT_EQ(clipSourceRange(clip), (SourceRange{4, 10}));
    // A speed that is zero or less cannot give a usable span, so it is raised to a small floor: 5
    // s now plays 0.05 s of source, a hundredth of its length. A negative source start becomes 0.
    clip.playbackSpeed = -1;
    clip.sourceStartTime = -3;
    EXPECT_EQ(clipSourceRange(clip), (SourceRange{0, 0.05}));
}

TEST(ClipPictures, AVideoClipAsksForThePicturesOfItsCellsInViewThatItLacks) {
    // 5 s at 100 points a second: 500 points, 8 cells of 62.5 points over 10 s of source from 4 s.
    auto clip = videoClip(10, 5, 4, 2.0);
    // The view is in timeline seconds and the clip starts at 10, so 11 to 12.5 is 100 to 250
    // points into the box. That runs from inside cell 1 to the exact end of cell 3 (4 * 62.5), and
    // cell 4 is left out. Each cell spans 1.25 s of source, so cell 1 is at 4 + 1.5 * 1.25 =
    // 5.875.
    auto request = clipPictureRequest(clip, 11, 12.5, 100);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, ClipPictureRequest::Kind::thumbnails);
    EXPECT_EQ(request->times, (std::vector<double>{5.875, 7.125, 8.375})); // cells 1 to 3
    // The view ends just where the clip starts; touching edges do not count as being in view.
    EXPECT_FALSE(clipPictureRequest(clip, 0, 10, 100)) << "not in view";

    // Held pictures are not asked for again; the same times come whatever was asked before.
    auto document = documentOf({trackOf(TrackType::video, {})});
    document.timeline.tracks[0].clips.push_back(clip);
    // Pictures can be read again from the source, so storing them changes the document without
    // adding an undo step or rebuilding the preview.
    const auto stored = setClipThumbnails(document, clip.id, picturesAt(request->times));
    ASSERT_TRUE(stored.changed);
    EXPECT_FALSE(stored.takesUndoSnapshot);
    EXPECT_FALSE(stored.rebuildsPreview);
    const EditorClip& holding = stored.document.timeline.tracks[0].clips[0];
    EXPECT_FALSE(clipPictureRequest(holding, 11, 12.5, 100));
    // With the whole clip in view only cells 0 and 4 to 7 are missing. Their times match the
    // layout above because they depend on the clip and the zoom, not on the view; if they moved
    // with the view, held pictures would never be recognised.
    const auto rest = clipPictureRequest(holding, 0, 20, 100);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->times, (std::vector<double>{4.625, 9.625, 10.875, 12.125, 13.375}));

    // Another zoom is another layout; a trimmed clip asks for its own range.
    EXPECT_EQ(clipPictureRequest(holding, 0, 20, 25)->times, (std::vector<double>{6.5, 11.5}));
    // At 25 points a second the box is 125 points, two cells of 5 s each, and no held time matches
    // theirs. The trimmed copy likewise gets new cell middles, 0.64 s and 1.92 s after its source
    // start of 8.
    auto trimmed = holding;
    trimmed.sourceStartTime = 8;
    trimmed.duration = 1.28; // 128 points: two cells over 2.56 s of source
    EXPECT_EQ(clipPictureRequest(trimmed, 0, 20, 100)->times, (std::vector<double>{8.64, 9.92}));

    // Levels belong to audio clips; offered to a video clip they are refused.
    EXPECT_EQ(setClipWaveform(document, clip.id, {0.5}, std::nullopt).refusal, Refusal::wrongKind);
}

TEST(ClipPictures, NewPicturesJoinTheHeldOnesUpToTheCap) {
    auto clip = videoClip(0, 2, 0);
    auto document = documentOf({trackOf(TrackType::video, {})});
    document.timeline.tracks[0].clips.push_back(clip);
    auto first = setClipThumbnails(document, clip.id, picturesAt({0.5, 1.5}));
    // The new pictures arrive out of order and one shares its time with a held picture. The result
    // must be sorted by source time, with the newer picture replacing the older at 1.5 and no
    // duplicate beside it.
    auto second =
        setClipThumbnails(first.document, clip.id, {{1.5, QByteArray("new")}, {1.0, QByteArray("b")}});
    const auto& held = *second.document.timeline.tracks[0].clips[0].clipData.get<VideoClipData>()->thumbnails;
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0], (VideoThumbnail{0.5, "jpeg"}));
    EXPECT_EQ(held[1], (VideoThumbnail{1.0, "b"}));
    EXPECT_EQ(held[2], (VideoThumbnail{1.5, "new"}));

    // Fills the clip to the cap with pictures one second apart from 0. Two more, near 1000 s, push
    // out two held ones, and those at 0 and 1 s lie farthest away, so the list now begins at 2.
    std::vector<double> many;
    for (std::size_t i = 0; i < maximumKeptThumbnails; ++i)
        many.push_back(double(i));
    auto full = setClipThumbnails(document, clip.id, picturesAt(many));
    auto later = setClipThumbnails(full.document, clip.id, picturesAt({1000.5, 1001.5}));
    const auto& kept = *later.document.timeline.tracks[0].clips[0].clipData.get<VideoClipData>()->thumbnails;
    ASSERT_EQ(kept.size(), maximumKeptThumbnails);
    EXPECT_EQ(kept.front().sourceTime, 2.0) << "the farthest from the new ones went";
    EXPECT_EQ(kept.back().sourceTime, 1001.5);
}

TEST(ClipPictures, AnAudioClipAsksForItsWholeSourceRangeUntilItsLevelsCoverIt) {
    auto clip = clipAt(10, 5);
    AudioClipData audio;
    audio.url = QUrl::fromLocalFile("/tmp/a.m4a");
    clip.clipData = zavoro::timeline::ClipData::audio(audio);
    clip.sourceStartTime = 4;
    clip.playbackSpeed = 2.0;
    // The view covers one second of the clip, yet the request is for 5 s * speed 2 = 10 s of
    // source. Levels are read once for the whole clip, unlike thumbnails, which are asked for cell
    // by cell.
    const auto request = clipPictureRequest(clip, 11, 12, 100);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, ClipPictureRequest::Kind::waveform);
    EXPECT_EQ(request->sourceStart, 4.0);
    EXPECT_EQ(request->sourceSpan, 10.0) << "the whole clip, not only what is in view";
    EXPECT_FALSE(clipPictureRequest(clip, 0, 10, 100));

    auto document = documentOf({trackOf(TrackType::audio, {})});
    document.timeline.tracks[0].clips.push_back(clip);
    const auto stored = setClipWaveform(document, clip.id, {0.5, 0.25}, WaveformSource{4, 10});
    ASSERT_TRUE(stored.changed);
    EditorClip held = stored.document.timeline.tracks[0].clips[0];
    EXPECT_FALSE(clipPictureRequest(held, 10, 15, 100));
    // The stored levels span 4 to 14 s of source. From 6 s, 3 s at speed 2 ends at 12 and is
    // covered, while 4.5 s ends at 15 and is not. The new request is then for the full 6 to 15 s,
    // not just the missing last second.
    held.sourceStartTime = 6; // trimmed inside what the levels span
    held.duration = 3;
    EXPECT_FALSE(clipPictureRequest(held, 10, 15, 100));
    held.duration = 4.5; // reaching past them
    const auto extended = clipPictureRequest(held, 10, 15, 100);
    ASSERT_TRUE(extended);
    EXPECT_EQ(extended->sourceStart, 6.0);
    EXPECT_EQ(extended->sourceSpan, 9.0);
    // Levels stored without their range are read again.
    held = stored.document.timeline.tracks[0].clips[0];
    // Without a range nobody can tell which part of the source the levels describe, so they cannot
    // count as covering the clip.
    held.clipData.get<AudioClipData>()->waveformSource.reset();
    EXPECT_TRUE(clipPictureRequest(held, 10, 15, 100));
}

namespace {

// A recording of 30 s read at 10 levels a second, each level holding its own number; an audio
// clip of it carries the levels of `levels` (the whole recording by default, as older versions
// left every piece cut from it).
EditorClip recordedAudio(double start, double duration, double sourceStart, double speed = 1.0,
                         std::optional<WaveformSource> levels = WaveformSource{0, 30}) {
    auto clip = clipAt(start, duration);
    clip.sourceStartTime = sourceStart;
    clip.sourceDuration = 30;
    clip.playbackSpeed = speed;
    AudioClipData audio;
    audio.url = QUrl::fromLocalFile("/tmp/a.m4a");
    // With no range given the clip still holds all 300 levels, but `waveformSource` stays empty,
    // so the edits have levels they cannot place.
    const WaveformSource range = levels.value_or(WaveformSource{0, 30});
    std::vector<float> held;
    // A level's value is its index in the recording, so the value over 10 is its source time. This
    // lets the test see from the numbers alone which stretch a piece kept.
    for (int i = int(range.start * 10); i < int((range.start + range.length) * 10); ++i)
        held.push_back(float(i));
    audio.waveform = std::move(held);
    audio.waveformSource = levels;
    clip.clipData = zavoro::timeline::ClipData::audio(audio);
    return clip;
}

} // namespace

// A split, a trim or a faster play keeps only the levels of the source range each clip plays,
// so the pieces of one recording hold its levels once between them, and still draw as before.
TEST(ClipPictures, EditsKeepEachClipsLevelsToTheSourceRangeItPlays) {
    struct Case {
        const char* what;
        std::vector<EditorClip> video; // on the first video track
        EditorClip audio;              // alone on the first audio track
        std::function<Edit(const EditDocument&, const QUuid& audioClip)> edit;
        // The levels of each audio clip afterwards, in track order; none: of unknown range.
        std::vector<std::optional<WaveformSource>> levels;
        // Asked of the first audio clip of the result only; empty when its levels already cover
        // it.
        std::optional<std::pair<double, double>> asks; // the source range the result asks to read
    };
    // Relies on the order in which the loop below builds the tracks: video at 0, audio at 1.
    const auto onAudio = [](const EditDocument& d) { return d.timeline.tracks[1].id; };
    // Expected ranges are in source seconds, edit times in timeline seconds. At speed 2 a split at
    // 4 s falls 8 s into the source, so a clip from 2 s becomes 2 to 10 and 10 to 22. A start
    // trimmed out from 2 s to 0 moves the source start from 4 to 2, before the held 4 to 10, so
    // the full 2 to 10 is asked for.
    const Case cases[] = {
        {"split, the whole recording's levels",
         {},
         recordedAudio(0, 10, 5),
         [&](const EditDocument& d, const QUuid&) { return splitClip(d, onAudio(d), 4); },
         {WaveformSource{5, 4}, WaveformSource{9, 6}},
         std::nullopt},
        {"split at speed 2",
         {},
         recordedAudio(0, 10, 2, 2.0),
         [&](const EditDocument& d, const QUuid&) { return splitClip(d, onAudio(d), 4); },
         {WaveformSource{2, 8}, WaveformSource{10, 12}},
         std::nullopt},
        {"a video split cuts the audio under it",
         {videoClip(0, 10, 0)},
         recordedAudio(0, 12, 0),
         [](const EditDocument& d, const QUuid&) { return splitClip(d, d.timeline.tracks[0].id, 4); },
         {WaveformSource{0, 4}, WaveformSource{4, 8}},
         std::nullopt},
        {"left trim",
         {},
         recordedAudio(0, 10, 5),
         [](const EditDocument& d, const QUuid& id) { return trimClipStart(d, id, 3); },
         {WaveformSource{8, 7}},
         std::nullopt},
        {"right trim at speed 2",
         {},
         recordedAudio(0, 10, 2, 2.0),
         [](const EditDocument& d, const QUuid& id) { return trimClipEnd(d, id, 6); },
         {WaveformSource{2, 12}},
         std::nullopt},
        {"left trim of a selection",
         {},
         recordedAudio(0, 10, 5),
         [](const EditDocument& d, const QUuid& id) { return trimSelectedClipsStart(d, {id}, 2.5); },
         {WaveformSource{7.5, 7.5}},
         std::nullopt},
        {"lengthened past its levels: they stay and the rest is read",
         {},
         recordedAudio(2, 6, 4, 1.0, WaveformSource{4, 6}),
         [](const EditDocument& d, const QUuid& id) { return trimClipStart(d, id, 0); },
         {WaveformSource{4, 6}},
         std::pair{2.0, 8.0}},
        {"levels of unknown range stay whole",
         {},
         recordedAudio(0, 10, 5, 1.0, std::nullopt),
         [&](const EditDocument& d, const QUuid&) { return splitClip(d, onAudio(d), 4); },
         {std::nullopt, std::nullopt},
         std::pair{5.0, 4.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto document = documentOf({trackOf(TrackType::video, {}), trackOf(TrackType::audio, {})});
        document.timeline.tracks[0].clips = c.video;
        document.timeline.tracks[1].clips = {c.audio};
        // The clips were put in directly, not through an edit, so the timeline's own length has to
        // be brought up to date first.
        updateTimelineDuration(document.timeline);
        const auto edit = c.edit(document, c.audio.id);
        ASSERT_TRUE(edit.changed);
        const auto& clips = edit.document.timeline.tracks[1].clips;
        ASSERT_EQ(clips.size(), c.levels.size());
        for (std::size_t i = 0; i < clips.size(); ++i) {
            SCOPED_TRACE(i);
            const auto* audio = clips[i].clipData.get<AudioClipData>();
            ASSERT_TRUE(audio && audio->waveform);
            // Levels of unknown range cannot be cut, so each piece must keep the full original
            // list, still without a range.
            if (!c.levels[i]) {
                EXPECT_FALSE(audio->waveformSource);
                EXPECT_EQ(audio->waveform, c.audio.clipData.get<AudioClipData>()->waveform);
                continue;
            }
            ASSERT_TRUE(audio->waveformSource);
            EXPECT_NEAR(audio->waveformSource->start, c.levels[i]->start, 1e-9);
            EXPECT_NEAR(audio->waveformSource->length, c.levels[i]->length, 1e-9);
            // The very levels of that stretch of the recording, one per tenth of a second.
            ASSERT_EQ(audio->waveform->size(), std::size_t(std::lround(c.levels[i]->length * 10)));
            // The range alone could be right while the wrong levels were kept. A range starting at
            // 7.5 s must begin with level 75, and first and last must lie as far apart as an
            // unbroken run of that size.
            EXPECT_EQ(audio->waveform->front(), float(std::lround(c.levels[i]->start * 10)));
            EXPECT_EQ(audio->waveform->back() - audio->waveform->front(), float(audio->waveform->size() - 1));
        }
        // A view of 30 s from 0 takes in the whole first clip, so a missing request can only mean
        // that its levels suffice.
        const auto request = clipPictureRequest(clips.front(), 0, 30, 100);
        if (!c.asks) {
            EXPECT_FALSE(request) << "the levels cover the clip";
        } else {
            ASSERT_TRUE(request);
            EXPECT_DOUBLE_EQ(request->sourceStart, c.asks->first);
            EXPECT_DOUBLE_EQ(request->sourceSpan, c.asks->second);
        }
    }
}
