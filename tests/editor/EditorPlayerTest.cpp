// The editor state with the real preview builder and player (sound through the test
// services' null sink).

#include "EditorFixtures.h"

#include "editor/EditorZoomSegments.h"
#include "editor/PlayerPreview.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace zavoro;
using namespace zavoro::editor;

namespace {

class EditorWithPlayer : public ::testing::Test, protected test::EditorProjectFixture {
protected:
    void SetUp() override { ASSERT_TRUE(ok); }
    // Lets the delayed rebuilds run until the newest one is in.
    bool settled(EditorViewModel& vm) {
        return test::waitUntil(
            [&] {
                scheduler.advance(0.1);
                return !vm.isRebuildingComposition();
            },
            20000);
    }
    // The frame the player shows at `t` once it is there (seeking first).
    QImage frameAt(EditorViewModel& vm, double t) {
        vm.seek(t);
        test::waitUntil(
            [&] {
                return preview.player().currentFrameTime() == t && !preview.player().currentFrame().isNull();
            },
            20000);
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
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) >
                48)
                ++count;
        }
    return count;
}

TEST_F(EditorWithPlayer, ARecordingOpensPlaysSeeksAndReportsThePlayhead) {
    EditorViewModel vm(EditorServices{&scheduler, nullptr, nullptr, &preview, &saver});
    vm.loadProject(project, store.get());
    ASSERT_TRUE(settled(vm));
    EXPECT_NEAR(vm.timeline().tracks[0].clips[0].duration, 2.0,
                0.05); // the placeholder took the file's length
    EXPECT_GT(vm.videoSize().width, 0.0);

    vm.play();
    EXPECT_EQ(vm.playbackState(), timeline::PlaybackState::playing);
    ASSERT_TRUE(test::waitUntil([&] { return vm.currentTime() > 0.2; }, 20000));
    vm.pause();
    EXPECT_FALSE(preview.player().isPlaying());
    EXPECT_EQ(vm.currentTime(), preview.player().currentTime())
        << "the editor's time is where the player stopped";
    vm.seek(1.5);
    EXPECT_EQ(vm.currentTime(), 1.5);
    EXPECT_NEAR(preview.player().currentTime(), 1.5, 0.05);

    // An edit while playing: the rebuild keeps playback going from the playhead.
    vm.play();
    vm.setAudioClipVolume(vm.timeline().tracks[1].clips[0].id, 0.5);
    ASSERT_TRUE(settled(vm));
    EXPECT_EQ(vm.playbackState(), timeline::PlaybackState::playing);
    EXPECT_TRUE(preview.player().isPlaying());
    ASSERT_TRUE(
        test::waitUntil([&] { return vm.playbackState() != timeline::PlaybackState::playing; }, 20000));
    EXPECT_NEAR(vm.currentTime(), vm.timelineDuration(), 0.1); // played to the end
    vm.cleanup();
}

// A project whose main.mov has gone, its other recordings still there.
class EditorWithoutItsVideo : public EditorWithPlayer {
protected:
    void SetUp() override {
        EditorWithPlayer::SetUp();
        ASSERT_TRUE(test::makeLavfi(folder + QStringLiteral("/microphone.m4a"),
                                    QStringLiteral("sine=f=440:d=3"), {"-c:a", "aac"}));
        ASSERT_TRUE(test::makeLavfi(folder + QStringLiteral("/camera.mov"),
                                    QStringLiteral("testsrc=size=64x48:rate=25:duration=3"),
                                    {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
        project->setMainVideoPath(QStringLiteral("main.mov"));
        project->setMicrophoneAudioPath(QStringLiteral("microphone.m4a"));
        project->setCameraVideoPath(QStringLiteral("camera.mov"));
        store->saveProject(project);
    }
};

TEST_F(EditorWithoutItsVideo, TheLoadingEndsSayingWhichFileIsMissingAndTheRestStaysEditable) {
    EditorViewModel vm(EditorServices{&scheduler, nullptr, nullptr, &preview, &saver});
    testing::internal::CaptureStdout();
    vm.loadProject(project, store.get());
    ASSERT_TRUE(settled(vm));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(vm.isLoadingProject());
    EXPECT_EQ(vm.videoLoadError(), QStringLiteral("The recording's video file is missing: main.mov"));
    EXPECT_NE(out.find("[Editor] The recording's video file is missing: main.mov\n"), std::string::npos)
        << out;
    EXPECT_EQ(out.find(home.path().toStdString()), std::string::npos) << out;

    // The microphone recording plays on the audio track at its own length; the camera
    // recording is the project's still.
    ASSERT_EQ(vm.timeline().tracks.size(), 2u);
    ASSERT_EQ(vm.timeline().tracks[1].clips.size(), 1u);
    const timeline::EditorClip& sound = vm.timeline().tracks[1].clips[0];
    ASSERT_TRUE(sound.clipData.get<timeline::AudioClipData>());
    EXPECT_EQ(sound.clipData.get<timeline::AudioClipData>()->url.toLocalFile(),
              folder + QStringLiteral("/microphone.m4a"));
    EXPECT_NEAR(sound.duration, 3.0, 0.1);
    EXPECT_EQ(vm.cameraVideoURL(), folder + QStringLiteral("/camera.mov"));

    // Edits are made and saved.
    vm.seek(1.0);
    ASSERT_TRUE(vm.addTextClipAtPlayhead(QStringLiteral("Still here"), 1.5));
    ASSERT_TRUE(vm.saveProject());
    const zavoro::project::ProjectPtr saved = reread();
    ASSERT_TRUE(saved && saved->timelineData());
    const auto document = timeline::EditorTimeline::decode(*saved->timelineData());
    ASSERT_TRUE(document);
    EXPECT_TRUE(
        std::any_of(document->tracks.begin(), document->tracks.end(), [](const timeline::EditorTrack& t) {
            return t.type == timeline::TrackType::text && t.clips.size() == 1;
        }));

    // The file put back, the next rebuild shows it and the message goes.
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/main.mp4"), folder + QStringLiteral("/main.mov")));
    vm.setAudioClipVolume(sound.id, 0.5);
    ASSERT_TRUE(settled(vm));
    EXPECT_FALSE(vm.videoLoadError());
    EXPECT_GT(vm.videoSize().width, 0.0);
    vm.cleanup();
}

TEST_F(EditorWithPlayer, AVideoFileThatCannotBePlayedEndsTheLoadingSayingWhy) {
    QFile damaged(folder + QStringLiteral("/main.mp4"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a film at all");
    damaged.close();
    EditorViewModel vm(EditorServices{&scheduler, nullptr, nullptr, &preview, &saver});
    vm.loadProject(project, store.get());
    ASSERT_TRUE(settled(vm));
    ASSERT_TRUE(vm.videoLoadError());
    EXPECT_TRUE(vm.videoLoadError()->startsWith(QStringLiteral("The preview could not be built: ")))
        << vm.videoLoadError()->toStdString();
    EXPECT_TRUE(vm.videoLoadError()->contains(QStringLiteral("main.mp4")))
        << vm.videoLoadError()->toStdString();
    EXPECT_FALSE(vm.videoLoadError()->contains(folder)) << vm.videoLoadError()->toStdString();
    vm.cleanup();
}

TEST_F(EditorWithPlayer, AZoomAddedAfterABackgroundPresetShowsInTheNextFrame) {
    struct Case {
        const char* zoom;
        std::function<void(EditorViewModel&)> add;
    };
    const Case cases[] = {
        // the zoom panel's add: a segment from 0.2 s, fully zoomed at 1.0 s
        {"segment",
         [](EditorViewModel& vm) { vm.zoomSegments().addMagicZoomSegment(std::nullopt, 0.2, 2.0, 1.6); }},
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
