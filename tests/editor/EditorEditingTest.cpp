#include "EditorFixtures.h"

#include "editing/TrimClips.h"
#include "services/ToastManager.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;
using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::TrackType;

namespace {

class EditorEditing : public ::testing::Test {
protected:
    void SetUp() override {
        EditorClip clip;
        clip.startTime = 0.0;
        clip.duration = 4.0;
        clip.sourceDuration = 4.0;
        clipId = clip.id;
        EditorTrack track;
        track.type = TrackType::video;
        track.clips = {clip};
        vm.timeline.modify([&](auto& doc) { doc.tracks = {track}; });
        vm.updateTimelineDuration();
        original = vm.timeline();
    }
    double clipLength() const { return vm.timeline().tracks.at(0).clips.at(0).duration; }

    test::ManualScheduler scheduler;
    ProjectSaver saver;
    ToastManager toasts;
    EditorViewModel vm{EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver, &toasts}};
    QUuid clipId;
    timeline::EditorTimeline original;
};

TEST_F(EditorEditing, AnEditChangesTheTimelineAndOneUndoRestoresIt) {
    ASSERT_TRUE(vm.trimClipEnd(clipId, 2.5));
    EXPECT_EQ(clipLength(), 2.5);
    EXPECT_EQ(vm.duration(), 2.5);
    EXPECT_EQ(vm.undoStack().size(), 1u);
    EXPECT_FALSE(toasts.currentToast());
    vm.undo();
    EXPECT_EQ(vm.timeline(), original);
    EXPECT_EQ(vm.duration(), 4.0);
}

TEST_F(EditorEditing, ARefusedEditAndANoOpTakeNoSnapshot) {
    vm.timeline.modify([](auto& doc) { doc.tracks[0].isLocked = true; });
    const auto locked = vm.timeline();
    EXPECT_FALSE(vm.trimClipEnd(clipId, 2.0));
    EXPECT_TRUE(vm.undoStack().empty());
    EXPECT_EQ(vm.timeline(), locked);
    ASSERT_TRUE(toasts.currentToast());
    EXPECT_EQ(toasts.currentToast()->style, ToastManager::ToastStyle::warning);
    EXPECT_EQ(toasts.currentToast()->message.toStdString(), editing::message(editing::Refusal::lockedTrack));

    vm.timeline.modify([](auto& doc) { doc.tracks[0].isLocked = false; });
    EXPECT_FALSE(vm.moveClip(clipId, 0.0)); // where it already is
    EXPECT_FALSE(vm.commitEdit(editing::commit(vm.editDocument(), vm.editDocument())));
    EXPECT_TRUE(vm.undoStack().empty());
    EXPECT_EQ(vm.timeline(), original);
}

TEST_F(EditorEditing, EditsInOneUndoGroupAreOneUndoStep) {
    for (const double length : {3.5, 3.0, 2.0}) {
        editing::Edit step = editing::trimClipEnd(vm.editDocument(), clipId, length);
        step.undoGroup = QStringLiteral("drag");
        ASSERT_TRUE(vm.commitEdit(step));
    }
    EXPECT_EQ(clipLength(), 2.0);
    EXPECT_EQ(vm.undoStack().size(), 1u);
    // An edit outside the group is a step of its own, and so is the group started anew.
    ASSERT_TRUE(vm.trimClipEnd(clipId, 1.5));
    editing::Edit again = editing::trimClipEnd(vm.editDocument(), clipId, 1.0);
    again.undoGroup = QStringLiteral("drag");
    ASSERT_TRUE(vm.commitEdit(again));
    EXPECT_EQ(vm.undoStack().size(), 3u);
    vm.undo();
    vm.undo();
    EXPECT_EQ(clipLength(), 2.0);
    vm.undo();
    EXPECT_EQ(vm.timeline(), original);
}

TEST_F(EditorEditing, SplitAtThePlayheadThenUndoThenRedo) {
    vm.setSelectedClipId(clipId);
    vm.currentTime.set(1.5);
    ASSERT_TRUE(vm.splitAtPlayhead());
    const auto split = vm.timeline();
    ASSERT_EQ(split.tracks[0].clips.size(), 2u);
    EXPECT_EQ(split.tracks[0].clips[0].duration, 1.5);
    EXPECT_EQ(split.tracks[0].clips[1].startTime, 1.5);
    EXPECT_EQ(split.tracks[0].clips[1].duration, 2.5);
    vm.undo();
    EXPECT_EQ(vm.timeline(), original);
    vm.redo();
    EXPECT_EQ(vm.timeline(), split);
    EXPECT_TRUE(vm.redoStack().empty());
}

} // namespace
