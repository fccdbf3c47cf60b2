/*
 * Tests silence splitting, waveform reading and clip thumbnails, partly on timelines built by hand
 * and partly through the view model on generated media. The hand-built cases compare whole tracks
 * as lists of spans. The others start work that finishes later, so they wait for the analyzing
 * flag or the pending ids to clear before they read the timeline again. The thumbnail fixture
 * builds on the silence one and so shares its project, player and microphone recording.
 */
#include "EditorFixtures.h"

#include "editor/AudioWaveform.h"
#include "editor/SilenceSplit.h"
#include "services/ToastManager.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;
using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::TrackType;

namespace {

// `length` is time on the timeline, not in the source: at speed 2.0 a length of 10 plays 20 s of
// source.
EditorClip clip(double start, double length, double sourceStart, double speed = 1.0) {
    EditorClip c;
    c.name = "Take";
    c.startTime = start;
    c.duration = length;
    c.sourceStartTime = sourceStart;
    c.sourceDuration = 60.0;
    c.playbackSpeed = speed;
    return c;
}

EditorTrack track(TrackType type, std::vector<EditorClip> clips) {
    EditorTrack t;
    t.type = type;
    // Audio clips need an audio payload here, because the tests dereference it to read
    // isCutSilenceSegment.
    if (type == TrackType::audio)
        for (auto& c : clips)
            c.clipData = timeline::ClipData::audio({});
    t.clips = std::move(clips);
    return t;
}

struct Span {
    double start, duration, sourceStart;
    bool silent;
    // Doubles are compared exactly, which works because the expected times are whole numbers.
    bool operator==(const Span&) const = default;
};
// Lets a failed comparison print the spans as readable values.
std::ostream& operator<<(std::ostream& os, const Span& s) {
    return os << "{" << s.start << ", " << s.duration << ", " << s.sourceStart
              << (s.silent ? ", silent}" : "}");
}

std::vector<Span> spans(const EditorTrack& t) {
    std::vector<Span> out;
    // Either name marks a silent piece, so one expected list can serve the video and the audio
    // track.
    for (const auto& c : t.clips)
        out.push_back(
            {c.startTime, c.duration, c.sourceStartTime, c.name == "Silence" || c.name == "Silent Audio"});
    return out;
}

TEST(SilenceSplit, AWholeRecordingIsCutIntoSpeechAndSilence) {
    timeline::EditorTimeline doc;
    doc.tracks = {track(TrackType::video, {clip(0, 60, 0)}), track(TrackType::audio, {clip(0, 60, 0)})};
    // Both tracks are cut, yet the result is 1: the same silence is not counted once per track.
    EXPECT_EQ(splitAtSilence(doc, {{10, 15}}), 1);
    const std::vector<Span> expected{{0, 10, 0, false}, {10, 5, 10, true}, {15, 45, 15, false}};
    EXPECT_EQ(spans(doc.tracks[0]), expected);
    EXPECT_EQ(spans(doc.tracks[1]), expected);
    EXPECT_EQ(doc.tracks[0].clips[1].color, (timeline::Color{0.5, 0.5, 0.5, 0.5}));
    EXPECT_TRUE(doc.tracks[1].clips[1].clipData.get<timeline::AudioClipData>()->isCutSilenceSegment);
    EXPECT_FALSE(doc.tracks[1].clips[2].clipData.get<timeline::AudioClipData>()->isCutSilenceSegment);
}

TEST(SilenceSplit, AnAlreadyCutTimelineKeepsItsEdits) {
    // Two takes: source 0..20 at 0 s, and source 30..50 played twice as fast at 25 s.
    timeline::EditorTimeline doc;
    doc.tracks = {track(TrackType::text, {clip(3, 2, 0)}),
                  track(TrackType::video, {clip(0, 20, 0), clip(25, 10, 30, 2.0)})};
    const auto textBefore = doc.tracks[0];
    // The silences are in source time. 18..32 touches both takes: it gives 18..20 in the first and
    // source 30..32 in the second, which at double speed is 25..26 on the timeline. Source 40..44
    // becomes 30..32. Three ranges therefore make four silent pieces.
    EXPECT_EQ(splitAtSilence(doc, {{0, 2}, {18, 32}, {40, 44}}), 4);
    const std::vector<Span> expected{
        {0, 2, 0, true},   {2, 16, 2, false},  {18, 2, 18, true},                     // first take
        {25, 1, 30, true}, {26, 4, 32, false}, {30, 2, 40, true}, {32, 3, 44, false}, // sped-up take
    };
    EXPECT_EQ(spans(doc.tracks[1]), expected);
    EXPECT_EQ(doc.tracks[1].clips[4].playbackSpeed, 2.0);
    // The text clip's source range 0..2 matches the first silence exactly, so it stays whole only
    // because its track type is left out.
    EXPECT_EQ(doc.tracks[0], textBefore);
}

TEST(SilenceSplit, NoSilenceInsideAClipLeavesItAlone) {
    timeline::EditorTimeline doc;
    doc.tracks = {track(TrackType::video, {clip(0, 5, 20)})};
    const auto before = doc;
    // The clip shows source 20..25, and the silences end before it at 10 or start after it at 30.
    EXPECT_EQ(splitAtSilence(doc, {{0, 10}, {30, 31}}), 0);
    EXPECT_EQ(doc, before);
}

// The action end to end: a real recording with a quiet second in the middle.
class CutSilence : public ::testing::Test, protected test::EditorProjectFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(ok);
        // A 440 Hz tone of amplitude 0.5 for 3 s, with zero samples between 1 and 2 s.
        ASSERT_TRUE(test::makeLavfi(folder + "/mic.wav",
                                    "aevalsrc='if(between(t,1,2),0,0.5*sin(2*PI*440*t))':s=48000:d=3",
                                    {"-c:a", "pcm_s16le"}));
        project->setMicrophoneAudioPath(QStringLiteral("mic.wav"));
    }
    zavoro::services::ToastManager toasts;
};

TEST_F(CutSilence, SplitsTheMainTracksAsOneUndoStep) {
    auto s = services();
    s.toasts = &toasts;
    EditorViewModel vm(s);
    vm.loadProject(project, store.get());
    // Answers the first player call with 3.0, the recording's length, before the state to compare
    // with is copied.
    player.answer(0, 3.0);
    const auto before = vm.timeline();
    vm.cutSilence();
    EXPECT_TRUE(vm.isAnalyzing());
    vm.cutSilence(); // ignored while the first runs
    ASSERT_TRUE(test::waitUntil([&] { return !vm.isAnalyzing(); }, 30000));
    ASSERT_EQ(vm.timeline().tracks[0].clips.size(), 3u);
    EXPECT_EQ(vm.timeline().tracks[0].clips[1].name, "Silence");
    // The quiet starts at 1.0 s in the recording, but the cut is expected about 0.1 s later: 1.04
    // to 1.16 passes.
    EXPECT_NEAR(vm.timeline().tracks[0].clips[1].startTime, 1.1, 0.06);
    ASSERT_TRUE(toasts.currentToast());
    EXPECT_EQ(toasts.currentToast()->message, "1 silent segments split");
    // The whole cut must be one step, so that a single undo restores every track.
    EXPECT_EQ(vm.undoStack().size(), 1u);
    vm.undo();
    EXPECT_EQ(vm.timeline().tracks, before.tracks);
}

} // namespace

namespace {

TEST(AudioWaveform, LevelsAreReducedToPeaks) {
    std::vector<float> levels(1000, 0.1f);
    levels[999] = 0.9f;
    // 1000 / 300 gives groups of 3, and 1000 levels in threes make 334 values, so the target is
    // not a strict limit. The last group holds only index 999, whose peak must survive.
    const auto reduced = reduceLevels(levels, 300);
    ASSERT_EQ(reduced.size(), 334u);
    EXPECT_EQ(reduced.back(), 0.9f);
    // Fewer levels than the target are kept as they are, not stretched.
    EXPECT_EQ(reduceLevels({0.5f}, 64).size(), 1u);
}

TEST_F(CutSilence, AWaveformIsReadAndStoredInTheBackground) {
    EditorViewModel vm(services());
    vm.loadProject(project, store.get());
    // A copy, so it stays valid when the stored waveform changes the timeline.
    const auto clip = vm.timeline().tracks[1].clips[0]; // the microphone's
    vm.requestAudioClipWaveform(clip);
    EXPECT_EQ(vm.pendingWaveformClipIds().count(clip.id), 1u);
    ASSERT_TRUE(test::waitUntil([&] { return vm.pendingWaveformClipIds().empty(); }, 20000));
    const auto& waveform = vm.timeline().tracks[1].clips[0].clipData.get<timeline::AudioClipData>()->waveform;
    ASSERT_TRUE(waveform);
    ASSERT_FALSE(waveform->empty());
    // The loudest value should be the tone's amplitude, 0.5.
    EXPECT_NEAR(*std::max_element(waveform->begin(), waveform->end()), 0.5, 0.05);
}

} // namespace

namespace {

// A video that is red, green, blue and white for half a second each.
class ClipThumbnails : public CutSilence {
protected:
    void SetUp() override {
        CutSilence::SetUp();
        QStringList parts;
        // "lime" is full green (0, 255, 0), the same as Qt::green; "green" in FFmpeg is darker.
        // Each part's label is its colour name, which the concat filter takes as input.
        for (const char* c : {"red", "lime", "blue", "white"})
            parts << QStringLiteral("color=c=%1:s=64x36:r=25:d=0.5[%1]").arg(QLatin1String(c));
        ASSERT_TRUE(test::makeLavfi(folder + "/colours.mp4",
                                    parts.join(';') + ";[red][lime][blue][white]concat=n=4:v=1:a=0[out0]",
                                    {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    }
    std::unique_ptr<EditorViewModel> openOnColours(double sourceStart = 0, double duration = 2) {
        auto vm = std::make_unique<EditorViewModel>(services());
        vm->loadProject(project, store.get());
        // Several view models can share this player within a test, so the latest call is the one
        // to answer.
        if (!player.calls.empty()) player.answer(player.calls.size() - 1, 2.0);
        vm->timeline.modify([&](timeline::EditorTimeline& doc) {
            auto& c = doc.tracks[0].clips.at(0);
            c.clipData = timeline::ClipData::video(QUrl::fromLocalFile(folder + "/colours.mp4"));
            c.sourceStartTime = sourceStart;
            c.duration = duration;
        });
        return vm;
    }
    static std::vector<timeline::VideoThumbnail> thumbnailsOf(const EditorViewModel& vm) {
        const auto* video = vm.timeline().tracks[0].clips[0].clipData.get<timeline::VideoClipData>();
        // A clip without thumbnails reads as an empty list.
        return video->thumbnails.value_or(std::vector<timeline::VideoThumbnail>{});
    }
    static void request(EditorViewModel& vm, double from, double to) {
        vm.requestClipThumbnails(vm.timeline().tracks[0].clips[0], from, to);
        ASSERT_TRUE(test::waitUntil([&] { return vm.pendingThumbnailClipIds().empty(); }, 20000));
    }
    static QColor middleOf(const timeline::VideoThumbnail& t) {
        const QImage image = QImage::fromData(t.picture);
        // An undecodable picture gives an invalid colour, whose channels read 0, so it matches
        // none of the expected colours.
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }
};

// Lossy video coding shifts colours slightly, so each channel may be off by less than 40.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

TEST_F(ClipThumbnails, EachCellShowsTheFrameOfItsOwnTimeWhateverWasAskedFirst) {
    // 2 s at zoom 1 is 200 points: four cells, at 0.25, 0.75, 1.25 and 1.75 s.
    auto stepwise = openOnColours();
    request(*stepwise, 0.0, 1.0);
    ASSERT_EQ(thumbnailsOf(*stepwise).size(), 2u);
    // The wider range overlaps the first request; the two cells already there must not be doubled
    // or moved.
    request(*stepwise, 0.0, 2.0);
    const auto pictures = thumbnailsOf(*stepwise);
    ASSERT_EQ(pictures.size(), 4u);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::white};
    for (std::size_t i = 0; i < 4; ++i) {
        // Each cell is 0.5 s wide and shows its centre: cell 2 covers 1.0..1.5, so its time is
        // 1.25 and its colour blue.
        EXPECT_DOUBLE_EQ(pictures[i].sourceTime, 0.25 + 0.5 * double(i));
        EXPECT_TRUE(near(middleOf(pictures[i]), colours[i]))
            << i << " " << middleOf(pictures[i]).name().toStdString();
    }
    // At once, or after the zoom went in and out again: the same pictures at the same times.
    auto atOnce = openOnColours();
    atOnce->setTimelineZoom(2.0);
    request(*atOnce, 0.0, 0.3);
    atOnce->setTimelineZoom(1.0);
    request(*atOnce, 0.0, 2.0);
    std::vector<timeline::VideoThumbnail> same;
    // The request at zoom 2 may leave pictures at other times, so only those at the four expected
    // times are compared. A duplicate would make the list longer and fail.
    for (const auto& t : thumbnailsOf(*atOnce))
        if (std::any_of(pictures.begin(), pictures.end(),
                        [&](const auto& p) { return p.sourceTime == t.sourceTime; }))
            same.push_back(t);
    EXPECT_EQ(same, pictures);

    // A clip trimmed to the second half shows its own range: two cells, blue and white.
    auto trimmed = openOnColours(1.0, 1.0);
    // The range asked for runs past the clip's 1 s, and only cells inside the clip may come back.
    request(*trimmed, 0.0, 2.0);
    const auto own = thumbnailsOf(*trimmed);
    ASSERT_EQ(own.size(), 2u);
    // Source start 1.0 plus half a cell, 0.25.
    EXPECT_DOUBLE_EQ(own[0].sourceTime, 1.25);
    EXPECT_TRUE(near(middleOf(own[0]), Qt::blue));
    EXPECT_TRUE(near(middleOf(own[1]), Qt::white));
}

} // namespace
