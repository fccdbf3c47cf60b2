// The editor state with the real preview builder and player (sound through the test
// services' null sink).

#include "EditorFixtures.h"

#include "editor/PlayerPreview.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;

namespace {

class EditorWithPlayer : public ::testing::Test, protected test::EditorProjectFixture {
protected:
    void SetUp() override { ASSERT_TRUE(ok); }
    // Lets the delayed rebuilds run until the newest one is in.
    bool settled(EditorViewModel& vm) {
        return test::waitUntil([&] {
            scheduler.advance(0.1);
            return !vm.isRebuildingComposition();
        }, 20000);
    }
    PlayerPreview preview;
};

TEST_F(EditorWithPlayer, ARecordingOpensPlaysSeeksAndReportsThePlayhead) {
    EditorViewModel vm(EditorServices{&scheduler, nullptr, nullptr, &preview, &saver});
    vm.loadProject(project, store.get());
    ASSERT_TRUE(settled(vm));
    EXPECT_NEAR(vm.timeline().tracks[0].clips[0].duration, 2.0, 0.05); // the placeholder took the file's length
    EXPECT_GT(vm.videoSize().width, 0.0);

    vm.play();
    EXPECT_EQ(vm.playbackState(), timeline::PlaybackState::playing);
    ASSERT_TRUE(test::waitUntil([&] { return vm.currentTime() > 0.2; }, 20000));
    vm.pause();
    EXPECT_FALSE(preview.player().isPlaying());
    vm.seek(1.5);
    EXPECT_EQ(vm.currentTime(), 1.5);
    EXPECT_NEAR(preview.player().currentTime(), 1.5, 0.05);

    // An edit while playing: the rebuild keeps playback going from the playhead.
    vm.play();
    vm.setAudioClipVolume(vm.timeline().tracks[1].clips[0].id, 0.5);
    ASSERT_TRUE(settled(vm));
    EXPECT_EQ(vm.playbackState(), timeline::PlaybackState::playing);
    EXPECT_TRUE(preview.player().isPlaying());
    ASSERT_TRUE(test::waitUntil([&] { return vm.playbackState() != timeline::PlaybackState::playing; }, 20000));
    EXPECT_NEAR(vm.currentTime(), vm.timelineDuration(), 0.1); // played to the end
    vm.cleanup();
}

} // namespace
