/*
 * Builds preview compositions from hand-made timelines and checks what they actually show and
 * play. Short recordings are rendered once for the suite, with each video frame carrying its own
 * number, so a decoded frame tells which source time the builder placed there. A test fills the
 * shared inputs, builds, and then reads the result twice: through the decoded tracks and through
 * the lookups of the video instruction. Both have to agree, since the tracks supply the pictures
 * while the instruction says which source time they stand for.
 */
#include "PreviewFixtures.h"
#include "composition/AudioRenderer.h"
#include "composition/FrameSource.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::preview;
using test::clip;
using test::track;
using timeline::ClipData;
using timeline::TrackType;

namespace {

class PreviewBuild : public ::testing::Test {
protected:
    // The codes 60, 200 and 120 let a decoded frame be traced to its file. The main recording is
    // the only video made with sound, and the third one lasts 3 s, so that tests can run past the
    // end of a source.
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        mainPath = test::makeTimedVideo(*dir, "main.mkv", 6.0, 60, true);
        cameraPath = test::makeTimedVideo(*dir, "camera.mp4", 6.0, 200);
        otherPath = test::makeTimedVideo(*dir, "other.mp4", 3.0, 120);
        tonePath = test::makeTone(*dir, "tone.wav", 440, 4.0);
        risingPath = test::makeRisingTone(*dir, "rising.wav", 4.0, 0.25);
    }
    // Destroying the QTemporaryDir also removes the folder, so the media exist only while the
    // suite runs.
    static void TearDownTestSuite() { delete dir; }
    // The video and rising-tone makers return an empty path when FFmpeg fails. A fatal assertion
    // here keeps the test body from running on missing media. GoogleTest creates a new fixture
    // object per test, so changes to the inputs do not leak into the next one.
    void SetUp() override {
        ASSERT_FALSE(mainPath.isEmpty());
        ASSERT_FALSE(cameraPath.isEmpty());
        ASSERT_FALSE(otherPath.isEmpty());
        ASSERT_FALSE(tonePath.isEmpty());
        ASSERT_FALSE(risingPath.isEmpty());
        in.mainVideoURL = QUrl::fromLocalFile(mainPath);
    }
    ClipData mainVideo() const { return ClipData::video(in.mainVideoURL); }
    // A failed build is recorded as a non-fatal failure and yields a default result, so callers
    // assert on the composition before they dereference it.
    PreviewBuildResult build() {
        auto r = PreviewCompositionBuilder::buildComposition(in);
        EXPECT_TRUE(r) << (r ? QString() : r.error().description()).toStdString();
        return r ? *r : PreviewBuildResult{};
    }
    // The frame index (source time × 10) track `id` shows at each time; -1 for none.
    static std::vector<int> frames(const PreviewBuildResult& r, int id, std::vector<double> times) {
        composition::TrackFrameReader reader(*r.composition, id);
        std::vector<int> out;
        for (double t : times) {
            auto f = reader.frameAt(composition::compositionTime(t));
            // A read that returns no frame gives -2, which keeps it apart from the -1 of a frame
            // without a picture and keeps the list in step with the requested times.
            out.push_back(f ? test::frameIndexOf(*f) : -2);
        }
        return out;
    }
    // Returns interleaved stereo at 48 kHz, so 3 s give 3 × 48000 × 2 values. A build without an
    // audio mix is rendered with a default one.
    static std::vector<float> mix(const PreviewBuildResult& r, double seconds) {
        composition::AudioRenderer renderer(*r.composition, r.audioMix.value_or(composition::AudioMix{}));
        auto pcm = renderer.render(std::int64_t(0), int(seconds * 48000));
        EXPECT_TRUE(pcm);
        return pcm ? *pcm : std::vector<float>{};
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline QString mainPath, cameraPath, otherPath, tonePath, risingPath;
    PreviewBuildInputs in;
};

// Root mean square of the left channel, taken from the even indices. The window must have a
// positive length and lie inside the rendered sound, as the indices are not checked.
double rms(const std::vector<float>& pcm, double from, double length) {
    const std::size_t a = std::size_t(from * 48000), b = std::size_t((from + length) * 48000);
    double sum = 0;
    for (std::size_t i = a; i < b; ++i)
        sum += double(pcm[2 * i]) * pcm[2 * i];
    return std::sqrt(sum / double(b - a));
}

// Counts sign changes in the left channel. A sine crosses zero twice per period, so 60 crossings
// in 0.1 s give 60 / 0.1 / 2 = 300 Hz; over such a window one crossing more or less shifts the
// result by 5 Hz.
double pitch(const std::vector<float>& pcm, double from, double length) {
    const std::size_t a = std::size_t(from * 48000), b = std::size_t((from + length) * 48000);
    int crossings = 0;
    for (std::size_t i = a + 1; i < b; ++i)
        if ((pcm[2 * i - 2] < 0) != (pcm[2 * i] < 0)) ++crossings;
    return crossings / length / 2.0;
}

} // namespace

TEST_F(PreviewBuild, SpeedGapsAndEndFillThroughTheFrameSource) {
    timeline::TextClipData text = timeline::TextClipData::forText("end");
    in.timeline.tracks = {track(TrackType::video, {clip(2.0, 1.0, 3.0, 1.0, mainVideo()),   // out of order
                                                   clip(0.0, 1.0, 0.0, 2.0, mainVideo())}), // 2 s of source
                          track(TrackType::text, {clip(3.0, 1.0, 0, 1, ClipData::text(text))})};
    const auto r = build();
    ASSERT_TRUE(r.composition);
    // speed 2 from source 0, a gap, 3.0 s onwards, then the last frame held until the text ends
    EXPECT_EQ(frames(r, 1, {0.0, 0.5, 0.95, 1.5, 2.0, 2.5, 3.2, 3.9}),
              (std::vector<int>{0, 10, 19, -1, 30, 35, 59, 59}));
    EXPECT_NEAR(r.composition->track(1)->duration().seconds(), 4.0, 1e-9);
    const auto& ins = *r.videoComposition.instruction;
    // Source start 0 plus 0.5 s at speed 2 gives 1.0; in the gap at 1.5 there is no source time at
    // all.
    EXPECT_DOUBLE_EQ(*ins.mainSourceTime(0.5), 1.0);
    EXPECT_FALSE(ins.mainSourceTime(1.5));
    EXPECT_DOUBLE_EQ(*ins.mainSourceTime(2.5), 3.5);
    EXPECT_NEAR(ins.duration(), 4.0, 1e-9);
    EXPECT_EQ(ins.requiredSourceTrackIDs(), (std::vector<std::int32_t>{1}));
    EXPECT_DOUBLE_EQ(r.mainVideoDuration, 6.0);
}

TEST_F(PreviewBuild, TrackAndInstructionAgreeOnTheWholeRecording) {
    struct Case {
        const char* what;
        timeline::EditorClip clip;
        std::vector<int> frames; // at 0.5, 2.5, 5.5
        std::optional<double> sourceAt25;
    };
    // One second from 0, showing source 0 at speed 1, stands for the entire recording. The
    // neighbouring cases differ in start and source or in length, and must stay ordinary clips.
    auto placeholder = clip(0, 1.0, 0, 1, mainVideo());
    placeholder.sourceDuration = 1.0;
    const Case cases[] = {
        {"a 1.0 s clip at 2 s is a clip", clip(2.0, 1.0, 1.0, 1, mainVideo()), {-1, 15, -1}, 1.5},
        {"the placeholder plays the whole recording", placeholder, {5, 25, 55}, 2.5},
        {"a 0.5 s clip at 0 is a clip", clip(0, 0.5, 0, 1, mainVideo()), {-1, -1, -1}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        in.timeline.tracks = {track(TrackType::video, {c.clip})};
        const auto r = build();
        ASSERT_TRUE(r.composition);
        // The third case is probed at 0.5, exactly its end, and shows nothing because a clip's end
        // is exclusive.
        EXPECT_EQ(frames(r, 1, {0.5, 2.5, 5.5}), c.frames);
        EXPECT_EQ(r.videoComposition.instruction->mainSourceTime(2.5), c.sourceAt25);
    }
}

// A speed of 1.005 is treated as 1, so the 4 s clip uses 4.0 s of source and not 4.02 s.
TEST_F(PreviewBuild, NearNormalSpeedTakesExactlyItsDurationOfSource) {
    in.timeline.tracks = {
        track(TrackType::video, {clip(0, 4.0, 0, 1.005, mainVideo()), clip(4.0, 1.0, 4.0, 1, mainVideo())})};
    const auto r = build();
    ASSERT_TRUE(r.composition);
    // the second clip starts exactly at 4 s showing source 4 s: nothing splits or drifts
    EXPECT_EQ(frames(r, 1, {3.95, 4.0, 4.5}), (std::vector<int>{39, 40, 45}));
    EXPECT_EQ(r.composition->track(1)->segments().size(), 2u);
    // Applying the speed would give 3.9 × 1.005 = 3.9195, so the instruction must ignore it just
    // as the track does.
    EXPECT_DOUBLE_EQ(*r.videoComposition.instruction->mainSourceTime(3.9), 3.9);
}

TEST_F(PreviewBuild, CameraTrackFollowsTheMainClips) {
    in.cameraVideoURL = QUrl::fromLocalFile(cameraPath);
    in.showCameraOverlay = true;
    for (bool follow : {false, true}) {
        SCOPED_TRACE(follow);
        auto fast = clip(0, 1.0, 1.0, 2.0, mainVideo());
        // The main clip starts at source 1.0 with speed 2. After 0.5 s a following camera is at
        // 1.0 + 0.5 × 2 = 2.0, frame 20; otherwise it runs at normal speed and is at 1.5, frame
        // 15.
        fast.applySpeedToCamera = follow;
        in.timeline.tracks = {track(TrackType::video, {fast, clip(2.0, 1.0, 4.0, 1, mainVideo())})};
        const auto r = build();
        ASSERT_TRUE(r.composition);
        const auto& ins = *r.videoComposition.instruction;
        EXPECT_EQ(ins.edit().cameraTrackID, std::optional<std::int32_t>(2));
        EXPECT_TRUE(ins.edit().showCameraOverlay);
        EXPECT_EQ(ins.requiredSourceTrackIDs(), (std::vector<std::int32_t>{1, 2}));
        composition::TrackFrameReader camera(*r.composition, 2);
        auto f = camera.frameAt(composition::compositionTime(0.5));
        ASSERT_TRUE(f);
        // The file code proves that the picture comes from the camera recording, as frame numbers
        // alone would look the same in the main one.
        EXPECT_EQ(test::fileCodeOf(*f), 200);
        EXPECT_EQ(test::frameIndexOf(*f), follow ? 20 : 15);
        EXPECT_DOUBLE_EQ(*ins.cameraSourceTime(0.5), follow ? 2.0 : 1.5);
        EXPECT_EQ(frames(r, 2, {1.5, 2.5}), (std::vector<int>{-1, 45}));
    }
    // a camera file that ends inside a sped-up clip keeps the clip's speed and ends early,
    // in step with the main recording (3 s of camera: source 1..3 s fills 0..1 s at speed 2)
    in.cameraVideoURL = QUrl::fromLocalFile(otherPath);
    auto fast = clip(0, 2.0, 1.0, 2.0, mainVideo());
    fast.applySpeedToCamera = true;
    in.timeline.tracks = {track(TrackType::video, {fast})};
    {
        const auto r = build();
        ASSERT_TRUE(r.composition);
        // At 1.5 s the clip would need camera source 4.0 s, beyond the 3 s file, so the track is
        // blank there; the last frame is not held.
        EXPECT_EQ(frames(r, 2, {0.5, 0.9, 1.5}), (std::vector<int>{20, 28, -1}));
    }
    // without overlay or camera-only clips there is no camera track
    in.showCameraOverlay = false;
    // The camera file is still set here, so its mere presence does not create the track.
    const auto r = build();
    EXPECT_FALSE(r.composition->track(2));
    EXPECT_FALSE(r.videoComposition.instruction->edit().cameraTrackID);
}

TEST_F(PreviewBuild, FurtherVideoTracksAreNumberedInTimelineOrder) {
    const ClipData other = ClipData::video(QUrl::fromLocalFile(otherPath));
    in.timeline.tracks = {track(TrackType::video, {clip(0, 1, 0, 1, other)}),
                          track(TrackType::video, {clip(0, 2, 0, 1, other)}, false),
                          track(TrackType::video, {clip(0, 3, 0, 1, mainVideo())}),
                          track(TrackType::video, {clip(1, 2, 0.5, 2, other)})};
    const auto r = build();
    ASSERT_TRUE(r.composition);
    const auto& ins = *r.videoComposition.instruction;
    // The track with the main recording is 1 wherever it stands, the others count up from 10, and
    // the hidden track uses up no number. This list keeps timeline order, while the required IDs
    // below are in ascending order.
    EXPECT_EQ(ins.videoTrackIDs, (std::vector<std::int32_t>{10, 1, 11}));
    EXPECT_EQ(ins.edit().additionalVideoTrackIDs, (std::vector<std::int32_t>{10, 11}));
    EXPECT_EQ(ins.requiredSourceTrackIDs(), (std::vector<std::int32_t>{1, 10, 11}));
    // track 11 plays the other file at speed 2 from 0.5 s; it ends with its source
    EXPECT_EQ(frames(r, 11, {0.5, 1.0, 1.5, 2.2}), (std::vector<int>{-1, 5, 15, 29}));
    // Tracks 10 and 1 both have a clip at 0.5 s, and the one earlier in the timeline is found.
    auto active = ins.activeTrackClip(0.5);
    ASSERT_TRUE(active);
    EXPECT_EQ(active->trackID, 10);
}

TEST_F(PreviewBuild, AudioTracksPairWithTheirEnvelopesByTrackId) {
    in.microphoneAudioURL = QUrl::fromLocalFile(tonePath);
    in.cameraAudioEnabled = true;
    in.timeline.tracks = {track(TrackType::video, {clip(0, 3, 0, 1, mainVideo())}),
                          track(TrackType::audio, {clip(0, 3, 0, 1, test::audioData(tonePath, 0.5))}),
                          track(TrackType::audio, {}), // empty: no track 100, yet it keeps its number
                          track(TrackType::audio, {clip(0, 1.0, 0, 2.0, test::audioData(risingPath, 1.0))})};
    const auto r = build();
    ASSERT_TRUE(r.composition);
    EXPECT_TRUE(r.composition->track(3));
    EXPECT_FALSE(r.composition->track(100));
    ASSERT_TRUE(r.composition->track(101));
    const auto pcm = mix(r, 3.0);
    ASSERT_EQ(pcm.size(), std::size_t(3 * 48000 * 2));
    // track 101 plays the rising tone at speed 2, pitch kept: at 0.5 s it plays source 1.0 s (300 Hz)
    // over the 440 Hz microphone at half volume; after 1 s only the microphone remains
    EXPECT_NEAR(rms(pcm, 1.5, 0.5), 0.5 * 0.5 / std::sqrt(2.0), 0.01);
    // Tones of different frequency add by power, not by amplitude: two tones of peak 0.25 give an
    // RMS of 0.25 together.
    const double both = std::sqrt(std::pow(0.25 / std::sqrt(2.0), 2) + std::pow(0.25 / std::sqrt(2.0), 2));
    EXPECT_NEAR(rms(pcm, 0.2, 0.6), both, 0.02);
    // alone, the speed-2 track's pitch tells the source time
    in.timeline.tracks[1].clips.clear(); // an empty first audio track: the primary track is silent
    const auto alone = mix(build(), 1.0);
    // The window around 0.5 s covers source 0.9 to 1.1 s, or 290 to 310 Hz. Ignoring the speed
    // would give about 250 Hz and letting the pitch rise with it about 600 Hz, both well outside
    // the tolerance.
    EXPECT_NEAR(pitch(alone, 0.45, 0.1), 300, 15);
    EXPECT_NEAR(rms(alone, 0.2, 0.6), 0.25 / std::sqrt(2.0), 0.01);
}

TEST_F(PreviewBuild, MainFileWithoutPictureFails) {
    in.mainVideoURL = QUrl::fromLocalFile(tonePath);
    // Calls the builder directly, because build() would report the expected error as a test
    // failure. The tone file can be opened but has no picture, whereas the address under the
    // reserved .invalid domain cannot be loaded, which is a different kind of error.
    auto r = PreviewCompositionBuilder::buildComposition(in);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().description(), QStringLiteral("Could not find video track in asset"));
    in.mainVideoURL = QUrl(QStringLiteral("https://example.invalid/main.mp4"));
    r = PreviewCompositionBuilder::buildComposition(in);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, BuildError::Kind::loadingFailed);
}

TEST_F(PreviewBuild, TransitionTrackCarriesTheIncomingClip) {
    auto a = clip(0, 2, 0, 1, mainVideo());
    a.outTransition = timeline::VideoTransition{timeline::TransitionType::crossDissolve, 0.5};
    auto b = clip(2, 2, 3.0, 1, mainVideo());
    // A transition needs an entry on both clips, so even this default one matters; without it
    // there would be no track 4.
    b.inTransition = timeline::VideoTransition{};
    in.timeline.tracks = {track(TrackType::video, {a, b})};
    const auto r = build();
    ASSERT_TRUE(r.composition);
    const auto& ins = *r.videoComposition.instruction;
    EXPECT_EQ(ins.transitionTrackID, std::optional<std::int32_t>(4));
    EXPECT_EQ(ins.requiredSourceTrackIDs(), (std::vector<std::int32_t>{1, 4}));
    // during [1.5, 2) track 4 shows the first half second of the incoming clip
    EXPECT_EQ(frames(r, 4, {1.4, 1.5, 1.9, 2.1}), (std::vector<int>{-1, 30, 34, -1}));
}

TEST_F(PreviewBuild, CameraOnlyClipsUseTheCameraWithoutOverlay) {
    in.cameraVideoURL = QUrl::fromLocalFile(cameraPath);
    in.timeline.tracks = {track(TrackType::video, {clip(0, 3, 0, 1, mainVideo())}),
                          track(TrackType::cameraOnly, {clip(1, 1, 0, 1, ClipData::cameraOnly({}))})};
    const auto r = build();
    ASSERT_TRUE(r.composition);
    EXPECT_TRUE(r.composition->track(2));
    EXPECT_EQ(r.videoComposition.instruction->edit().cameraTrackID, std::optional<std::int32_t>(2));
    EXPECT_FALSE(r.videoComposition.instruction->edit().showCameraOverlay);
    // Frame 15 follows the timing of the main clip. The camera-only clip's own start and source
    // would give 1.5 - 1 = 0.5 s, frame 5.
    EXPECT_EQ(frames(r, 2, {1.5}), (std::vector<int>{15}));
}
