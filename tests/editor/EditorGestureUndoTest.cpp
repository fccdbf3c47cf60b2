/*
 * Drives the blur radius setter of a selected clip through two runs of calls parted by
 * endUndoRun(), then walks back and forward through the undo stack to show that a run counts as
 * one step, however many calls it holds.
 */
#include "EditorFixtures.h"
#include "editor/EditorClipSettings.h"

using namespace zavoro;
using namespace zavoro::test;

TEST(EditorGestureUndo, EndingARunMakesTheNextCallsOfTheSameSetterAStepOfTheirOwn) {
    ManualScheduler scheduler;
    editor::ProjectSaver saver;
    editor::EditorViewModel vm{editor::EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver}};
    timeline::EditorClip blur;
    blur.duration = 3;
    blur.clipData = timeline::ClipData::blur({});
    vm.timeline.modify([&](auto& doc) { doc.tracks = {trackOf(timeline::TrackType::blur, {blur})}; });
    vm.setSelectedClipId(blur.id);
    auto radius = [&] { return vm.selectedClip()->clipData.get<timeline::BlurClipData>()->blurRadius; };

    for (double r : {30.0, 40.0, 50.0})
        vm.clipSettings().setSelectedBlurRadius(r); // the first drag
    vm.endUndoRun();
    for (double r : {60.0, 70.0})
        vm.clipSettings().setSelectedBlurRadius(r); // the second drag
    EXPECT_EQ(vm.undoStack().size(), 2u);

    vm.undo();
    EXPECT_EQ(radius(), 50.0);
    vm.undo();
    // 20 is the radius before the first drag, so one undo took back 30, 40 and 50.
    EXPECT_EQ(radius(), 20.0);

    vm.redo();
    // The redo leaves one step on the stack; 80 and 90 together add the second.
    vm.clipSettings().setSelectedBlurRadius(80.0);
    vm.clipSettings().setSelectedBlurRadius(90.0);
    EXPECT_EQ(vm.undoStack().size(), 2u) << "without an end the run goes on as one step";
}
