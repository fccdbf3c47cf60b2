// What the side panels rely on of the editor state: every commit of a look reaches the saved
// project after the save delay, a video clip's own look never becomes the project's once the
// video panel or the clip is left, and a slider's release ends its undo run.

#include "EditorFixtures.h"
#include "editor/EditorZoomSegments.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zavoro;
using namespace zavoro::editor;
using timeline::TrackType;

namespace {

class PanelCommits : public ::testing::Test, public test::EditorProjectFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(ok);
        vm = open();
    }
    // The project as stored on disk once the debounced save has run.
    zavoro::project::ProjectPtr saved() {
        // The order matters: passing the delay triggers the save, the flush finishes it, and only
        // then is the stored project read. The extra 0.1 s puts the clock clearly past the delay.
        scheduler.advance(EditorViewModel::projectSaveDelay + 0.1);
        saver.flush();
        return reread();
    }
    // Skips empty tracks and returns null if no clip is found. The pointer leads into the live
    // timeline, so take what you need from it before an edit.
    const timeline::EditorClip* firstClipOf(TrackType type) const {
        for (const auto& t : vm->timeline().tracks)
            if (t.type == type && !t.clips.empty()) return &t.clips.front();
        return nullptr;
    }
    std::unique_ptr<EditorViewModel> vm;
};

TEST_F(PanelCommits, EveryCommitPathReachesTheSavedProject) {
    // One edit as a panel makes it, and a check run on the project read back from disk, not on the
    // editor's state.
    struct Case {
        const char* what;
        std::function<void(EditorViewModel&)> edit;
        std::function<bool(const zavoro::project::Project&)> stored;
    };
    const std::vector<Case> cases{
        {"cursor size",
         [](EditorViewModel& e) {
             e.transformSettings.modify([](auto& t) { t.cursorSettings.cursorSize = 3.5; });
             e.commitTransformSettings();
         },
         [](const zavoro::project::Project& p) { return p.cursorSize() == 3.5; }},
        {"canvas ratio", [](EditorViewModel& e) { e.setOutputAspectRatio(AspectRatio::square1x1); },
         [](const zavoro::project::Project& p) { return p.outputAspectRatio() == QStringLiteral("1:1"); }},
        {"enhancements",
         [](EditorViewModel& e) {
             // The second place in both lists is denoise. The other strengths are 0.5, so a value
             // stored under the wrong setting would show.
             e.applyEnhancementSettings({false, true, false, false, false}, {0.5, 0.7, 0.5, 0.5, 0.5});
         },
         [](const zavoro::project::Project& p) { return p.denoiseEnabled() && p.denoiseStrength() == 0.7; }},
        {"background",
         [](EditorViewModel& e) {
             e.backgroundSettings.modify([](auto& b) { b.presetImageName = QStringLiteral("bg-6.webp"); });
             e.applyBackgroundSettings();
         },
         [](const zavoro::project::Project& p) {
             return p.backgroundPresetImageName() == QStringLiteral("bg-6.webp");
         }},
    };
    // The cases share one view model, so each edit is saved on top of the ones before it.
    for (const Case& c : cases) {
        c.edit(*vm);
        const zavoro::project::ProjectPtr stored = saved();
        ASSERT_TRUE(stored) << c.what;
        EXPECT_TRUE(c.stored(*stored)) << c.what;
    }
}

TEST_F(PanelCommits, TheClipVolumeReachesTheSavedProject) {
    const timeline::EditorClip* audio = firstClipOf(TrackType::audio);
    ASSERT_TRUE(audio);
    vm->setAudioClipVolume(audio->id, 1.6);
    const zavoro::project::ProjectPtr stored = saved();
    ASSERT_TRUE(stored);
    // Missing timeline data becomes an empty array, in which the search below fails.
    const QByteArray doc = stored->timelineData().value_or(QByteArray());
    EXPECT_TRUE(doc.contains("1.6")) << doc.toStdString();
}

// Starts each test with the clip selected, the video panel open and the clip's own scale of 0.5 in
// the settings, while the project keeps its earlier scale.
class VideoLook : public PanelCommits {
protected:
    void SetUp() override {
        PanelCommits::SetUp();
        const timeline::EditorClip* video = firstClipOf(TrackType::video);
        ASSERT_TRUE(video);
        // The id is copied because the pointer may not outlast the edits that follow.
        clipId = video->id;
        projectScale = project->videoScale();
        // The clip gets a look of its own through the video panel.
        vm->openPanel(ActivePanel::videoSettings);
        // Selecting and loading come before the change, so that the commit goes to this clip and
        // not to the project.
        vm->setSelectedClipId(clipId);
        vm->loadVideoSettingsForSelection();
        vm->transformSettings.modify([](auto& t) { t.videoScale = 0.5; });
        vm->commitTransformSettings();
        ASSERT_EQ(vm->transformSettings().videoScale, 0.5);
    }
    QUuid clipId;
    double projectScale = 0;
};

TEST_F(VideoLook, LeavingTheClipLoadsTheProjectsLookBeforeAnotherPanelCommits) {
    // Must put the project's look back into the settings; otherwise the commit below would write
    // the clip's 0.5 into the project.
    vm->clearSelection();
    EXPECT_EQ(vm->transformSettings().videoScale, projectScale);
    vm->openPanel(ActivePanel::layout);
    vm->commitTransformSettings();
    EXPECT_EQ(project->videoScale(), projectScale);
    EXPECT_EQ(saved()->videoScale(), projectScale);
}

TEST_F(VideoLook, ClosingTheVideoPanelThenLeavingTheClipKeepsTheProjectsLook) {
    // Only the panel closes here; the selection stays, unlike in the test above.
    vm->closePanel();
    vm->openPanel(ActivePanel::layout);
    vm->commitTransformSettings(); // the clip is still selected: only the camera and cursor go out
    EXPECT_EQ(project->videoScale(), projectScale);
    vm->clearSelection();
    // A real change after leaving the clip: the cursor size must arrive without the clip's scale
    // coming along.
    vm->transformSettings.modify([](auto& t) { t.cursorSettings.cursorSize = 2.0; });
    vm->commitTransformSettings();
    EXPECT_EQ(project->videoScale(), projectScale);
    EXPECT_EQ(project->cursorSize(), 2.0);
    // The clip keeps its own look.
    vm->setSelectedClipId(clipId);
    vm->openPanel(ActivePanel::videoSettings);
    // Loads the look from the clip again, which shows that the project commits in between did not
    // overwrite it.
    vm->loadVideoSettingsForSelection();
    EXPECT_EQ(vm->transformSettings().videoScale, 0.5);
}

TEST(EndUndoRun, TwoDragsOfOneSliderAreTwoUndoSteps) {
    test::ManualScheduler scheduler;
    ProjectSaver saver;
    // The scheduler and saver are declared first, so they outlive the view model that points to
    // them.
    EditorViewModel vm{EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver}};
    // No project is loaded, so the length is set by hand before the segment is added.
    vm.duration.set(10.0);
    // The new segment is already the selected one, which the scale changes below rely on.
    vm.zoomSegments().addMagicZoomSegment(timeline::MagicZoomEffect::smooth, 0.0, 1.8, 3.0);
    // Counted after the add, so that only the drags are measured.
    const std::size_t added = vm.undoStack().size();
    for (double scale : {1.9, 2.1})
        vm.zoomSegments().setSelectedMagicZoomScale(scale);
    vm.endUndoRun(); // the slider is released
    for (double scale : {2.5, 3.0})
        vm.zoomSegments().setSelectedMagicZoomScale(scale);
    // Four changes make two steps: 1.9 and 2.1 merge, then 2.5 and 3.0.
    EXPECT_EQ(vm.undoStack().size(), added + 2);
    vm.undo();
    // Undo removes the whole second drag and returns to the last value of the first, 2.1.
    EXPECT_EQ(vm.magicZoomSegments().at(0).keyframes.at(1).scale, 2.1);
}

} // namespace
