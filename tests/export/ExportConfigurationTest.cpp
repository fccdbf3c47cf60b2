// The export's options: bit rate rule, output sizes, raw values, colour mode, errors.

#include "export/ExportConfiguration.h"
#include "export/ExportContext.h"
#include "export/ExportError.h"
#include "export/Normalization.h"

#include "platform/av/AvFixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zavoro::exporting {
namespace {

// Sets just the five options that the bit rate depends on; everything else keeps the
// configuration's defaults.
ExportConfiguration config(ExportQuality q, AspectRatio a, core::VideoBitrate level, int fps,
                           core::VideoCodec codec) {
    ExportConfiguration c;
    c.quality = q;
    c.aspectRatio = a;
    c.bitrateLevel = level;
    c.frameRate = fps;
    c.codec = codec;
    return c;
}

// The larger rows follow from pixels per second. 1920 * 1080 * 30 * 0.24 gives 14,929,920 for
// ultra, and H.265 takes 0.92 of that, cut to a whole number: 13,735,526. The normal row at 60
// frames works out to 0.135 bits per pixel. Both 720p rows sit on the floor of 4,000,000, which
// must be applied after the H.265 reduction, or that row would come out at 3,680,000.
TEST(ExportConfigurationTest, BitrateFollowsTheRuleTable) {
    struct Case {
        ExportQuality q;
        core::VideoBitrate level;
        int fps;
        core::VideoCodec codec;
        std::int64_t expected;
    };
    const Case cases[] = {
        {ExportQuality::sd720p, core::VideoBitrate::performance, 30, core::VideoCodec::h264, 4'000'000},
        {ExportQuality::sd720p, core::VideoBitrate::performance, 30, core::VideoCodec::h265, 4'000'000},
        {ExportQuality::hd1080p, core::VideoBitrate::ultra, 30, core::VideoCodec::h264, 14'929'920},
        {ExportQuality::hd1080p, core::VideoBitrate::ultra, 30, core::VideoCodec::h265, 13'735'526},
        {ExportQuality::hd1080p, core::VideoBitrate::normal, 60, core::VideoCodec::h264, 16'796'160},
        {ExportQuality::uhd4k, core::VideoBitrate::ultra, 60, core::VideoCodec::h264, 119'439'360},
        {ExportQuality::uhd4k, core::VideoBitrate::ultra, 60, core::VideoCodec::h265, 109'884'211},
    };
    for (const Case& k : cases) {
        const ExportConfiguration c = config(k.q, AspectRatio::landscape16x9, k.level, k.fps, k.codec);
        // The size comes from the configuration itself, so the table also depends on outputSize
        // being right for the 16:9 shape.
        const QSize s = c.outputSize();
        EXPECT_EQ(c.exportBitrate(s.width(), s.height()), k.expected) << rawValue(k.q);
    }
}

// An override counts only when it is above the rule's own rate: 20,000,000 replaces 14,929,920 and
// 1,000,000 does not. Zero and negative values behave like no override.
TEST(ExportConfigurationTest, OverrideOnlyRaisesTheBitrate) {
    ExportConfiguration c = config(ExportQuality::hd1080p, AspectRatio::landscape16x9,
                                   core::VideoBitrate::ultra, 30, core::VideoCodec::h264);
    // The first pair spells out its type because the bare braces after it take theirs from it,
    // which keeps every value 64 bits wide like the rates.
    for (auto [override, expected] : {std::pair<std::int64_t, std::int64_t>{20'000'000, 20'000'000},
                                      {1'000'000, 14'929'920},
                                      {0, 14'929'920},
                                      {-5, 14'929'920}}) {
        c.overrideBitrate = override;
        EXPECT_EQ(c.exportBitrate(1920, 1080), expected) << override;
    }
}

TEST(ExportConfigurationTest, OutputSizesComeFromQualityAndAspectAlone) {
    // Rows are 720p, 1080p and 4K; columns are 16:9, 9:16, 1:1 and 4:3. The quality fixes the
    // short side and the shape the long one: 4:3 at 1080p is 1080 * 4 / 3 = 1440 wide.
    const int expected[3][4][2] = {{{1280, 720}, {720, 1280}, {720, 720}, {960, 720}},
                                   {{1920, 1080}, {1080, 1920}, {1080, 1080}, {1440, 1080}},
                                   {{3840, 2160}, {2160, 3840}, {2160, 2160}, {2880, 2160}}};
    for (int q = 0; q < 3; ++q)
        for (int a = 0; a < 4; ++a) {
            ExportConfiguration c;
            // The table is read by position, so reordering allExportQualities or allAspectRatios
            // breaks this test even when every size is still right.
            c.quality = allExportQualities[std::size_t(q)];
            c.aspectRatio = allAspectRatios[std::size_t(a)];
            EXPECT_EQ(c.outputSize(), QSize(expected[q][a][0], expected[q][a][1]));
        }
}

TEST(ExportConfigurationTest, RawValuesMatchExactly) {
    EXPECT_EQ(aspectRatioFromRaw("9:16"), AspectRatio::portrait9x16);
    EXPECT_EQ(exportQualityFromRaw("4K"), ExportQuality::uhd4k);
    // Matching is exact, letter case included: 4K is known and 4k is not. An unknown or empty
    // string gives no value instead of falling back to a default.
    for (const char* bad : {"21:9", "4k", "1080", ""}) {
        EXPECT_FALSE(aspectRatioFromRaw(bad));
        EXPECT_FALSE(exportQualityFromRaw(bad));
    }
}

// The requested colour mode and the one in effect are kept apart. H.264 brings the effective mode
// down to SDR but leaves the request alone, so switching the same configuration to H.265 brings
// HDR back.
TEST(ExportConfigurationTest, HdrOnlyWithHevc) {
    ExportConfiguration c;
    c.colorMode = core::VideoColorMode::hdr;
    c.codec = core::VideoCodec::h264;
    EXPECT_EQ(c.effectiveColorMode(), core::VideoColorMode::sdr);
    EXPECT_EQ(c.encoderSettings({1280, 720}, 5'000'000).profile, platform::av::VideoProfile::h264High);
    // The tags must follow the effective mode: an SDR picture labelled as HDR would be shown with
    // the wrong brightness and colours.
    EXPECT_EQ(c.encoderSettings({1280, 720}, 5'000'000).colors, platform::av::ColorTags::sdr());
    c.codec = core::VideoCodec::h265;
    EXPECT_EQ(c.effectiveColorMode(), core::VideoColorMode::hdr);
    EXPECT_EQ(c.encoderSettings({1280, 720}, 5'000'000).profile, platform::av::VideoProfile::hevcMain10);
    // H.265 alone does not mean ten bits; the Main10 profile is chosen for HDR only, and SDR goes
    // back to Main.
    c.colorMode = core::VideoColorMode::sdr;
    EXPECT_EQ(c.encoderSettings({1280, 720}, 5'000'000).profile, platform::av::VideoProfile::hevcMain);
}

TEST(ExportErrorTest, DescriptionsAndEquality) {
    EXPECT_EQ(ExportError::readerFailed("No video track").description(), "Reader failed: No video track");
    EXPECT_EQ(ExportError::invalidVideoURL().description(), "Invalid video URL");
    // A detail given to invalidVideoURL replaces the general sentence, while readerFailed puts its
    // own prefix before the detail.
    EXPECT_EQ(ExportError::invalidVideoURL(movedOrDeleted("/home/me/talk2.mp4")).description(),
              "“talk2.mp4” was moved or deleted: /home/me/talk2.mp4");
    EXPECT_EQ(ExportError::cancelled().description(), "Export was cancelled");
    EXPECT_EQ(ExportError::exportFailed("a"), ExportError::exportFailed("a"));
    // Equality looks at both the kind of error and its text: same kind with another text differs,
    // and so does the same text under another kind.
    EXPECT_FALSE(ExportError::exportFailed("a") == ExportError::exportFailed("b"));
    EXPECT_FALSE(ExportError::exportFailed("a") == ExportError::writerFailed("a"));
}

TEST(NormalizationTest, DecidesByEncodedAndDisplaySize) {
    struct Case {
        int w, h;
        platform::av::DisplayTransform m;
        bool expected;
    };
    const platform::av::DisplayTransform id;
    // A quarter turn swaps the sides, so the 1080x1920 row below is shown as 1920x1080.
    const platform::av::DisplayTransform quarter{0, 1, -1, 0, 0, 0};
    // These scale the height only: 1080 lines are shown as 1088 or as 1090. A difference of 8
    // between stored and shown size is let pass, and one of 10 is not.
    const platform::av::DisplayTransform stretch{1, 0, 0, 1088.0 / 1080.0, 0, 0};
    const platform::av::DisplayTransform stretchFar{1, 0, 0, 1090.0 / 1080.0, 0, 0};
    // One pixel beyond 1920 in width is enough to ask for a copy. The turned row would fit Full HD
    // as shown and still needs one, so the shown size alone does not decide.
    const Case cases[] = {{1920, 1080, id, false},
                          {1921, 1080, id, true},
                          {1080, 1920, quarter, true},
                          {1920, 1080, stretch, false},
                          {1920, 1080, stretchFar, true}};
    for (const Case& k : cases) {
        platform::av::VideoStreamInfo v;
        v.width = k.w;
        v.height = k.h;
        v.transform = k.m;
        EXPECT_EQ(needsNormalization(v), k.expected) << k.w << "x" << k.h;
    }
}

TEST(NormalizationTest, ReencodesIntoTheFolderFittedToFullHd) {
    QTemporaryDir dir;
    const QString big = dir.filePath("big.mp4");
    ASSERT_TRUE(test::makeLavfi(big, "testsrc=size=2560x1440:rate=30:duration=1",
                                {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}));
    // 2560x1440 is scaled by 0.75 on both sides, which lands exactly on 1920x1080 and keeps the
    // shape.
    auto copy = normalizeAsset(big, dir.path());
    ASSERT_TRUE(copy) << copy.error().description().toStdString();
    EXPECT_TRUE(QFileInfo(*copy).fileName().startsWith("normalized_"));
    const QJsonObject v = test::probeStream(test::ffprobe(*copy), "video");
    EXPECT_EQ(v.value("width").toInt(), 1920);
    EXPECT_EQ(v.value("height").toInt(), 1080);
    // The encoded picture has one packet per frame, so 30 packets for one second at 30 frames
    // means none was dropped or doubled. ffprobe writes this count as a string, hence the two
    // conversions.
    EXPECT_EQ(v.value("nb_read_packets").toString().toInt(), 30);
    auto missing = normalizeAsset(dir.filePath("gone.mp4"), dir.path());
    ASSERT_FALSE(missing);
    // A missing source comes back as an error value, with the export's general prefix ahead of the
    // one for this step.
    EXPECT_TRUE(missing.error().description().startsWith("Export failed: Normalization failed: "));
}

// A phone's portrait HDR video needs normalising (its shown size is not its stored one): the
// copy holds the upright picture, with no turn left in its matrix, in the source's own colours.
TEST(NormalizationTest, ATurnedHighRangeVideoIsCopiedUprightInItsOwnColours) {
    QTemporaryDir dir;
    const QString source = test::highRangePatches(dir.filePath("pq.mov"), "smpte2084", 0xC4793B, 0x30C040);
    ASSERT_FALSE(source.isEmpty());
    // Only the matrix in the finished file changes here; the stored pixels stay in landscape, as
    // on a phone held upright.
    ASSERT_TRUE(test::setDisplayMatrix(source, 0, 1, -1, 0));
    auto copy = normalizeAsset(source, dir.path());
    ASSERT_TRUE(copy) << copy.error().description().toStdString();
    const QJsonObject v = test::probeStream(test::ffprobe(*copy), "video");
    // The copy is stored 180 wide and 320 high: the turn has gone into the pixels. If the matrix
    // still held it as well, players would turn the picture a second time.
    EXPECT_EQ(v.value("width").toInt(), 180);
    EXPECT_EQ(v.value("height").toInt(), 320);
    EXPECT_TRUE(v.value("side_data_list").toArray().isEmpty()) << "a turn is left in the matrix";
    // The PQ curve and the BT.2020 primaries must survive the new encoding; a copy brought down to
    // SDR would lose the source's range before the export itself starts.
    EXPECT_EQ(v.value("color_transfer").toString(), "smpte2084");
    EXPECT_EQ(v.value("color_primaries").toString(), "bt2020");
}

// Start and duration are timeline seconds, and source is where reading begins inside the file.
// Speed and transitions keep their defaults unless a test sets them.
timeline::EditorClip videoClip(const QString& path, double start, double duration, double source = 0) {
    timeline::EditorClip c;
    c.startTime = start;
    c.duration = duration;
    c.sourceStartTime = source;
    c.clipData = timeline::ClipData::video(QUrl::fromLocalFile(path));
    return c;
}

TEST(ExportContextTest, SplitsVisibleTracksAndLeavesMutedAudioOut) {
    timeline::EditorTimeline t;
    timeline::EditorTrack other{.type = timeline::TrackType::video};
    // The track with the other file comes first, so the index of 1 expected below has to be found
    // by looking and cannot be a default of 0.
    other.clips = {videoClip("/m/other.mp4", 0, 3)};
    timeline::EditorTrack main{.type = timeline::TrackType::video};
    // This path cleans to /m/main.mp4. The main track is found by comparing files, and a plain
    // comparison of the strings would miss it.
    main.clips = {videoClip("/m/./x/../main.mp4", 0, 5)};
    timeline::EditorTrack hidden{.type = timeline::TrackType::magicZoom, .isVisible = false};
    timeline::EditorClip audio;
    audio.duration = 2;
    audio.clipData = timeline::ClipData::audio({.url = QUrl::fromLocalFile("/m/a.wav")});
    timeline::EditorTrack muted{.type = timeline::TrackType::audio, .isMuted = true};
    muted.clips = {audio};
    timeline::EditorTrack text{.type = timeline::TrackType::text};
    timeline::EditorClip tc;
    tc.startTime = 8;
    tc.duration = 7;
    tc.clipData = timeline::ClipData::text({});
    text.clips = {tc};
    t.tracks = {other, main, hidden, muted, text};
    ExportContextInputs in;
    in.mainVideoURL = "/m/main.mp4";
    in.duration = 10;
    // The segment arrives through the inputs and not through a track, so hiding the track has to
    // empty this list as well.
    in.magicZoomSegments = {timeline::MagicZoomSegment{}};
    in.timeline = &t;
    const ExportContext c = ExportContext::make(in);
    EXPECT_EQ(c.mainVideoTrackIndex, 1);
    EXPECT_EQ(c.allVideoTracks.size(), 2u);
    EXPECT_TRUE(c.magicZoomSegments.empty()); // the only zoom track is hidden
    ASSERT_EQ(c.allAudioTracks.size(), 1u);
    EXPECT_TRUE(c.allAudioTracks[0].empty()); // muted
    EXPECT_TRUE(c.audioClips.empty());
    // A muted track keeps its place as an empty list, and the flag says that the timeline has
    // audio tracks, not that there is something to hear.
    EXPECT_TRUE(c.hasAudioTracks);
    // The text clip ends at 8 + 7 = 15 s, past the recording's 10 s, and so sets the length.
    EXPECT_DOUBLE_EQ(c.contentDuration(), 15);
}

TEST(ExportContextTest, EachKindGoesToItsListAndOnlySomeExtendTheContent) {
    // One clip of each kind from 8 s to 20 s over a 10 s recording: where it is filed, and
    // whether it lengthens the export.
    struct Case {
        timeline::ClipType kind;
        double contentEnd;
    };
    using timeline::ClipType;
    const Case cases[] = {
        {ClipType::video, 20},      {ClipType::audio, 20},      {ClipType::text, 20},
        {ClipType::subtitle, 20},   {ClipType::magicZoom, 10},  {ClipType::shape, 10},
        {ClipType::blur, 20},       {ClipType::faceBlur, 20},   {ClipType::cameraPosition, 10},
        {ClipType::faceCenter, 10}, {ClipType::cameraOnly, 20}, {ClipType::cameraZoom, 10},
        {ClipType::videoZoom, 10},
    };
    // The table must name every clip kind: adding one to the timeline fails here until someone
    // decides whether it lengthens the export.
    ASSERT_EQ(std::size(cases), timeline::clipKindCount);
    for (const Case& c : cases) {
        timeline::EditorClip clip;
        clip.startTime = 8;
        clip.duration = 12;
        // withKind turns the kind known at run time into a template argument, so each round gets a
        // clip with default data of exactly that kind.
        clip.clipData =
            timeline::withKind(c.kind, []<ClipType K>() { return timeline::ClipData::make<K>({}); });
        timeline::EditorTimeline t;
        t.tracks = {timeline::EditorTrack{.type = timeline::trackType(c.kind), .clips = {clip}}};
        ExportContextInputs in;
        in.mainVideoURL = "/m/main.mp4";
        in.duration = 10;
        in.timeline = &t;
        const ExportContext context = ExportContext::make(in);
        const auto kind = timeline::rawValue(c.kind);
        EXPECT_DOUBLE_EQ(context.contentDuration(), c.contentEnd) << kind;
        // The count adds up the audio list and every list of drawn clips. It must come to one for
        // a kind that is filed and to zero otherwise, so a clip filed twice or in a wrong list
        // fails too.
        std::size_t filed = context.audioClips.size();
        compositing::forEachDrawnKind(context.clips, [&]<ClipType K>(const auto& list) {
            filed += list.size();
            if (K == c.kind) {
                EXPECT_EQ(list.size(), 1u) << kind;
            }
        });
        EXPECT_EQ(filed, timeline::drawnFromClips(c.kind) || c.kind == ClipType::audio ? 1u : 0u) << kind;
    }
}

// The clips are passed in reverse to show that they are sorted by start first. Both sides of the
// cut carry a transition, yet the pair gives a single entry.
TEST(ExportContextTest, TransitionsPairNeighboursInStartOrder) {
    timeline::EditorClip a = videoClip("/m/a.mp4", 0, 5, 1);
    a.playbackSpeed = 2;
    a.outTransition = timeline::VideoTransition{timeline::TransitionType::crossDissolve, 0.5};
    timeline::EditorClip b = videoClip("/m/b.mp4", 5, 3, 3);
    b.inTransition = timeline::VideoTransition{};
    const auto t = collectVideoTransitions({{b, a}});
    ASSERT_EQ(t.size(), 1u);
    // The transition covers the last 0.5 s of the outgoing clip, which ends at 5 s, so it starts
    // at 4.5.
    EXPECT_DOUBLE_EQ(t[0].timelineStart, 4.5);
    // At double speed the outgoing clip's 5 s use 10 s of its file. Counted from source second 1,
    // the end is 1 + 5 * 2 = 11.
    EXPECT_DOUBLE_EQ(t[0].outgoingClipSourceEnd, 11);
    EXPECT_DOUBLE_EQ(t[0].incomingClipSourceStart, 3);
}

} // namespace
} // namespace zavoro::exporting
