// The editor page's main road through the side panels: the tool strip opens the Layout panel,
// a preset, a canvas ratio and the cursor switch are chosen there and an enhancement in the
// Enhance panel; after the debounces the saved project holds every choice and the preview
// shows a different picture.

#include "editor/EditorViewModel.h"
#include "project/ProjectRepository.h"
#include "ui/editor/EditorContentView.h"
#include "ui/editor/EditorPreviewView.h"
#include "ui/editor/EditorToolbar.h"
#include "ui/editor/EditorView.h"
#include "ui/editor/EditorViewFixture.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/RatioGridPicker.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Switch.h"
#include "ui/panels/BackgroundSection.h"
#include "ui/panels/BackgroundTiles.h"
#include "ui/panels/CursorSection.h"
#include "ui/panels/EditorEnhancementsPanel.h"
#include "ui/panels/EditorLayoutPanel.h"
#include "ui/panels/RatioOptionBlock.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zavoro::ui::test {
namespace {

using zavoro::editor::ActivePanel;

class EditorSidePanels : public ::testing::Test, public EditorPageFixture {};

TEST_F(EditorSidePanels, ChoicesMadeFromTheToolStripReachTheSavedProjectAndThePreview) {
    project::ProjectPtr project = addProject(QStringLiteral("Panels"));
    editor::EditorContentView page(environment(), project);
    page.resize(1400, 900);
    page.show();
    settle();
    editor::EditorView* view = page.editorView();
    ASSERT_TRUE(view && view->isLoaded());
    zavoro::editor::EditorViewModel& vm = view->viewModel();
    ASSERT_TRUE(waitFor([&] { return !view->preview()->grab().isNull() && vm.mainVideoDuration() > 1.0; }, 10,
                        &scheduler));
    view->toolbar()->button(QStringLiteral("layout-panel"))->click();
    view->finishAnimations();
    auto* layout = qobject_cast<ui::panels::EditorLayoutPanel*>(view->sidePanel());
    ASSERT_TRUE(layout) << "the Layout panel shows in the panel column";
    settle();
    const QImage before = view->preview()->grab().toImage(); // at the size it keeps beside a panel
    QTest::mouseClick(layout->background()->presetTiles()[3], Qt::LeftButton);
    QTest::mouseClick(layout->canvasRatio()->picker()->chips()[2], Qt::LeftButton); // 1:1
    vm.transformSettings.modify([](auto& t) { t.cursorSettings.enabled = true; });
    QTest::mouseClick(layout->cursor()->showCursor()->toggle(), Qt::LeftButton);
    EXPECT_FALSE(vm.transformSettings().cursorSettings.enabled);

    view->toolbar()->button(QStringLiteral("enhance"))->click();
    view->finishAnimations();
    auto* enhance = qobject_cast<ui::panels::EditorEnhancementsPanel*>(view->sidePanel());
    ASSERT_TRUE(enhance);
    QTest::mouseClick(enhance->enhancementSwitch(3), Qt::LeftButton); // detail boost

    scheduler.advance(1.5); // the enhancement's pause, then the save's
    saver.flush();
    project::ProjectRepository fresh;
    project::ProjectPtr stored;
    for (const auto& p : fresh.projects())
        if (p->id() == project->id()) stored = p;
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->backgroundType(), QStringLiteral("image"));
    EXPECT_EQ(stored->backgroundPresetImageName(), QStringLiteral("bg-4.webp"));
    EXPECT_EQ(stored->outputAspectRatio(), QStringLiteral("1:1"));
    EXPECT_FALSE(stored->cursorEnabled());
    EXPECT_TRUE(stored->sharpenEnabled());

    // The preview follows: its picture changes once the rebuilt composition plays.
    EXPECT_TRUE(waitFor(
        [&] {
            const QImage now = view->preview()->grab().toImage();
            return !now.isNull() && now != before;
        },
        10, &scheduler));
    keepShot(page, QStringLiteral("editor-side-panels"));
}

TEST_F(EditorSidePanels, ClosingTheEditorSavesAChoiceStillWaitingForItsSave) {
    project::ProjectPtr project = addProject(QStringLiteral("Closing"));
    auto page = std::make_unique<editor::EditorContentView>(environment(), project);
    page->resize(1400, 900);
    page->show();
    settle();
    editor::EditorView* view = page->editorView();
    ASSERT_TRUE(view && view->isLoaded());
    view->toolbar()->button(QStringLiteral("layout-panel"))->click();
    view->finishAnimations();
    auto* layout = qobject_cast<ui::panels::EditorLayoutPanel*>(view->sidePanel());
    ASSERT_TRUE(layout);
    QTest::mouseClick(layout->canvasRatio()->picker()->chips()[3], Qt::LeftButton); // 4:3
    ASSERT_TRUE(view->viewModel().isProjectSavePending());
    page.reset(); // the application closes its windows when it quits
    saver.flush();
    project::ProjectRepository fresh;
    project::ProjectPtr stored;
    for (const auto& p : fresh.projects())
        if (p->id() == project->id()) stored = p;
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->outputAspectRatio(), QStringLiteral("4:3"));
}

} // namespace
} // namespace zavoro::ui::test
