// A drag of one of the editor's own sliders or handles calls its setter once per step; the
// whole drag is one undo step, and any other edit ends the run.

#include "EditorFixtures.h"
#include "editor/EditorZoomSegments.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;
using timeline::EditorClip;
using timeline::TrackType;

namespace {

class SliderUndo : public test::OneAudioClipEditor {
protected:
    void SetUp() override {
        OneAudioClipEditor::SetUp();
        vm.duration.set(10.0);
    }
    std::optional<timeline::AudioFadeEffect> fade() const { return clip().audioFade; }
    double segmentScale() const { return vm.magicZoomSegments().at(0).keyframes.at(1).scale; }
};

TEST_F(SliderUndo, AFadeHandleDragIsOneStepAndEachHandleItsOwn) {
    for (double seconds : {0.5, 1.0, 1.5})
        vm.setAudioFadeIn(id, seconds);
    EXPECT_EQ(vm.undoStack().size(), 1u);
    for (double seconds : {1.0, 2.0})
        vm.setAudioFadeOut(id, seconds);
    EXPECT_EQ(vm.undoStack().size(), 2u);
    EXPECT_EQ(fade(), (timeline::AudioFadeEffect{1.5, 2.0}));

    vm.undo(); // the whole fade-out drag
    EXPECT_EQ(fade(), (timeline::AudioFadeEffect{1.5, 0.0}));
    vm.undo(); // the whole fade-in drag
    EXPECT_FALSE(fade());
    vm.redo();
    EXPECT_EQ(fade(), (timeline::AudioFadeEffect{1.5, 0.0}));
}

TEST_F(SliderUndo, AnotherEditOrAnUndoEndsTheRun) {
    vm.setAudioFadeIn(id, 1.0);
    ASSERT_TRUE(vm.addTextClipAtPlayhead(QStringLiteral("Title"), 2.0));
    vm.setAudioFadeIn(id, 2.0); // the same handle after another edit: a step of its own
    EXPECT_EQ(vm.undoStack().size(), 3u);
    vm.undo();
    EXPECT_EQ(fade()->fadeInDuration, 1.0);
    vm.setAudioFadeIn(id, 3.0); // after an undo: a new step, not part of the undone run
    vm.undo();
    EXPECT_EQ(fade()->fadeInDuration, 1.0);
}

TEST_F(SliderUndo, TheVuzevAdazSlidersAreOneStepPerDragAndPerSlider) {
    vm.zoomSegments().addMagicZoomSegment(timeline::MagicZoomEffect::smooth, 0.0, 1.8, 3.0);
    const std::size_t added = vm.undoStack().size();
    for (double scale : {1.9, 2.1, 2.4})
        vm.zoomSegments().setSelectedMagicZoomScale(scale);
    EXPECT_EQ(vm.undoStack().size(), added + 1);
    for (double length : {3.5, 4.0})
        vm.zoomSegments().setSelectedMagicZoomDuration(length);
    for (double ramp : {0.4, 0.6})
        vm.zoomSegments().setSelectedMagicZoomRampDuration(ramp);
    EXPECT_EQ(vm.undoStack().size(), added + 3);

    vm.undo();
    vm.undo();
    EXPECT_EQ(segmentScale(), 2.4);
    vm.undo();
    EXPECT_EQ(segmentScale(), 1.8) << "the scale drag is undone as a whole";
}

} // namespace
