/*
 * Checks how the view model turns edits into timeline changes, undo steps and messages. Editing
 * functions work out an edit from the current document, and committing it stores the result and
 * puts the earlier state on the undo stack; a refused or empty edit leaves both alone. The first
 * tests use one 4 s clip and compare whole timelines. The last one uses rows of video and audio
 * and checks that saved states share the payloads an edit did not touch.
 */
#include "EditorFixtures.h"

#include "editing/TrimClips.h"
#include "editor/EditorTimelineEditing.h"
#include "services/ToastManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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
        // Taken once the length is up to date, since undo is later compared with the whole
        // timeline.
        original = vm.timeline();
    }
    double clipLength() const { return vm.timeline().tracks.at(0).clips.at(0).duration; }

    test::ManualScheduler scheduler;
    ProjectSaver saver;
    zavoro::services::ToastManager toasts;
    EditorViewModel vm{EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver, &toasts}};
    QUuid clipId;
    timeline::EditorTimeline original;
};

TEST_F(EditorEditing, AnEditChangesTheTimelineAndOneUndoRestoresIt) {
    ASSERT_TRUE(vm.trimClipEnd(clipId, 2.5));
    EXPECT_EQ(clipLength(), 2.5);
    // This is the only clip, so the timeline's length follows its end.
    EXPECT_EQ(vm.duration(), 2.5);
    EXPECT_EQ(vm.undoStack().size(), 1u);
    EXPECT_FALSE(toasts.currentToast());
    vm.undo();
    EXPECT_EQ(vm.timeline(), original);
    EXPECT_EQ(vm.duration(), 4.0);
}

TEST_F(EditorEditing, ARefusedEditAndANoOpTakeNoSnapshot) {
    // The lock is set directly on the timeline and leaves no undo step, which the empty stack
    // below relies on.
    vm.timeline.modify([](auto& doc) { doc.tracks[0].isLocked = true; });
    const auto locked = vm.timeline();
    EXPECT_FALSE(vm.trimClipEnd(clipId, 2.0));
    EXPECT_TRUE(vm.undoStack().empty());
    EXPECT_EQ(vm.timeline(), locked);
    ASSERT_TRUE(toasts.currentToast());
    EXPECT_EQ(toasts.currentToast()->style, zavoro::services::ToastManager::ToastStyle::warning);
    EXPECT_EQ(toasts.currentToast()->message.toStdString(), editing::message(editing::Refusal::lockedTrack));

    vm.timeline.modify([](auto& doc) { doc.tracks[0].isLocked = false; });
    EXPECT_FALSE(vm.moveClip(clipId, 0.0)); // where it already is
    // A commit whose two documents are equal counts as no change, just like the move to the same
    // place.
    EXPECT_FALSE(vm.commitEdit(editing::commit(vm.editDocument(), vm.editDocument())));
    EXPECT_TRUE(vm.undoStack().empty());
    EXPECT_EQ(vm.timeline(), original);
}

TEST_F(EditorEditing, EditsInOneUndoGroupAreOneUndoStep) {
    for (const double length : {3.5, 3.0, 2.0}) {
        // Each step starts from the document as the previous one left it, as in a drag. The
        // editing function is called directly so the group can be named before the commit.
        editing::Edit step = editing::trimClipEnd(vm.editDocument(), clipId, length);
        step.undoGroup = QStringLiteral("drag");
        ASSERT_TRUE(vm.commitEdit(step));
    }
    EXPECT_EQ(clipLength(), 2.0);
    EXPECT_EQ(vm.undoStack().size(), 1u);
    // An edit outside the group is a step of its own, and so is the group started anew.
    ASSERT_TRUE(vm.trimClipEnd(clipId, 1.5));
    // The group has the same name as before, but the edit in between closed it, so a new step
    // begins: 1 + 1 + 1 = 3.
    editing::Edit again = editing::trimClipEnd(vm.editDocument(), clipId, 1.0);
    again.undoGroup = QStringLiteral("drag");
    ASSERT_TRUE(vm.commitEdit(again));
    EXPECT_EQ(vm.undoStack().size(), 3u);
    // Two undos go from 1.0 to 1.5 and on to 2.0. The third takes back the whole first group, not
    // just its last length.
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
    // A copy, so it outlives the undo and can be compared after the redo.
    const auto split = vm.timeline();
    ASSERT_EQ(split.tracks[0].clips.size(), 2u);
    EXPECT_EQ(split.tracks[0].clips[0].duration, 1.5);
    EXPECT_EQ(split.tracks[0].clips[1].startTime, 1.5);
    // The 4 s clip cut at 1.5 s leaves 2.5 s for the second piece.
    EXPECT_EQ(split.tracks[0].clips[1].duration, 2.5);
    vm.undo();
    EXPECT_EQ(vm.timeline(), original);
    vm.redo();
    EXPECT_EQ(vm.timeline(), split);
    EXPECT_TRUE(vm.redoStack().empty());
}

// Three video clips over three audio clips, each audio clip with the levels of its own range.
class EditorHistory : public ::testing::Test {
protected:
    // The clips lie at 0 to 4, 4 to 8 and 8 to 12 s, and each plays the same range of its source.
    // 480 levels over 4 s make 120 a second.
    void SetUp() override {
        EditorTrack video, audio;
        video.type = TrackType::video;
        audio.type = TrackType::audio;
        for (int i = 0; i < 3; ++i) {
            EditorClip v;
            v.startTime = v.sourceStartTime = 4.0 * i;
            v.duration = 4.0;
            v.sourceDuration = 12.0;
            v.clipData = timeline::ClipData::video(QUrl::fromLocalFile("/tmp/main.mp4"));
            video.clips.push_back(v);
            EditorClip a = v;
            // The copy brings the video clip's id along. Without a new one, lookups and the
            // comparison by id below would mix up the two rows.
            a.id = QUuid::createUuid();
            timeline::AudioClipData levels;
            levels.url = QUrl::fromLocalFile("/tmp/main.mp4");
            levels.waveform = std::vector<float>(480, 0.5f);
            levels.waveformSource = timeline::WaveformSource{4.0 * i, 4.0};
            a.clipData = timeline::ClipData::audio(levels);
            audio.clips.push_back(a);
        }
        vm.timeline.modify([&](auto& doc) { doc.tracks = {video, audio}; });
        vm.updateTimelineDuration();
    }
    // The id is looked up by position at the time of the call, so call it before an edit that may
    // reorder or split clips.
    QUuid videoClip(int i) const { return vm.timeline().tracks[0].clips[std::size_t(i)].id; }
    QUuid audioClip(int i) const { return vm.timeline().tracks[1].clips[std::size_t(i)].id; }

    test::ManualScheduler scheduler;
    ProjectSaver saver;
    EditorViewModel vm{EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver}};
};

// Of the clips two states have in common, those `changed` holds have payloads of their own;
// every other one is held once by both.
void expectShared(const timeline::EditorTimeline& a, const timeline::EditorTimeline& b,
                  const std::vector<QUuid>& changed) {
    // Counts the pairs found, so the check cannot pass just because no ids matched.
    int common = 0;
    for (const auto& track : a.tracks)
        for (const auto& clip : track.clips)
            for (const auto& other : b.tracks)
                for (const auto& twin : other.clips) {
                    if (twin.id != clip.id) continue;
                    ++common;
                    const bool own = std::find(changed.begin(), changed.end(), clip.id) != changed.end();
                    // Works both ways: an untouched clip must share its payload, and a changed one
                    // must not, or the edit would have altered the saved state too.
                    EXPECT_EQ(clip.clipData.sharesPayloadWith(twin.clipData), !own) << clip.name;
                }
    // The razor cut divides one video and one audio clip of the six; the other four must be found
    // in both states.
    EXPECT_GE(common, 4);
}

TEST_F(EditorHistory, TheHistoryHoldsWhatAnEditLeftAloneOnce) {
    struct Case {
        const char* what;
        std::function<bool()> edit;
        std::function<std::vector<QUuid>()> changed; // read before the edit
    };
    const Case cases[] = {
        {"razor cut through a video clip and the audio under it",
         [&] { return vm.timelineEditing().splitClip(vm.timeline().tracks[0].id, 6.0); },
         [] { return std::vector<QUuid>{}; }},
        {"trim of an audio clip", [&] { return vm.trimClipEnd(audioClip(2), 3.0); },
         [&] { return std::vector<QUuid>{audioClip(2)}; }},
        {"move of a video clip", [&] { return vm.moveClip(videoClip(2), 20.0); },
         [] { return std::vector<QUuid>{}; }},
        {"fade of an audio clip",
         [&] {
             vm.setAudioFadeIn(audioClip(0), 1.0);
             // The case reports success itself. That the fade took a step shows in the undo stack,
             // which is empty when a case starts.
             return true;
         },
         [&] { return std::vector<QUuid>{audioClip(0)}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Evaluated first because the ids are found by position in the unedited timeline.
        const auto changed = c.changed();
        const auto before = vm.timeline();
        ASSERT_TRUE(c.edit());
        ASSERT_FALSE(vm.undoStack().empty());
        expectShared(vm.undoStack().back().timeline, vm.timeline(), changed);
        // Undo puts the edited state on the redo stack and redo moves it back, so sharing has to
        // survive both directions.
        vm.undo();
        EXPECT_EQ(vm.timeline(), before);
        expectShared(vm.redoStack().back().timeline, vm.timeline(), changed);
        vm.redo();
        expectShared(vm.undoStack().back().timeline, vm.timeline(), changed);
        // Returns to the starting state, so the next case finds the same clips at the same
        // positions.
        vm.undo();
    }
    // A cut's pieces keep the video clip's payload as it was, and the audio pieces only
    // their own levels: 240 each of the 480.
    ASSERT_TRUE(vm.timelineEditing().splitClip(vm.timeline().tracks[0].id, 6.0));
    const auto& now = vm.timeline();
    // A reference into the undo stack, good only as long as nothing is pushed or undone.
    const auto& was = vm.undoStack().back().timeline;
    EXPECT_TRUE(now.tracks[0].clips[1].clipData.sharesPayloadWith(was.tracks[0].clips[1].clipData));
    // The cut at 6 s divides the middle clip, so pieces 1 and 2 both come from the earlier clip 1.
    EXPECT_TRUE(now.tracks[0].clips[2].clipData.sharesPayloadWith(was.tracks[0].clips[1].clipData));
    // Each piece is 2 s long, and 2 × 120 levels make 240.
    EXPECT_EQ(now.tracks[1].clips[1].clipData.get<timeline::AudioClipData>()->waveform->size(), 240u);
    EXPECT_EQ(now.tracks[1].clips[2].clipData.get<timeline::AudioClipData>()->waveform->size(), 240u);
}

} // namespace
