// The editor state with the real preview builder and player (sound through the test
// services' null sink).

#include "EditorFixtures.h"

#include "editor/PlayerPreview.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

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
    // The frame the player shows at `t` once it is there (seeking first).
    QImage frameAt(EditorViewModel& vm, double t) {
        vm.seek(t);
        test::waitUntil([&] {
            return preview.player().currentFrameTime() == t && !preview.player().currentFrame().isNull();
        }, 20000);
        return preview.player().currentFrame().copy();
    }
    PlayerPreview preview;
};

// How many pixels of two frames of one size differ clearly.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 48)
                ++count;
        }
    return count;
}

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

TEST_F(EditorWithPlayer, AZoomAddedAfterABackgroundPresetShowsInTheNextFrame) {
    struct Case {
        const char* zoom;
        std::function<void(EditorViewModel&)> add;
    };
    const Case cases[] = {
        // the zoom panel's add: a segment from 0.2 s, fully zoomed at 1.0 s
        {"segment", [](EditorViewModel& vm) { vm.addMagicZoomSegment(std::nullopt, 0.2, 2.0, 1.6); }},
        // a main-video zoom clip over [0.5, 1.5), fully zoomed at 1.0 s
        {"zoom clip", [](EditorViewModel& vm) { ASSERT_TRUE(vm.addMainVideoZoomClip(0.5, 2.0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        EditorViewModel vm(EditorServices{&scheduler, nullptr, nullptr, &preview, &saver});
        vm.loadProject(project, store.get());
        ASSERT_TRUE(settled(vm));
        // a preset picked as the Layout panel picks it
        vm.backgroundSettings.modify([](timeline::BackgroundSettings& b) {
            b.type = timeline::BackgroundType::image;
            b.removeCustomImage();
            b.presetImageName = QStringLiteral("bg-3.webp");
        });
        vm.scheduleBackgroundSettingsApply();
        vm.applyBackgroundSettings();
        ASSERT_TRUE(settled(vm));
        scheduler.advance(EditorViewModel::backgroundApplyDelay);
        ASSERT_TRUE(settled(vm));
        const QImage unzoomed = frameAt(vm, 1.0);
        ASSERT_FALSE(unzoomed.isNull());

        c.add(vm);
        ASSERT_TRUE(settled(vm));
        const QImage zoomed = frameAt(vm, 1.0);
        // the picture doubles in size over the background: most of the frame changes
        EXPECT_GT(differingPixels(unzoomed, zoomed), unzoomed.width() * unzoomed.height() / 4);

        vm.undo();
        ASSERT_TRUE(settled(vm));
        EXPECT_EQ(differingPixels(unzoomed, frameAt(vm, 1.0)), 0);
        vm.cleanup();
    }
}

} // namespace
