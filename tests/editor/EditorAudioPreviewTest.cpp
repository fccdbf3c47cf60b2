/*
 * Checks the editor's audio settings on a single clip, then its preview rebuilds and playback. The
 * audio tests call the setters and read the clip's payload, fade and undo stack. The playback
 * tests replace time and player: a build is requested through the scheduler, recorded as a call by
 * the player, and finished when the test answers that call by its index. Nothing completes until
 * the test says so, which lets it choose the order of events.
 */
#include "EditorFixtures.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;
using timeline::EditorClip;
using timeline::TrackType;

namespace {

class EditorAudio : public test::OneAudioClipEditor {
protected:
    // Positions are fractions of the clip's length. The payload is dereferenced, so call this only
    // while the clip holds audio data.
    std::vector<std::pair<double, double>> envelope() const {
        std::vector<std::pair<double, double>> out;
        for (const auto& p : clip().clipData.get<timeline::AudioClipData>()->volumeAutomation)
            out.emplace_back(p.position, p.volume);
        return out;
    }
};

using Env = std::vector<std::pair<double, double>>;

TEST_F(EditorAudio, VolumeIsClampedAndTakesNoUndoStep) {
    // Volumes are held to the range 0 to 2.
    const std::pair<double, double> cases[] = {{2.5, 2.0}, {-0.3, 0.0}, {1.5, 1.5}};
    for (const auto& [given, stored] : cases) {
        vm.setAudioClipVolume(id, given);
        EXPECT_EQ(clip().clipData.get<timeline::AudioClipData>()->baseVolume, stored) << given;
    }
    EXPECT_TRUE(vm.undoStack().empty());
}

TEST_F(EditorAudio, FadesShapeTheEnvelope) {
    vm.setAudioFadeIn(id, 2.0);
    // The clip is 10 s long, so a 2 s fade reaches full level at 0.2.
    EXPECT_EQ(envelope(), (Env{{0.0, 0.0}, {0.2, 1.0}}));
    vm.setAudioFadeOut(id, 3.0);
    // The 3 s fade-out starts at 1 - 0.3 = 0.7 and leaves the fade-in points alone.
    EXPECT_EQ(envelope(), (Env{{0.0, 0.0}, {0.2, 1.0}, {0.7, 1.0}, {1.0, 0.0}}));
    EXPECT_EQ(clip().audioFade, (timeline::AudioFadeEffect{2.0, 3.0}));
    EXPECT_EQ(vm.undoStack().size(), 2u);
}

TEST_F(EditorAudio, ALongFadeRampsOverHalfTheClipAndKeepsItsLength) {
    vm.setAudioFadeIn(id, 8.0);
    // 8 s would reach 0.8, but the ramp stops at half the clip. The requested length is still
    // stored.
    EXPECT_EQ(envelope(), (Env{{0.0, 0.0}, {0.5, 1.0}}));
    EXPECT_EQ(clip().audioFade->fadeInDuration, 8.0);
}

TEST_F(EditorAudio, ASecondFadeKeepsFullLevelPoints) {
    vm.setAudioFadeIn(id, 1.0);
    vm.setAudioFadeIn(id, 2.0);
    // The first fade put full level at 0.1, the second adds 0.2; the older point stays.
    EXPECT_EQ(envelope(), (Env{{0.0, 0.0}, {0.1, 1.0}, {0.2, 1.0}}));
}

TEST_F(EditorAudio, NoClipOrNoAudioPayloadChangesNothing) {
    vm.setAudioFadeIn(QUuid::createUuid(), 2.0);
    // Changing the timeline directly takes no undo step, so the empty stack below speaks for the
    // setters alone.
    vm.timeline.modify(
        [](auto& doc) { doc.tracks[0].clips[0].clipData = timeline::ClipData::video(QUrl()); });
    vm.setAudioFadeOut(id, 2.0);
    vm.setAudioClipVolume(id, 0.5);
    EXPECT_TRUE(vm.undoStack().empty());
}

TEST_F(EditorAudio, CleanUpWithinToleranceChangesNothing) {
    auto project = test::sampleProject();
    vm.project.set(project);
    // A difference of 0.0005 is too small to count as a change and must not mark the project for
    // saving.
    vm.updateAudioCleanup(project->audioCleanupEnabled(), zavoro::media::AudioChannelMode::source,
                          project->audioEchoReduction() + 0.0005, project->audioNoiseReduction());
    EXPECT_FALSE(vm.isProjectSavePending());
    vm.updateAudioCleanup(true, zavoro::media::AudioChannelMode::stereo, 0.3, 0.3);
    EXPECT_EQ(project->audioChannelMode(), "stereo");
    EXPECT_TRUE(vm.isProjectSavePending());
}

// --- rebuilds and playback, against a stand-in for the preview player

class EditorPlayback : public ::testing::Test {
protected:
    // Build 0 is started and answered here with a length of 10 s, so the tests' own builds begin
    // at index 1.
    void SetUp() override {
        vm.mainVideoURL.set(QStringLiteral("/nonexistent/main.mp4"));
        timeline::EditorTrack track;
        track.clips = {EditorClip{}};
        track.clips[0].duration = 10.0;
        vm.timeline.modify([&](auto& doc) { doc.tracks = {track}; });
        vm.rebuildComposition(true);
        player.answer(0, 10.0);
    }
    test::ManualScheduler scheduler;
    ProjectSaver saver;
    test::StandInPreviewPlayer player;
    // Declared last because it holds pointers to the members above; members are destroyed in
    // reverse order, so it goes first.
    EditorViewModel vm{EditorServices{&scheduler, nullptr, nullptr, &player, &saver}};
};

TEST_F(EditorPlayback, ABurstOfEditsIsOneBuildAndPlaybackContinuesAfterTheNewest) {
    vm.play();
    EXPECT_EQ(vm.playbackState(), timeline::PlaybackState::playing);
    vm.rebuildComposition();
    vm.rebuildComposition();
    scheduler.advance(0.1);
    // Call 0 came from SetUp, call 1 is the burst's.
    ASSERT_EQ(player.calls.size(), 2u); // one build for the burst
    vm.rebuildComposition();            // a second edit while that build runs
    scheduler.advance(0.1);
    ASSERT_EQ(player.calls.size(), 3u);
    player.answer(1); // the older build's answer is ignored
    EXPECT_TRUE(vm.isRebuildingComposition());
    const int plays = player.plays;
    player.answer(2);
    EXPECT_FALSE(vm.isRebuildingComposition());
    // Playback resumes once, with the newest build, and not for the ignored answer.
    EXPECT_EQ(player.plays, plays + 1);
}

TEST_F(EditorPlayback, SeekAndTicksMoveThePlayheadWithinTheEdit) {
    vm.seek(25.0);
    // Seeking past the end stops at the 10 s the player reported.
    EXPECT_EQ(vm.currentTime(), 10.0);
    vm.seek(2.5);
    EXPECT_EQ(player.seeks.back(), 2.5);
    vm.play();
    vm.handlePlaybackTick(3.0);
    EXPECT_EQ(vm.currentTime(), 3.0);
    // A tick at the very end pauses playback and leaves the playhead there.
    vm.handlePlaybackTick(10.0);
    EXPECT_EQ(vm.playbackState(), timeline::PlaybackState::paused);
    EXPECT_EQ(vm.currentTime(), 10.0);
}

TEST_F(EditorPlayback, AReleasedEditorIgnoresALateBuild) {
    auto other =
        std::make_unique<EditorViewModel>(EditorServices{&scheduler, nullptr, nullptr, &player, &saver});
    other->mainVideoURL.set(QStringLiteral("/nonexistent/main.mp4"));
    // With true the build reaches the player at once, without the clock moving; with false,
    // further down, it waits for the scheduler.
    other->rebuildComposition(true);
    // Taken before the editor goes, so its unfinished build can still be answered.
    const std::size_t index = player.calls.size() - 1;
    other.reset();
    player.answer(index); // finds nobody and does nothing
    other = std::make_unique<EditorViewModel>(EditorServices{&scheduler, nullptr, nullptr, &player, &saver});
    other->mainVideoURL.set(QStringLiteral("/nonexistent/main.mp4"));
    other->rebuildComposition(false);
    other.reset();
    scheduler.advance(1.0); // the pending build never starts
    EXPECT_EQ(player.calls.size(), index + 1);
}

} // namespace
