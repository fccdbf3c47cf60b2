/*
 * Checks the rules a view model keeps for its own state, with just a scheduler and a saver behind
 * it. Tests set properties or call methods directly and read the result back, while a counter
 * records how often each property notified. Timelines are written straight into the document,
 * which adds nothing to the history; the history tests therefore go through a helper that pushes
 * the undo state first.
 */
#include "EditorFixtures.h"

#include "project/ProjectBackup.h"
#include "services/EditorCommands.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;
using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::TrackType;

namespace {

using test::trackOf;

// The source is as long as the clip, so it counts as untrimmed.
EditorClip clipAt(double start, double length) {
    EditorClip clip;
    clip.startTime = start;
    clip.duration = length;
    clip.sourceDuration = length;
    return clip;
}

class EditorState : public ::testing::Test {
protected:
    // The view model is given the addresses of the scheduler and the saver, and the counter
    // observes the view model. Declared in this order, each is destroyed before what it depends
    // on.
    test::ManualScheduler scheduler;
    ProjectSaver saver;
    EditorViewModel vm{EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver}};
    test::ChangeCounter changes{vm};
};

TEST_F(EditorState, StartsEmptyWithItsDefaults) {
    EXPECT_FALSE(vm.project());
    EXPECT_TRUE(vm.timeline().tracks.empty());
    EXPECT_EQ(vm.timeline().zoom, 1.0);
    EXPECT_EQ(vm.playbackState(), timeline::PlaybackState::stopped);
    EXPECT_EQ(vm.previewResolution(), zavoro::core::PreviewResolution::p480);
    EXPECT_EQ(vm.outputAspectRatio(), AspectRatio::landscape16x9);
    EXPECT_EQ(vm.backgroundSettings().presetImageName, "bg-1.webp");
    EXPECT_FALSE(vm.cropSettings().isEnabled);
    EXPECT_EQ(vm.cropSettings().width, 1.0);
    EXPECT_EQ(vm.audioNoiseReduction(), 0.4);
}

TEST_F(EditorState, EqualValuesNotifyNobodyButDocumentsAlwaysNotify) {
    // True is already the default, so this set changes nothing and must stay silent.
    vm.autoSnapEnabled.set(true);
    EXPECT_EQ(changes["autoSnapEnabled"], 0);
    vm.autoSnapEnabled.set(false);
    EXPECT_EQ(changes["autoSnapEnabled"], 1);
    vm.timeline.set(vm.timeline());
    vm.timeline.set(vm.timeline());
    EXPECT_EQ(changes["timeline"], 2);
    // A different object with the same id replaces the reference silently.
    auto a = test::sampleProject();
    vm.project.set(a);
    // Rebuilt from the first one's backup, so it has the same id but is another object. The count
    // stays at 1 while the view model hands out the new pointer, so observers must not expect a
    // notification whenever the object is swapped.
    auto b = project::Project::make(a->backup());
    vm.project.set(b);
    EXPECT_EQ(changes["project"], 1);
    EXPECT_EQ(vm.project().get(), b.get());
}

TEST_F(EditorState, OpeningAPanelWhilePlayingPausesClosingDoesNot) {
    vm.playbackState.set(timeline::PlaybackState::playing);
    vm.closePanel();
    EXPECT_EQ(vm.playbackState(), timeline::PlaybackState::playing);
    // Setting the panel to none counts as closing, so playback goes on.
    vm.setActivePanel(ActivePanel::none);
    EXPECT_EQ(vm.playbackState(), timeline::PlaybackState::playing);
    vm.openPanel(ActivePanel::layout);
    EXPECT_EQ(vm.playbackState(), timeline::PlaybackState::paused);
}

TEST_F(EditorState, PanelForEachTrackKind) {
    struct Case {
        TrackType kind;
        ActivePanel panel;
        std::optional<MagicZoomPanelSection> section;
    };
    const Case cases[] = {
        {TrackType::video, ActivePanel::videoSettings, {}},
        {TrackType::audio, ActivePanel::audioSettings, {}},
        {TrackType::text, ActivePanel::textProperties, {}},
        {TrackType::subtitle, ActivePanel::subtitleProperties, {}},
        {TrackType::blur, ActivePanel::blurProperties, {}},
        {TrackType::faceBlur, ActivePanel::faceBlurProperties, {}},
        {TrackType::cameraPosition, ActivePanel::cameraPositionProperties, {}},
        {TrackType::faceCenter, ActivePanel::videoSettings, {}},
        {TrackType::cameraOnly, ActivePanel::cameraSettings, {}},
        {TrackType::magicZoom, ActivePanel::magicZoom, MagicZoomPanelSection::magic},
        {TrackType::cameraZoom, ActivePanel::magicZoom, MagicZoomPanelSection::camera},
        {TrackType::videoZoom, ActivePanel::magicZoom, MagicZoomPanelSection::mainVideo},
    };
    // Twelve rows and the shape make thirteen. A new track type breaks this line until it is given
    // a row of its own.
    ASSERT_EQ(std::size(cases) + 1, timeline::allTrackTypes.size()); // and the shape below
    for (const auto& c : cases) {
        vm.closePanel();
        // Set again in each pass, so that the check below proves this call cleared it and not an
        // earlier one.
        vm.magicZoomPanelLockedFromClip.set(true);
        vm.openPanelForTrack(c.kind);
        EXPECT_EQ(vm.activePanel(), c.panel) << rawValue(c.kind);
        EXPECT_EQ(vm.magicZoomPanelSectionOverride(), c.section) << rawValue(c.kind);
        EXPECT_FALSE(vm.magicZoomPanelLockedFromClip()) << rawValue(c.kind);
    }
    vm.openPanelForTrack(TrackType::shape); // nothing happens
    // magicZoom is left over from the last row of the table, so a different last row would need a
    // different value here. The section override is left over too, which gives the next two lines
    // something to clear.
    EXPECT_EQ(vm.activePanel(), ActivePanel::magicZoom);
    vm.openPanel(ActivePanel::layout);
    EXPECT_FALSE(vm.magicZoomPanelSectionOverride());
}

TEST_F(EditorState, SelectionAndItsTrack) {
    auto a = clipAt(0, 1), b = clipAt(1, 1);
    vm.timeline.modify([&](auto& doc) {
        doc.tracks = {trackOf(TrackType::video, {a}), trackOf(TrackType::text, {b})};
    });
    const QUuid textTrack = vm.timeline().tracks[1].id;
    vm.toggleClipSelection(b.id);
    EXPECT_EQ(vm.selectedTrackId(), textTrack);
    EXPECT_EQ(vm.selectedClip()->id, b.id);
    vm.toggleClipSelection(b.id);
    EXPECT_TRUE(vm.selectedClipIds().empty());
    // Deselecting the last clip leaves its track selected.
    EXPECT_EQ(vm.selectedTrackId(), textTrack);
    vm.selectClips({a, b});
    EXPECT_EQ(vm.selectedClipIds().size(), 2u);
    // With clips from two tracks the track of the first one given is selected, here the video
    // track of `a`.
    EXPECT_EQ(vm.selectedTrackId(), vm.timeline().tracks[0].id);
    vm.selectClips({});
    EXPECT_TRUE(vm.selectedClipIds().empty());
    const int before = changes["selectedClipIds"];
    vm.setSelectedClipId(std::nullopt); // notifies even when already empty
    EXPECT_EQ(changes["selectedClipIds"], before + 1);
    // The id is stored as it is and looked up when the clip is read, so an id without a clip gives
    // an empty result.
    vm.setSelectedClipId(QUuid::createUuid()); // a deleted clip reads as none
    EXPECT_FALSE(vm.selectedClip());
}

// The stored duration of 4 s applies as long as there is no video track; an audio clip ending at
// 1.5 s does not replace it. Once a video clip runs from 0.5 to 2.0 s, its end counts and both
// durations become 2.0.
TEST_F(EditorState, DurationsAndTimecodes) {
    vm.duration.set(4.0);
    EXPECT_EQ(vm.timelineDuration(), 4.0);
    EXPECT_EQ(vm.mainVideoDuration(), 4.0);
    vm.timeline.modify([&](auto& doc) { doc.tracks = {trackOf(TrackType::audio, {clipAt(0, 1.5)})}; });
    EXPECT_EQ(vm.timelineDuration(), 4.0);
    EXPECT_EQ(vm.mainVideoDuration(), 4.0);
    vm.timeline.modify(
        [&](auto& doc) { doc.tracks.push_back(trackOf(TrackType::video, {clipAt(0.5, 1.5)})); });
    EXPECT_EQ(vm.timelineDuration(), 2.0);
    EXPECT_EQ(vm.mainVideoDuration(), 2.0);

    // Minutes, seconds and frames at 30 per second, rounded down. 65.5 s gives 1 min 5 s and 0.5 ×
    // 30 = 15 frames; 59.999 s gives 29.97, so frame 29 and no carry into the next second; 3725.25
    // s gives 7.5, so 07, and its 62 minutes are not split into hours.
    const std::pair<double, const char*> codes[] = {
        {0.0, "00:00:00"}, {65.5, "01:05:15"}, {59.999, "00:59:29"}, {3725.25, "62:05:07"}};
    for (const auto& [t, text] : codes)
        EXPECT_EQ(formatTimecode(t), text) << t;
}

TEST_F(EditorState, AnalysisFlagIsACounter) {
    vm.beginAnalysis();
    vm.beginAnalysis();
    vm.endAnalysis();
    EXPECT_TRUE(vm.isAnalyzing());
    vm.endAnalysis();
    EXPECT_FALSE(vm.isAnalyzing());
}

// --- undo and redo

void edit(EditorViewModel& vm, int n) {
    // The state has to be pushed before the change, because undo returns to what was pushed. The
    // number given becomes the clip's length, which tells the steps apart later.
    vm.pushUndoState();
    vm.timeline.modify([&](auto& doc) { doc.tracks = {trackOf(TrackType::video, {clipAt(0, n)})}; });
}

TEST_F(EditorState, HistoryKeepsThirtyStepsAndUndoesBackToTheFirstEdit) {
    // 31 edits push 31 states and the oldest, the empty timeline, is dropped. Thirty undos
    // therefore stop at the first edit's clip of 1 s, not at an empty document.
    for (int n = 1; n <= 31; ++n)
        edit(vm, n);
    EXPECT_EQ(vm.undoStack().size(), 30u);
    for (int i = 0; i < 30; ++i)
        vm.undo();
    ASSERT_EQ(vm.timeline().tracks.size(), 1u);
    EXPECT_EQ(vm.timeline().tracks[0].clips[0].duration, 1.0);
    vm.undo(); // empty: nothing happens
    EXPECT_EQ(vm.timeline().tracks[0].clips[0].duration, 1.0);
    vm.redo();
    EXPECT_EQ(vm.timeline().tracks[0].clips[0].duration, 2.0);
    EXPECT_EQ(vm.duration(), 2.0);
}

TEST_F(EditorState, AnEditAfterUndoClearsRedoAndUndoKeepsPlayheadAndSelection) {
    edit(vm, 3);
    vm.currentTime.set(1.25);
    vm.setSelectedClipId(vm.timeline().tracks[0].clips[0].id);
    // The segments are set after the push, so the pushed state has none and undo removes them
    // together with the clip.
    vm.magicZoomSegments.set({timeline::MagicZoomSegment{}});
    vm.undo();
    EXPECT_TRUE(vm.timeline().tracks.empty());
    EXPECT_EQ(vm.currentTime(), 1.25);
    // The selected id outlives its clip: undo does not touch the selection, and the lookup finds
    // nothing.
    EXPECT_EQ(vm.selectedClipIds().size(), 1u);
    EXPECT_FALSE(vm.selectedClip());
    EXPECT_TRUE(vm.magicZoomSegments().empty());
    edit(vm, 4);
    vm.redo();
    // Had the redo history survived the new edit, the 3 s clip would be back.
    EXPECT_EQ(vm.timeline().tracks[0].clips[0].duration, 4.0);
}

TEST_F(EditorState, CommandsReachEveryLiveEditorMadeWithThem) {
    zavoro::services::EditorCommands commands;
    EditorServices services{&scheduler, nullptr, nullptr, nullptr, &saver};
    services.commands = &commands;
    EditorViewModel one{services};
    EditorViewModel other{services};
    edit(vm, 1);
    edit(one, 1);
    edit(other, 1);
    // One post reaches both editors that were given the command object, each undoing its own
    // history.
    commands.post(QString::fromLatin1(zavoro::services::EditorCommands::undoName));
    EXPECT_TRUE(one.timeline().tracks.empty());
    EXPECT_TRUE(other.timeline().tracks.empty());
    EXPECT_EQ(vm.timeline().tracks.size(), 1u) << "made without the commands";
    commands.post(QString::fromLatin1(zavoro::services::EditorCommands::redoName));
    EXPECT_EQ(one.timeline().tracks.size(), 1u);
}

TEST_F(EditorState, PreviewChoicesWithoutAProject) {
    vm.setPreviewResolution(zavoro::core::PreviewResolution::p1080);
    vm.setOutputAspectRatio(AspectRatio::portrait9x16);
    const int rebuilds = static_cast<int>(vm.compositionRebuildRequestID());
    vm.setOutputAspectRatio(AspectRatio::portrait9x16); // already set: no rebuild
    EXPECT_EQ(static_cast<int>(vm.compositionRebuildRequestID()), rebuilds);
    // One rebuild for the resolution and one for the first change of aspect ratio, counted from
    // zero.
    EXPECT_EQ(rebuilds, 2);
}

} // namespace
