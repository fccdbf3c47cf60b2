// The Zoom and Video panels over the real editor state: which sections open for the
// selection, the counts and values of the selected item, one undo step per slider drag, and
// the video panel's clip sections and working look following the selection.

#include "PanelFixture.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/ValueSlider.h"
#include "ui/panels/EditorMagicZoomPanel.h"
#include "ui/panels/EditorPanelContainer.h"
#include "ui/panels/EditorVideoSettingsPanel.h"
#include "ui/panels/FaceCenterSection.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::panels;
using zavoro::editor::ActivePanel;

namespace {

// Moves the slider through `values` between one press and one release, which makes the whole list
// a single gesture. positionOf turns each shown value into the slider's own position, so callers
// write values as the label shows them, such as 2.4.
void drag(ui::kit::ValueSlider* slider, std::initializer_list<double> values) {
    slider->setSliderDown(true);
    for (double v : values)
        slider->setSliderPosition(slider->positionOf(v));
    slider->setSliderDown(false);
}

class ZoomPanel : public ui::panels::test::PanelFixture {};

TEST_F(ZoomPanel, SectionsOpenForTheSelectionAndEveryOneCollapses) {
    EditorMagicZoomPanel panel(context());
    ui::panels::test::showPanel(panel, 1200);
    EXPECT_EQ(panel.frame()->title(), QStringLiteral("Zoom"));
    EXPECT_EQ(panel.expandedSections(), std::set<FocusedZoom>{FocusedZoom::magic});
    EXPECT_EQ(panel.section(FocusedZoom::magic)->chevron(), QStringLiteral("chevron.up"));
    EXPECT_EQ(panel.section(FocusedZoom::camera)->chevron(), QStringLiteral("chevron.down"));
    EXPECT_EQ(panel.body(FocusedZoom::camera)->countLine()->text(), QStringLiteral("0 clips"));
    // Opening a section by its header leaves the others open: the set grows from magic to magic
    // and camera. The add button below behaves differently and leaves camera as the only open
    // section.
    QTest::mouseClick(panel.section(FocusedZoom::camera)->header(), Qt::LeftButton);
    EXPECT_EQ(panel.expandedSections(), (std::set<FocusedZoom>{FocusedZoom::magic, FocusedZoom::camera}));

    // Adding a camera zoom selects it: its section opens alone with the new clip's values.
    vm->transformSettings.modify([](auto& t) { t.cameraScale = 2.0; });
    // The camera scale was set to 2.0 just before this click, and the new clip is expected to show
    // 3.0x, so the two numbers belong together.
    panel.body(FocusedZoom::camera)->addButton()->click();
    EXPECT_EQ(panel.expandedSections(), std::set<FocusedZoom>{FocusedZoom::camera});
    ZoomUnifiedSection* camera = panel.body(FocusedZoom::camera);
    EXPECT_EQ(camera->countLine()->text(), QStringLiteral("1 clip"));
    ASSERT_TRUE(camera->itemEditor()->isVisible());
    EXPECT_EQ(camera->scale()->valueText()->text(), QStringLiteral("3.0x"));
    EXPECT_FALSE(camera->animation()->isVisible());
    EXPECT_FALSE(camera->positionRow()->isVisible());

    // Collapsing all and selecting nothing of a zoom kind opens the first again.
    QTest::mouseClick(panel.section(FocusedZoom::camera)->header(), Qt::LeftButton);
    EXPECT_TRUE(panel.expandedSections().empty());
    // The click above left no section open. Clearing the selection must bring magic back, so an
    // empty set lasts only until the selection changes.
    vm->clearSelection();
    EXPECT_EQ(panel.expandedSections(), std::set<FocusedZoom>{FocusedZoom::magic});

    // The override wins.
    vm->magicZoomPanelSectionOverride.set(zavoro::editor::MagicZoomPanelSection::mainVideo);
    // Nothing is selected and only magic was open before, so mainVideo can come from the override
    // alone.
    EXPECT_EQ(panel.expandedSections(), std::set<FocusedZoom>{FocusedZoom::mainVideo});
}

// Two drags with five moves between them must add two undo steps, and each undo must go back to
// where a drag began, not to a value passed on the way.
TEST_F(ZoomPanel, EachSliderDragIsOneUndoStep) {
    EditorMagicZoomPanel panel(context());
    ui::panels::test::showPanel(panel, 1200);
    ZoomUnifiedSection* magic = panel.body(FocusedZoom::magic);
    magic->addButton()->click();
    ASSERT_EQ(vm->magicZoomSegments().size(), 1u);
    ASSERT_TRUE(magic->itemEditor()->isVisible());
    EXPECT_EQ(magic->scale()->valueText()->text(), QStringLiteral("1.8x"));
    EXPECT_EQ(magic->effectMenu()->title(), QStringLiteral("Smooth"));
    EXPECT_TRUE(magic->positionRow()->isVisible());
    // Adding the segment may have left steps of its own, so the drags are counted from here.
    const std::size_t added = vm->undoStack().size();
    drag(magic->scale()->slider(), {2.0, 2.2, 2.4});
    drag(magic->scale()->slider(), {3.0, 3.5});
    EXPECT_EQ(vm->undoStack().size(), added + 2);
    EXPECT_EQ(magic->scale()->valueText()->text(), QStringLiteral("3.5x"));
    // Undoes the second drag as a whole: 3.5 goes back to 2.4, where the first drag ended, without
    // stopping at 3.0. The next undo passes over 2.2 and 2.0 and gives the 1.8 the segment started
    // with.
    vm->undo();
    EXPECT_EQ(magic->scale()->valueText()->text(), QStringLiteral("2.4x"));
    vm->undo();
    EXPECT_EQ(magic->scale()->valueText()->text(), QStringLiteral("1.8x"));

    // Two undos took back only the drags, so the segment still exists here and its editor can
    // delete it.
    magic->deleteButton()->click();
    EXPECT_TRUE(vm->magicZoomSegments().empty());
    EXPECT_FALSE(magic->itemEditor()->isVisible());
    EXPECT_EQ(magic->countLine()->text(), QStringLiteral("0 clips"));
}

class VideoPanel : public ui::panels::test::PanelFixture {
public:
    // Walks the tracks in timeline order and passes over tracks of the type that hold no clips.
    // Gives a null id when no clip is found, which the caller has to check before relying on it.
    QUuid firstClipOf(zavoro::timeline::TrackType type) const {
        for (const auto& t : vm->timeline().tracks)
            if (t.type == type && !t.clips.empty()) return t.clips.front().id;
        return {};
    }
};

TEST_F(VideoPanel, ClipSectionsAndTheWorkingLookFollowTheSelection) {
    const QUuid video = firstClipOf(zavoro::timeline::TrackType::video);
    const QUuid audio = firstClipOf(zavoro::timeline::TrackType::audio);
    ASSERT_FALSE(video.isNull());
    // Gives the video clip a look of its own before the panel exists. The scale of 0.5 lets the
    // checks below tell the clip's look from the project's.
    vm->timeline.modify([&](auto& doc) {
        for (auto& t : doc.tracks)
            for (auto& c : t.clips)
                if (c.id == video) {
                    zavoro::timeline::VideoClipSettings own;
                    own.videoScale = 0.5;
                    c.videoSettingsOverride = own;
                }
    });
    vm->openPanel(ActivePanel::videoSettings);
    EditorVideoSettingsPanel panel(context());
    ui::panels::test::showPanel(panel, 1400);
    EXPECT_FALSE(panel.clipSections()->isVisible());
    EXPECT_FALSE(panel.faceCenter()) << "only for camera-only recordings";
    vm->setSelectedClipId(video);
    EXPECT_TRUE(panel.clipSections()->isVisible());
    EXPECT_EQ(vm->transformSettings().videoScale, 0.5) << "the clip's own look";
    // Goes straight from the video clip to an audio clip, with no cleared selection between. The
    // clip sections must hide and the working scale must return to the project's, so the clip's
    // 0.5 does not linger.
    vm->setSelectedClipId(audio);
    EXPECT_FALSE(panel.clipSections()->isVisible());
    EXPECT_EQ(vm->transformSettings().videoScale, project->videoScale());

    // Reset with nothing selected changes the project's look.
    vm->clearSelection();
    // With no clip selected the working look stands for the project's, so after reset() it is the
    // project's scale that must equal the default, not this 0.7.
    vm->transformSettings.modify([](auto& t) { t.videoScale = 0.7; });
    panel.reset();
    EXPECT_EQ(project->videoScale(), zavoro::timeline::VideoClipSettings::defaultSettings().videoScale);
}

TEST_F(VideoPanel, CameraOnlyRecordingsShowFaceCentring) {
    // The type has to be set before the panel is built. In the test above, which leaves the type
    // alone, faceCenter() is null.
    project->setRecordingType(QStringLiteral("me"));
    EditorVideoSettingsPanel panel(context());
    ui::panels::test::showPanel(panel, 1400);
    ASSERT_TRUE(panel.faceCenter());
    EXPECT_FALSE(panel.faceCenter()->analysingRow()->isVisible());
    EXPECT_EQ(faceCenterState(*vm), FaceCenterState::off);
    // Three clips with default face data on a new track are enough to turn the state from off to
    // ready. The count line follows the change without the panel being built again.
    vm->timeline.modify([](auto& doc) {
        zavoro::timeline::EditorTrack track;
        track.type = zavoro::timeline::TrackType::faceCenter;
        for (int i = 0; i < 3; ++i) {
            zavoro::timeline::EditorClip clip;
            clip.clipData = zavoro::timeline::ClipData::faceCenter({});
            track.clips.push_back(clip);
        }
        doc.tracks.push_back(track);
    });
    EXPECT_EQ(faceCenterState(*vm), FaceCenterState::ready);
    EXPECT_EQ(panel.faceCenter()->countLine()->text(), QStringLiteral("3 face center segments"));
    EXPECT_TRUE(panel.faceCenter()->reanalyzeButton()->isVisible());
    // While the analysis runs, its row is shown and the button to start another is hidden. The
    // matching endAnalysis() below closes what is begun here, before the panel goes away.
    vm->beginAnalysis();
    EXPECT_TRUE(panel.faceCenter()->analysingRow()->isVisible());
    EXPECT_FALSE(panel.faceCenter()->reanalyzeButton()->isVisible());
    vm->endAnalysis();
}

} // namespace
