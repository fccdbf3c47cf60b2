// The Layout panel over the real editor state of a recorded project: preset tiles, the canvas
// ratio, the cursor switch and the blur slider reach the project and its saved document; a
// burst of slider steps applies once after the pause; an imported picture becomes the
// background with its preview made off the GUI thread.

#include "PanelFixture.h"
#include "support/ScriptedFileChooser.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/RatioGridPicker.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ValueSlider.h"
#include "ui/panels/BackgroundSection.h"
#include "ui/panels/BackgroundTiles.h"
#include "ui/panels/CursorSection.h"
#include "ui/panels/EditorLayoutPanel.h"
#include "ui/panels/EditorPanelContainer.h"
#include "ui/panels/RatioOptionBlock.h"

#include "compositing/BackgroundPicture.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::panels;

namespace {

// A drag of the slider over `values`, released at the end.
void drag(ui::kit::ValueSlider* slider, std::initializer_list<double> values) {
    // Between setSliderDown(true) and setSliderDown(false) Qt treats position changes as a drag in
    // progress, so the steps arrive as moves and the last call as the release.
    slider->setSliderDown(true);
    for (double v : values)
        slider->setSliderPosition(slider->positionOf(v));
    slider->setSliderDown(false);
}

class LayoutPanel : public ui::panels::test::PanelFixture {};

// The choices are made one after another in one panel and read back from disk together, so a later
// one that undid an earlier one would show in the stored project.
TEST_F(LayoutPanel, ChoicesReachTheProjectAndItsSavedDocument) {
    vm->openPanel(zavoro::editor::ActivePanel::layout);
    EditorLayoutPanel panel(context());
    ui::panels::test::showPanel(panel);
    EXPECT_FALSE(panel.frame()->resetButton());
    ASSERT_TRUE(panel.frame()->closeButton());

    // A preset applies at once.
    BackgroundSection* bg = panel.background();
    // Asserted rather than expected, because the lines below index up to the sixth tile. Tile
    // indexes count from 0 and picture names from 1, so index 5 is bg-6.
    ASSERT_EQ(bg->presetTiles().size(), 8u);
    QTest::mouseClick(bg->presetTiles()[5], Qt::LeftButton);
    EXPECT_EQ(project->backgroundPresetImageName(), QStringLiteral("bg-6.webp"));
    EXPECT_EQ(project->backgroundType(), QStringLiteral("image"));
    EXPECT_TRUE(bg->presetTiles()[5]->isSelected());
    EXPECT_FALSE(bg->presetTiles()[0]->isSelected());

    // The canvas ratio.
    const auto ratioRequests = vm->compositionRebuildRequestID();
    // The request count is taken before this click. The same chip is clicked twice, and a total of
    // one more request shows that the second click asked for no rebuild.
    QTest::mouseClick(panel.canvasRatio()->picker()->chips()[1], Qt::LeftButton);
    EXPECT_EQ(vm->outputAspectRatio(), zavoro::editor::AspectRatio::portrait9x16);
    EXPECT_EQ(project->outputAspectRatio(), QStringLiteral("9:16"));
    EXPECT_TRUE(panel.canvasRatio()->picker()->chips()[1]->isSelected());
    QTest::mouseClick(panel.canvasRatio()->picker()->chips()[1], Qt::LeftButton); // the chosen one: nothing
    EXPECT_EQ(vm->compositionRebuildRequestID(), ratioRequests + 1);

    // The cursor off: its details go, the project follows.
    CursorSection* cursor = panel.cursor();
    // The cursor is switched on and committed first, so that the click below is sure to switch it
    // off whatever a fresh project starts with.
    vm->transformSettings.modify([](auto& t) { t.cursorSettings.enabled = true; });
    vm->commitTransformSettings();
    EXPECT_TRUE(cursor->sizeBlock()->isVisible());
    QTest::mouseClick(cursor->showCursor()->toggle(), Qt::LeftButton);
    EXPECT_FALSE(vm->transformSettings().cursorSettings.enabled);
    EXPECT_FALSE(project->cursorEnabled());
    EXPECT_FALSE(cursor->sizeBlock()->isVisible());

    // saved() runs the clock past the save delay, flushes the writer and reads the project again,
    // so these checks see what is on disk and not the object in memory.
    const zavoro::project::ProjectPtr stored = saved();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->backgroundPresetImageName(), QStringLiteral("bg-6.webp"));
    EXPECT_EQ(stored->outputAspectRatio(), QStringLiteral("9:16"));
    EXPECT_FALSE(stored->cursorEnabled());

    // The panel was made the active one at the top of the test, so this click has a state to
    // change.
    QTest::mouseClick(panel.frame()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(vm->activePanel(), zavoro::editor::ActivePanel::none);
}

// A new recording stores the preset with its extension; a project stored with the bare name
// opens with the same picture and the same tile outlined, and the next write adds the extension.
TEST_F(LayoutPanel, PresetNamesReadWithOrWithoutTheExtensionAndAreWrittenWithIt) {
    EXPECT_EQ(project->backgroundPresetImageName(), QStringLiteral("bg-1.webp")) << "a fresh project";
    {
        EditorLayoutPanel panel(context());
        ui::panels::test::showPanel(panel);
        EXPECT_TRUE(panel.background()->presetTiles()[0]->isSelected()) << "a fresh recording outlines bg-1";
    }
    // The panel above was built on a context that refers to this view model, which is why its
    // block ends before the view model goes. Each case below opens its own view model on the
    // stored project.
    vm.reset();
    // For each row: the name put into the store, the name the editor must read from it, and the
    // index of the tile to be outlined, which is the picture's number less one (bg-4 is tile 3).
    const struct {
        const char* stored;
        const char* read;
        std::size_t tile;
    } cases[] = {{"bg-1", "bg-1.webp", 0}, {"bg-1.webp", "bg-1.webp", 0}, {"bg-4", "bg-4.webp", 3}};
    for (const auto& c : cases) {
        project->setBackgroundPresetImageName(QString::fromLatin1(c.stored));
        store->saveProject(project);
        const zavoro::project::ProjectPtr stored = reread();
        ASSERT_TRUE(stored);
        zavoro::editor::EditorViewModel opened(services());
        opened.loadProject(stored, store.get());
        const zavoro::timeline::BackgroundSettings& b = opened.backgroundSettings();
        EXPECT_EQ(b.presetImageName, QString::fromLatin1(c.read)) << c.stored;
        const auto picture = compositing::loadBackgroundPicture(b);
        // The expected picture is looked up by the name as stored, bare or not, while the editor's
        // settings hold the full name. Equal pictures show that both spellings lead to the same
        // file.
        const auto expected = compositing::presetBackgroundPicture(QString::fromLatin1(c.stored));
        ASSERT_TRUE(picture && expected) << c.stored;
        EXPECT_EQ(*picture, *expected) << c.stored;
        // The context is put together by hand because the fixture's context() would refer to the
        // view model released above.
        EditorLayoutPanel panel({opened, theme, nullptr, nullptr});
        ui::panels::test::showPanel(panel);
        const auto& tiles = panel.background()->presetTiles();
        // Going through all the tiles also catches a second one being outlined.
        for (std::size_t i = 0; i < tiles.size(); ++i)
            EXPECT_EQ(tiles[i]->isSelected(), i == c.tile) << c.stored << " tile " << i;
        // Any change of the background writes the name the tiles know.
        QTest::mouseClick(panel.background()->blurSwitch()->toggle(), Qt::LeftButton);
        // The opened view model works on this stored object, and the blur switch applies without a
        // pause, so the name can be read here without advancing the clock. For the row stored as
        // bg-4 it has become bg-4.webp.
        EXPECT_EQ(stored->backgroundPresetImageName(), QString::fromLatin1(c.read)) << c.stored;
        (void)opened.cleanup();
    }
}

TEST_F(LayoutPanel, ABlurDragAppliesOnceHalfASecondAfterItStops) {
    EditorLayoutPanel panel(context());
    ui::panels::test::showPanel(panel);
    BackgroundSection* bg = panel.background();
    EXPECT_FALSE(bg->blurAmount()->isVisible());
    QTest::mouseClick(bg->blurSwitch()->toggle(), Qt::LeftButton);
    EXPECT_TRUE(project->backgroundBlurEnabled()) << "the switch applies at once";
    ASSERT_TRUE(bg->blurAmount()->isVisible());
    scheduler.advance(0.15); // the switch's own preview build

    // Both counts are taken after the switch's own build has run, so the differences below belong
    // to the drag alone.
    const auto requests = vm->compositionRebuildRequestID();
    const std::size_t builds = player.calls.size();
    drag(bg->blurAmount()->slider(), {20, 40, 60, 80.5});
    // The view model follows each step at once, while the project waits for the pause. The
    // comparison uses the slider's own value, since 80.5 has been through a conversion to a slider
    // position.
    EXPECT_EQ(vm->backgroundSettings().blurRadius, bg->blurAmount()->slider()->realValue());
    EXPECT_EQ(bg->blurAmount()->valueText()->text(), QStringLiteral("80px"));
    // The clock stands at 0.4 s after the last step here, before the pause ends, and at 0.6 s
    // after the next advance, beyond it. The preview build is delayed once more, which is why it
    // is counted after a third advance.
    scheduler.advance(0.4);
    EXPECT_NE(project->backgroundBlurRadius(), vm->backgroundSettings().blurRadius) << "not before the pause";
    EXPECT_EQ(vm->compositionRebuildRequestID(), requests);
    scheduler.advance(0.2);
    EXPECT_EQ(project->backgroundBlurRadius(), vm->backgroundSettings().blurRadius);
    EXPECT_EQ(vm->compositionRebuildRequestID(), requests + 1) << "one apply for the drag";
    scheduler.advance(0.2);
    EXPECT_EQ(player.calls.size(), builds + 1) << "one preview build for the drag";

    // The slider ends within 5 … 100.
    drag(bg->blurAmount()->slider(), {500});
    EXPECT_EQ(vm->backgroundSettings().blurRadius, 100.0);
}

TEST_F(LayoutPanel, AnImportedPictureBecomesTheBackground) {
    const QString picture = folder + QStringLiteral("/picked.png");
    ASSERT_TRUE(
        zavoro::test::makeLavfi(picture, QStringLiteral("color=c=red:s=640x360"), {"-frames:v", "1"}));
    zavoro::test::ScriptedFileChooser chooser(picture);
    // A copy of the fixture's context, with the null file chooser replaced by one that answers
    // with the picture made above.
    PanelContext ctx = context();
    ctx.files = &chooser;
    EditorLayoutPanel panel(ctx);
    ui::panels::test::showPanel(panel);
    BackgroundSection* bg = panel.background();
    EXPECT_FALSE(bg->importedTile()->isVisible());
    // The spy has to exist before the click, or an import that finished quickly would go
    // unrecorded.
    QSignalSpy done(bg, &BackgroundSection::importFinished);
    QTest::mouseClick(bg->uploadButton(), Qt::LeftButton);
    // wait() reports only signals that arrive while it runs, so an import that has already
    // finished is looked for first. The limit is ten seconds.
    ASSERT_TRUE(!done.isEmpty() || done.wait(10000));
    const auto& b = vm->backgroundSettings();
    EXPECT_EQ(b.customImageURL, picture);
    ASSERT_TRUE(b.customImageThumbnailURL);
    EXPECT_TRUE(QFileInfo(*b.customImageThumbnailURL).isFile());
    EXPECT_TRUE(bg->importedTile()->isVisible());
    EXPECT_TRUE(bg->importedTile()->isSelected());
    EXPECT_TRUE(bg->importedTile()->deleteBadge()->isVisible()) << "chosen: the badge shows without hovering";
    EXPECT_EQ(bg->uploadButton()->title(), QStringLiteral("Change"));
    QSignalSpy loaded(bg->importedTile(), &CustomBackgroundThumbnailView::thumbnailLoaded);
    // The same guard for the thumbnail: if it was loaded before the spy was made, no further
    // signal would come and the wait would run out.
    if (!bg->importedTile()->loadedImage()) {
        ASSERT_TRUE(loaded.wait(10000));
    }
    ASSERT_TRUE(bg->importedTile()->loadedImage());
    // The picture made above is 640 wide, so a width of 400 or less means that the tile holds a
    // reduced copy.
    EXPECT_LE(bg->importedTile()->loadedImage()->width(), 400);

    const zavoro::project::ProjectPtr stored = saved();
    ASSERT_TRUE(stored);
    // The view model keeps the path that was picked, but the stored project names a copy in its
    // own folder, and the next check looks for that copy.
    EXPECT_EQ(stored->backgroundCustomImagePath(), QStringLiteral("custom_background.png"));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/custom_background.png")).isFile());

    // A preset forgets the picture.
    QTest::mouseClick(bg->presetTiles()[2], Qt::LeftButton);
    EXPECT_FALSE(vm->backgroundSettings().customImageURL);
    EXPECT_FALSE(bg->importedTile()->isVisible());
    EXPECT_EQ(bg->uploadButton()->title(), QStringLiteral("Upload"));
}

TEST_F(LayoutPanel, AKindChipAppliesAfterThePauseAndTheChosenOneNothing) {
    EditorLayoutPanel panel(context());
    ui::panels::test::showPanel(panel);
    BackgroundSection* bg = panel.background();
    const auto requests = vm->compositionRebuildRequestID();
    QTest::mouseClick(bg->kindChips()->chips()[0], Qt::LeftButton); // already the picture kind
    // Advancing past the pause matters here: checked straight after the click, a delayed apply
    // would not have had time to show.
    scheduler.advance(0.6);
    EXPECT_EQ(vm->compositionRebuildRequestID(), requests);
    QTest::mouseClick(bg->kindChips()->chips()[2], Qt::LeftButton);
    // The pickers follow the new kind straight away, one for each gradient colour, while the
    // project still holds the old kind until the pause is over.
    ASSERT_EQ(bg->colorPickers().size(), vm->backgroundSettings().gradientColors.size());
    EXPECT_EQ(project->backgroundType(), QStringLiteral("image"));
    scheduler.advance(0.6);
    EXPECT_EQ(project->backgroundType(), QStringLiteral("gradient"));
    EXPECT_EQ(vm->compositionRebuildRequestID(), requests + 1);
}

} // namespace
