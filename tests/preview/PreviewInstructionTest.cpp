/*
 * Checks the calculations behind the preview on small hand-made values, without decoding any
 * video. Timeline tracks are turned into clip lists, volume envelopes and sizes, and the video
 * instruction is asked what is active at a given time. The cases sit mainly on the edges:
 * exclusive clip ends, overlaps, unsorted input, hidden tracks and payloads that do not match
 * their track. The expected numbers follow from the inputs by simple arithmetic, so a changed rule
 * shows up as a changed number.
 */
#include "PreviewFixtures.h"
#include "core/UserDefaults.h"
#include "preview/CompositorInstruction.h"
#include "preview/PreviewClipLists.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::preview;
using test::clip;
using test::track;
using timeline::ClipData;
using timeline::TrackType;

namespace {

// The defaults describe a clip from source 0 at normal speed whose speed the camera does not
// follow, so a test names only what matters to it.
VideoClipInfo info(double start, double duration, double source = 0, double speed = 1, bool camera = false) {
    VideoClipInfo i;
    i.startTime = start;
    i.duration = duration;
    i.sourceStartTime = source;
    i.playbackSpeed = speed;
    i.applySpeedToCamera = camera;
    return i;
}

// The clips are handed over through setVideoClips after construction and may come in any order, as
// the first lookup test relies on.
PreviewVideoCompositionInstruction instructionWith(std::vector<VideoClipInfo> clips,
                                                   PreviewInstructionInputs in = {}) {
    PreviewVideoCompositionInstruction ins(std::move(in));
    ins.setVideoClips(std::move(clips));
    return ins;
}

} // namespace

TEST(PreviewInstructionLookups, VideoClipsAndSourceTimes) {
    // a long early clip, an overlapping later one, a speed-2 clip that the camera does not follow
    const auto ins = instructionWith({info(20, 2, 100, 2.0), info(0, 15, 0), info(5, 2, 50), info(9, 1, 70)});
    // At 7.0 the clip from 5 has just ended, and the lookup must go back past it to the long clip
    // from 0, which still runs; at 14.99 it also has to pass the one from 9. At 21.0 the main
    // source is 100 + 1 × 2 = 102, while the camera, not following the speed, is at 101.
    struct Case {
        double t;
        std::optional<double> start; // of the clip found
        std::optional<double> main, camera;
    } cases[] = {
        {0.0, 0.0, 0.0, 0.0},       {6.0, 5.0, 51.0, 51.0}, // the later-starting clip wins
        {7.0, 0.0, 7.0, 7.0},       {9.5, 9.0, 70.5, 70.5}, {14.99, 0.0, 14.99, 14.99},
        {15.0, {}, {}, {}}, // a clip's end is exclusive
        {21.0, 20.0, 102.0, 101.0}, {22.0, {}, {}, {}},     {-1.0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const auto found = ins.activeVideoClip(c.t);
        EXPECT_EQ(found ? std::optional<double>(found->startTime) : std::nullopt, c.start);
        EXPECT_EQ(ins.mainSourceTime(c.t), c.main);
        EXPECT_EQ(ins.cameraSourceTime(c.t), c.camera);
    }
    const auto empty = instructionWith({});
    // With no clips at all, timeline time itself is the main source time, but the camera gets
    // none. This differs from a gap between clips, where both are empty.
    EXPECT_EQ(empty.mainSourceTime(3.5), std::optional<double>(3.5));
    EXPECT_FALSE(empty.cameraSourceTime(3.5));
    // a camera that follows the speed, and a near-normal speed looked up at speed 1
    const auto follow = instructionWith({info(0, 4, 10, 2.0, true), info(4, 4, 20, 1.005, true)});
    EXPECT_DOUBLE_EQ(*follow.cameraSourceTime(1.0), 12.0);
    // Two seconds into the clip from source 20 this gives exactly 22.0, not 20 + 2 × 1.005 =
    // 22.01, matching the way the builder lays out near-normal speeds.
    EXPECT_DOUBLE_EQ(*follow.mainSourceTime(6.0), 22.0);
    EXPECT_DOUBLE_EQ(*follow.cameraSourceTime(6.0), 22.0);
}

TEST(PreviewInstructionLookups, TrackClipsSkipTracksWithoutId) {
    PreviewVideoCompositionInstruction ins({});
    ins.allVideoTrackClips = {{info(0, 2)}, {info(0, 5)}, {info(0, 10)}};
    ins.videoTrackIDs = {10, 1};
    // The two lists above belong together by position, so the lookups are prepared once both are
    // filled and before the first query.
    ins.prepareAllVideoTrackLookups();
    // All three tracks have a clip at 1.0 and the first one wins. At 3.0 its clip is over and the
    // second track takes its place, reported both by its ID and by its position in the list.
    EXPECT_EQ(ins.activeTrackClip(1.0)->trackID, 10);
    EXPECT_EQ(ins.activeTrackClip(3.0)->trackID, 1);
    EXPECT_EQ(ins.activeTrackClip(3.0)->trackIndex, 1);
    EXPECT_FALSE(ins.activeTrackClip(7.0)); // the third track has no ID
}

TEST(PreviewInstructionLookups, CameraOnlyPositionAndFaceCentre) {
    PreviewInstructionInputs in;
    in.cameraOnlyClips = {{10, 1.0, {2.0, 0.5, 8.0}}, {20, 0, {}}};
    in.transformSettings.cameraPositionX = 0.9;
    in.transformSettings.cameraPositionY = 0.9;
    using Easing = timeline::CameraPositionClipData::CameraPositionEasing;
    using Kind = timeline::CameraPositionClipData::CameraPositionTransitionType;
    in.cameraPositionClips = {{5, 0.1, 0.1, 1.0, Easing::linear, Kind::slide},
                              {8, 0.5, 0.5, 1.0, Easing::linear, Kind::scale}};
    in.isSelfieRecording = true;
    using FaceEasing = timeline::FaceCenterClipData::FaceCenterEasing;
    in.faceCenterClips = {{1, 1, 0.4, 0.2, 0.05, FaceEasing::linear}, {3, 1, 0, 0, 1, FaceEasing::linear}};
    PreviewVideoCompositionInstruction ins(in);

    // camera-only: 1 s clip, enter 2 s cut to 0.5 s; half way into the ramp the eased progress is 0.5
    const auto at = [&](double t) { return ins.activeCameraOnlyClip(t); };
    EXPECT_NEAR(at(10.25)->progress, 0.5, 1e-9);
    // The blur grows with the progress: half of 8 is 4.
    EXPECT_NEAR(at(10.25)->underlayBlurRadius, 4.0, 1e-9);
    EXPECT_NEAR(at(10.5)->progress, 1.0, 1e-9);
    EXPECT_FALSE(at(11.0));
    EXPECT_FALSE(at(20.0)); // a zero-length clip is never found

    EXPECT_FALSE(ins.cameraPositionClip(4.0));
    // Half way from the project's 0.9 to the clip's 0.1 is 0.5. Before the first position clip, at
    // 4.0, nothing is returned.
    EXPECT_NEAR(ins.cameraPositionClip(5.5)->positionX, 0.5, 1e-9); // from the project's place
    EXPECT_NEAR(ins.cameraPositionClip(7.0)->positionX, 0.1, 1e-9); // holds after its move
    const auto half = ins.cameraPositionClip(8.5);                  // scale move at half way
    // A scale move does not slide: at half way the camera has shrunk to nothing and already stands
    // at its target 0.5, where a slide from 0.1 would be at 0.3.
    EXPECT_NEAR(half->positionX, 0.5, 1e-9);
    EXPECT_NEAR(half->scale, 0.0, 1e-9);

    // With the minimum of 0.18 s, 0.09 s is half of the move to 0.4, hence 0.2. The given 0.05 s
    // would already have reached 0.4.
    EXPECT_NEAR(ins.faceCenterOffset(1.09)->x(), 0.2, 1e-9); // 0.05 s counts as 0.18 s, from (0, 0)
    EXPECT_FALSE(ins.faceCenterOffset(2.5));                 // between two clips
    // The second clip moves from 0.4 to 0 and is half way. The gap returns no offset, yet it does
    // not reset the starting point of the next move.
    EXPECT_NEAR(ins.faceCenterOffset(3.5)->x(), 0.2, 1e-9);  // from the first clip's target
}

TEST(PreviewClipLists, KindsVisibilityAndOrder) {
    timeline::CameraZoomClipData zoomA, zoomB;
    zoomA.targetScale = 2;
    zoomB.targetScale = 3;
    const auto text = ClipData::text(timeline::TextClipData::forText("a"));
    std::vector<timeline::EditorTrack> tracks{
        track(TrackType::text, {clip(5, 1, 0, 1, text), clip(1, 1, 0, 1, ClipData::faceCenter({}))}),
        track(TrackType::text, {clip(0, 1, 0, 1, text)}, false),
        track(TrackType::faceBlur, {clip(0, 2, 0, 1, ClipData::faceBlur({}))}),
        track(TrackType::blur, {clip(3, 1, 0, 1, ClipData::blur({}))}),
        track(TrackType::cameraZoom,
              {clip(4, 1, 0, 1, ClipData::cameraZoom(zoomA)), clip(2, 1, 0, 1, ClipData::cameraZoom(zoomB)),
               clip(2, 1, 0, 1, ClipData::cameraZoom(zoomA)), clip(1, 1, 0, 1, ClipData::videoZoom(zoomA))}),
        track(TrackType::cameraPosition, {clip(0, 1, 0, 1, ClipData::faceCenter({}))}),
    };
    // the overlays as the compositor reads them: the kind's payloads of its visible tracks
    PreviewBuildInputs in;
    in.timeline.tracks = tracks;
    const auto drawn = makeCompositorInstruction(in, PreviewVideoCompositionInstruction({}), QSize(64, 36));
    const auto& clips = drawn->edit().clips;
    const auto& texts = clips.of<timeline::ClipType::text>();
    ASSERT_EQ(texts.size(), 1u); // the faceCenter payload and the hidden track left out
    EXPECT_EQ(texts[0].clip.startTime, 5);
    ASSERT_EQ(clips.of<timeline::ClipType::blur>().size(), 1u); // blurs and face blurs apart
    EXPECT_EQ(clips.of<timeline::ClipType::faceBlur>().size(), 1u);
    EXPECT_EQ(clips.of<timeline::ClipType::blur>()[0].clip.startTime, 3);
    const auto zooms = makeCameraZoomClips(tracks);
    ASSERT_EQ(zooms.size(), 3u); // sorted, equal starts in track order, the videoZoom payload left out
    // Two clips start at 2 and are told apart by their scale: 3 comes first because it stands
    // first in the track. The sort has to be stable to keep that.
    EXPECT_EQ(zooms[0].targetScale, 3);
    EXPECT_EQ(zooms[1].targetScale, 2);
    EXPECT_EQ(zooms[2].startTime, 4);
    EXPECT_TRUE(makeCameraPositionClips(tracks).empty());
    EXPECT_TRUE(makeMainVideoZoomClips(tracks).empty());
}

TEST(PreviewClipLists, TransitionsNeedBothSidesAndCountVisibleTracks) {
    const auto video = ClipData::video(QUrl::fromLocalFile("/v.mp4"));
    auto a = clip(2, 8, 1, 2.0, video);
    a.outTransition = timeline::VideoTransition{timeline::TransitionType::crossDissolve, 0.5};
    auto b = clip(10, 3, 40, 1, video);
    auto c = clip(13, 3, 50, 1, video);
    b.outTransition = timeline::VideoTransition{timeline::TransitionType::slideLeft, 1.0};
    b.inTransition = timeline::VideoTransition{};
    // The hidden track holds the same pair of clips. If it were read, there would be two
    // transitions, and if it were counted, the incoming track index would be 1 and not 0.
    std::vector<timeline::EditorTrack> tracks{track(TrackType::video, {a, b}, false),
                                              track(TrackType::video, {c, b, a})};
    auto list = makeTransitionClips(tracks);
    ASSERT_EQ(list.size(), 1u); // b to c has no incoming inTransition
    // The first clip ends at 2 + 8 = 10, so its 0.5 s transition starts at 9.5. The clips are
    // listed in reverse, so neighbours must be found by time, not by position.
    EXPECT_DOUBLE_EQ(list[0].timelineStart, 9.5);
    EXPECT_DOUBLE_EQ(list[0].duration, 0.5);
    EXPECT_EQ(list[0].type, timeline::TransitionType::crossDissolve);
    EXPECT_EQ(list[0].incomingTrackIndex, 0);
    // The source end includes the speed: 1 + 8 × 2 = 17.
    EXPECT_DOUBLE_EQ(list[0].outgoingClipSourceEnd, 17.0);
    EXPECT_DOUBLE_EQ(list[0].incomingClipSourceStart, 40.0);
}

TEST(PreviewVideoCompositionSize, CanvasAndRenderSize) {
    using R = timeline::VideoAspectRatio;
    // The canvas keeps the shorter side of the source and derives the other from the ratio, so an
    // upright 1080 × 1920 source gives 1920 × 1080 in landscape, and 768 gives 768 × 16 / 9 =
    // 1365.33, cut to 1365.
    struct Case {
        R ratio;
        QSizeF source;
        double scale, maxShort;
        QSizeF canvas;
        // The render size is the scaled canvas, reduced when its short side exceeds the limit, in
        // even numbers. With a limit of 480, 1920 × 1080 becomes 853.33 × 480 and then 854 × 480.
        // A short side one pixel over the limit is not reduced, only made even, so 481 ends as
        // 482.
        QSize render;
    } cases[] = {
        {R::landscape16x9, {1920, 1080}, 1, 480, {1920, 1080}, {854, 480}},
        {R::portrait9x16, {1920, 1080}, 1, 480, {1080, 1920}, {480, 854}},
        {R::square1x1, {1920, 1080}, 0.5, 480, {1080, 1080}, {480, 480}},
        {R::classic4x3, {1920, 1080}, 1, 1080, {1440, 1080}, {1440, 1080}},
        {R::landscape16x9, {1366, 768}, 1, 1080, {1365, 768}, {1366, 768}},
        {R::landscape16x9, {1080, 1920}, 0.33, 480, {1920, 1080}, {634, 356}},
        {R::square1x1, {481, 900}, 1, 480, {481, 481}, {482, 482}}, // 481 is not above 481
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.render.width());
        const QSizeF canvas = PreviewCompositionBuilder::canvasSize(c.ratio, c.source);
        EXPECT_EQ(canvas, c.canvas);
        EXPECT_EQ(PreviewCompositionBuilder::renderSize(canvas, c.scale, c.maxShort), c.render);
    }
}

TEST(PreviewBuildStart, FrameRatesAndVuzevAdazGating) {
    // Rates are held between 24 and 30, which also turns a rate of 0 into 24.
    for (auto [in, out] :
         std::vector<std::pair<int, int>>{{0, 24}, {24, 24}, {25, 25}, {30, 30}, {50, 30}, {60, 30}})
        EXPECT_EQ(PreviewCompositionBuilder::clampedPreviewFrameRate(in), out);
    std::vector<timeline::MagicZoomSegment> segments(2);
    using B = PreviewCompositionBuilder;
    // Hidden magicZoom tracks switch the segments off only if no visible one exists. A timeline
    // without such a track keeps both segments, and one visible track is enough to keep them.
    EXPECT_EQ(B::effectiveMagicZoomSegments({track(TrackType::video, {})}, segments).size(), 2u);
    EXPECT_TRUE(B::effectiveMagicZoomSegments({track(TrackType::magicZoom, {}, false)}, segments).empty());
    EXPECT_EQ(B::effectiveMagicZoomSegments(
                  {track(TrackType::magicZoom, {}, false), track(TrackType::magicZoom, {})}, segments)
                  .size(),
              2u);
}

TEST(PreviewAudioMixEnvelopes, BaseVolumeFadesAndAutomation) {
    composition::Composition c;
    // The envelope needs an audio track in the composition to apply to; the last check of this
    // test shows that there is no mix without one.
    c.addTrack(3, composition::TrackKind::audio);
    auto fade = clip(2, 4, 0, 1, test::audioData("/a.wav", 0.8));
    // Fade in over 1.0 s and out over 1.5 s on a clip from 2 to 6: 2.5 is half way in and 5.25
    // half way out, so both give half of 0.8.
    fade.audioFade = timeline::AudioFadeEffect{1.0, 1.5};
    timeline::AudioClipData autoData;
    autoData.baseVolume = 2;
    // The points are given out of order, and their times are fractions of the clip, here at 10, 12
    // and 14 s. The middle one counts as gain 2, not 2 × 1.5 = 3, before the interpolation: 13.0
    // lies half way between 2.0 and 1.0 and gives 1.5, where limiting afterwards would give 2.0.
    autoData.volumeAutomation = {
        {QUuid::createUuid(), 1.0, 0.5}, {QUuid::createUuid(), 0.0, 1.0}, {QUuid::createUuid(), 0.5, 1.5}};
    auto automated = clip(10, 4, 0, 1, ClipData::audio(autoData));
    // Starts at 13 while the automated clip runs until 14. The earlier clip keeps its envelope,
    // and this one is left out entirely, so 14.5 is silent too.
    auto overlapping = clip(13, 2, 0, 1, test::audioData("/a.wav", 1.0));
    const auto mix = PreviewCompositionBuilder::buildAudioMix(
        c, {track(TrackType::audio, {overlapping, automated, fade})});
    ASSERT_TRUE(mix);
    const auto& t = mix->tracks.at(0);
    struct Case {
        double at;
        double gain;
    } cases[] = {{0.5, 0.0},  {2.0, 0.0},  {2.5, 0.4},  {3.5, 0.8}, {5.25, 0.4}, {6.0, 0.0}, {8, 0},
                 {10.0, 2.0}, {11.0, 2.0}, {13.0, 1.5}, {14.0, 0},  {14.5, 0.0}, {16.0, 0.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.at);
        EXPECT_NEAR(t.gainAt(k.at), k.gain, 1e-6);
    }
    // A hidden audio track counts as none, so no mix is made and the result is empty.
    EXPECT_FALSE(PreviewCompositionBuilder::buildAudioMix(c, {track(TrackType::audio, {}, false)}));
    EXPECT_FALSE(
        PreviewCompositionBuilder::buildAudioMix(composition::Composition{}, {track(TrackType::audio, {})}));
}

TEST(PreviewClipLists, BackgroundPictureFromALocalFileOnly) {
    QTemporaryDir dir;
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = dir.filePath("bg.png");
    ASSERT_TRUE(picture.save(path));
    timeline::BackgroundSettings s;
    s.type = timeline::BackgroundType::image;
    s.customImageURL = QUrl::fromLocalFile(path).toString();
    // A file URL and a plain path are both accepted; the size of 4 × 2 shows that this very
    // picture was loaded.
    EXPECT_EQ(loadBackgroundImage(s)->size(), QSize(4, 2));
    s.customImageURL = path;
    EXPECT_EQ(loadBackgroundImage(s)->size(), QSize(4, 2));
    s.customImageURL = QStringLiteral("https://example.invalid/bg.png");
    s.presetImageName = QStringLiteral("../bg.webp");
    EXPECT_FALSE(loadBackgroundImage(s)); // no network, no path through a preset name
    // Both the custom file and the preset are missing here, so neither can supply a picture, and
    // the result is empty.
    s.customImageURL = QUrl::fromLocalFile(dir.filePath("gone.png")).toString();
    s.presetImageName = QStringLiteral("no-such-preset.webp");
    EXPECT_FALSE(loadBackgroundImage(s));
}
