// The editor page: which project it shows, the placeholder's recent rows, the layout's
// sizes, and the side panel's shadow, against the real store and editor state.

#include "ui/editor/EditorContentView.h"
#include "ui/editor/EditorEmptyState.h"
#include "ui/editor/EditorLayout.h"
#include "ui/editor/EditorPanelShadow.h"
#include "ui/editor/EditorToolbar.h"
#include "ui/editor/EditorView.h"
#include "ui/editor/EditorViewFixture.h"
#include "ui/editor/ResizableDivider.h"
#include "ui/timeline/EditorTimelineView.h"
#include "ui/timeline/TimelineToolbar.h"

#include "editor/EditorViewModel.h"
#include "project/ProjectRepository.h"

#include <QSignalSpy>
#include <QTest>

namespace zavoro::ui::test {
namespace {

using zavoro::editor::ActivePanel;
namespace L = editor::editor_layout;

class EditorContentViewTest : public ::testing::Test, public EditorPageFixture {};

TEST_F(EditorContentViewTest, EmptyPageListsNoRecentSectionWithoutProjects) {
    editor::EditorContentView page(environment(), nullptr);
    ASSERT_NE(page.emptyState(), nullptr);
    EXPECT_EQ(page.editorView(), nullptr);
    EXPECT_TRUE(page.emptyState()->rowProjects().isEmpty());
    EXPECT_EQ(page.emptyState()->findChild<QWidget*>(QStringLiteral("recentProjects")), nullptr);
}

TEST_F(EditorContentViewTest, RecentRowsAreTheFiveNewestAndEqualDatesKeepTheStoreOrder) {
    const QDateTime base = QDateTime::currentDateTimeUtc();
    QList<project::ProjectPtr> made;
    for (int i = 0; i < 7; ++i)
        made.append(addProject(QStringLiteral("P%1").arg(i), base.addSecs(i), false));
    // Two projects of the same moment, after the others in time.
    project::ProjectPtr twinA = addProject(QStringLiteral("TwinA"), base.addSecs(100), false);
    project::ProjectPtr twinB = addProject(QStringLiteral("TwinB"), base.addSecs(100), false);
    editor::EditorContentView page(environment(), nullptr);
    const auto rows = page.emptyState()->rowProjects();
    ASSERT_EQ(rows.size(), 5);
    QList<project::ProjectPtr> storeOrder = store->projects();
    const int a = int(storeOrder.indexOf(twinA));
    const int b = int(storeOrder.indexOf(twinB));
    EXPECT_EQ(rows[0], a < b ? twinA : twinB);
    EXPECT_EQ(rows[1], a < b ? twinB : twinA);
    EXPECT_EQ(rows[2]->name(), QStringLiteral("P6"));
    EXPECT_EQ(rows[4]->name(), QStringLiteral("P4"));
    page.resize(900, 700);
    keepShot(page, QStringLiteral("editor-empty"));
}

TEST_F(EditorContentViewTest, ClickingARecentRowOpensItWithoutWritingTheWorkspaceChoice) {
    addProject(QStringLiteral("Old"), QDateTime::currentDateTimeUtc().addDays(-1));
    project::ProjectPtr newest = addProject(QStringLiteral("New"));
    editor::EditorContentView page(environment(), nullptr);
    QSignalSpy written(&page, &editor::EditorContentView::initialProjectWritten);
    page.resize(1200, 900);
    page.show();
    const auto rows = page.emptyState()->rowButtons();
    ASSERT_EQ(rows.size(), 2);
    QTest::mouseClick(rows[0], Qt::LeftButton);
    settle();
    ASSERT_NE(page.editorView(), nullptr);
    EXPECT_EQ(page.selectedProject(), newest);
    EXPECT_EQ(written.count(), 0);
}

TEST_F(EditorContentViewTest, DeletionOfTheShownProjectReturnsToThePlaceholderUnsaved) {
    project::ProjectPtr shown = addProject(QStringLiteral("Shown"));
    project::ProjectPtr other = addProject(QStringLiteral("Other"));
    editor::EditorContentView page(environment(), shown);
    QSignalSpy written(&page, &editor::EditorContentView::initialProjectWritten);
    page.resize(1200, 900);
    page.show();
    settle();
    ASSERT_NE(page.editorView(), nullptr);
    ASSERT_TRUE(page.editorView()->isLoaded());
    // An edit waits for its debounced save when the project goes.
    page.editorView()->viewModel().addTextClip(QStringLiteral("T"), 0.0, 1.0);
    const QString folder = shown->folder();

    store->deleteProject(other); // another project: nothing changes
    settle();
    EXPECT_EQ(page.selectedProject(), shown);
    EXPECT_EQ(written.count(), 0);

    store->deleteProject(shown);
    settle();
    scheduler.advance(5.0);
    (void)saver.flush();
    EXPECT_EQ(page.selectedProject(), nullptr);
    EXPECT_EQ(page.editorView(), nullptr);
    ASSERT_NE(page.emptyState(), nullptr);
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written[0][0].value<zavoro::project::ProjectPtr>(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "no save recreated the deleted folder";
}

TEST_F(EditorContentViewTest, AnotherProjectGetsANewEditorStateAndANoneChoiceIsIgnored) {
    project::ProjectPtr first = addProject(QStringLiteral("First"));
    project::ProjectPtr second = addProject(QStringLiteral("Second"));
    editor::EditorContentView page(environment(), first);
    page.resize(1200, 900);
    page.show();
    settle();
    zavoro::editor::EditorViewModel* firstState = &page.editorView()->viewModel();
    firstState->selectedClipIds.set({QUuid::createUuid()});
    page.setInitialProject(nullptr);
    EXPECT_EQ(page.selectedProject(), first);
    page.setInitialProject(second);
    settle();
    ASSERT_NE(page.editorView(), nullptr);
    EXPECT_EQ(page.selectedProject(), second);
    EXPECT_EQ(page.editorView()->viewModel().project(), second);
    EXPECT_TRUE(page.editorView()->viewModel().selectedClipIds().empty());
}

TEST(EditorLayout, TimelineHeightsAndPanelWidths) {
    // The timeline opens with the height its rows take (toolbar 44, line 1, ruler 28, rows of
    // 44 and half a row to spare), never more than 480; a side panel leaves it as it is.
    struct Case {
        double rows;
        double opening;
    };
    for (const Case& c : {Case{0, 95}, Case{3, 227}, Case{8, 447}, Case{9, 480}, Case{20, 480}})
        EXPECT_DOUBLE_EQ(L::openingTimelineHeight(44 + 1 + 28 + 44 * c.rows + 22), c.opening) << c.rows;
    struct Width {
        ActivePanel panel;
        int width;
    };
    for (const Width& w :
         {Width{ActivePanel::none, 0}, Width{ActivePanel::layout, 280}, Width{ActivePanel::magicZoom, 280},
          Width{ActivePanel::exportPanel, 320}, Width{ActivePanel::textProperties, 280}})
        EXPECT_EQ(L::sidePanelWidth(w.panel), w.width);
    EXPECT_DOUBLE_EQ(L::draggedTimelineHeight(480, -1000), 600);
    EXPECT_DOUBLE_EQ(L::draggedTimelineHeight(480, 1000), 350);
    EXPECT_DOUBLE_EQ(L::draggedTimelineHeight(480, -20), 500);
}

// A main area too low for the timeline's 350 … 600 shares its height with the preview: the
// preview keeps 200 points or 40 % (the less), and can grow to 350 points when the divider is
// dragged down; where both fit, the limits stay 350 … 600.
TEST(EditorLayout, ASmallWindowSharesItsHeightBetweenPreviewAndTimeline) {
    struct Case {
        const char* what;
        double mainHeight; // the main area's; 12 of it go to the divider
        double min, max;
        double opened;  // a timeline of two rows (183) as shown
        double dragged; // one dragged to 480 as shown
    };
    const Case cases[] = {
        {"tall", 1000, 350, 600, 350, 480},        {"1280 × 800", 800, 350, 588, 350, 480},
        {"700 high", 700, 338, 488, 338, 480},     {"1920 × 1080 at scale 2", 540, 178, 328, 183, 328},
        {"400 high", 400, 117, 232.8, 183, 232.8}, {"below one row", 100, 52.8, 52.8, 52.8, 52.8},
    };
    for (const Case& c : cases) {
        const L::TimelineLimits limits = L::timelineLimits(c.mainHeight);
        EXPECT_NEAR(limits.min, c.min, 1e-9) << c.what;
        EXPECT_NEAR(limits.max, c.max, 1e-9) << c.what;
        EXPECT_NEAR(L::fittedTimelineHeight(L::openingTimelineHeight(183), c.mainHeight), c.opened, 1e-9)
            << c.what;
        EXPECT_NEAR(L::fittedTimelineHeight(480, c.mainHeight), c.dragged, 1e-9) << c.what;
        const double preview = c.mainHeight - 12 - limits.max;
        EXPECT_GE(preview + 1e-9, std::min(200.0, 0.4 * (c.mainHeight - 12))) << c.what;
    }
}

// The editor opens with the timeline as high as its rows need within the divider's limits, so
// the preview takes the rest; a side panel opening or closing leaves the divider where it is.
TEST_F(EditorContentViewTest, TheEditorLaysOutPreviewDividerTimelinePanelAndStrip) {
    project::ProjectPtr shown = addProject(QStringLiteral("Layout"));
    editor::EditorContentView page(environment(), shown);
    page.resize(1400, 1000);
    page.show();
    settle();
    editor::EditorView* view = page.editorView();
    ASSERT_TRUE(view && view->isLoaded());
    EXPECT_EQ(view->toolbar()->geometry(), QRect(1400 - 48, 0, 48, 1000));
    EXPECT_EQ(view->timeline()->height(), 350) << "the rows need less than the divider's lower limit";
    EXPECT_EQ(view->preview()->height(), 1000 - 350 - 12 - 32);
    EXPECT_EQ(view->divider()->height(), 12);
    EXPECT_EQ(view->divider()->y() + 12, view->timeline()->y());
    EXPECT_EQ(view->mainArea()->width(), 1400 - 48);
    keepShot(page, QStringLiteral("editor-page"));

    for (const double chosen : {350.0, 480.0, 600.0}) {
        view->setTimelineHeight(chosen);
        for (const ActivePanel panel : {ActivePanel::layout, ActivePanel::exportPanel, ActivePanel::none}) {
            if (panel == ActivePanel::none)
                view->viewModel().closePanel();
            else
                view->viewModel().openPanel(panel);
            view->finishAnimations();
            EXPECT_EQ(view->timeline()->height(), int(chosen)) << chosen << " " << int(panel);
        }
    }
    view->viewModel().openPanel(ActivePanel::layout);
    view->finishAnimations();
    ASSERT_NE(view->sidePanel(), nullptr);
    EXPECT_EQ(view->sidePanel()->geometry(), QRect(1400 - 48 - 280, 0, 280, 1000));
    EXPECT_EQ(view->mainArea()->width(), 1400 - 48 - 280);
    EXPECT_EQ(view->toolbar()->x(), 1400 - 48) << "the strip does not move";

    view->viewModel().openPanel(ActivePanel::exportPanel);
    view->finishAnimations();
    EXPECT_EQ(view->sidePanel()->width(), 320);

    view->viewModel().closePanel();
    view->finishAnimations();
    EXPECT_EQ(view->sidePanel(), nullptr);
}

// In a window as low as a 1920 × 1080 screen at scale 2 leaves, the preview takes what the
// timeline's rows leave, the divider's limits follow, and the timeline's toolbar folds beside
// the export panel, the widest.
TEST_F(EditorContentViewTest, ASmallWindowKeepsThePreviewAndTheDividerMovesWithinItsLimits) {
    editor::EditorContentView page(environment(), addProject(QStringLiteral("Small")));
    page.resize(912 + 48, 540);
    page.show();
    settle();
    editor::EditorView* view = page.editorView();
    ASSERT_TRUE(view && view->isLoaded());
    auto* timelineView = static_cast<timeline::EditorTimelineView*>(view->timeline());
    const int rows = int(std::lround(timelineView->heightForRows()));
    EXPECT_EQ(rows, 44 + 1 + 28 + 2 * 44 + 22) << "a video and its sound";
    EXPECT_EQ(view->timeline()->height(), rows);
    EXPECT_EQ(view->preview()->height(), 540 - rows - 12 - 32);
    EXPECT_EQ(view->divider()->minHeight(), 178);
    EXPECT_EQ(view->divider()->maxHeight(), 328);
    keepShot(page, QStringLiteral("editor-page-small"));
    view->viewModel().openPanel(ActivePanel::exportPanel);
    view->finishAnimations();
    EXPECT_EQ(view->timeline()->height(), rows);
    auto* toolbar = timelineView->toolbar();
    EXPECT_GT(toolbar->foldedGroupCount(), 0);
    // Nothing the toolbar shows lies over anything else it shows.
    std::vector<QRect> shown;
    for (QWidget* w : toolbar->findChildren<QWidget*>())
        if (w->isVisibleTo(toolbar) && !w->accessibleName().isEmpty())
            shown.push_back(QRect(w->mapTo(toolbar, QPoint(0, 0)), w->size()));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(toolbar->rect().contains(shown[i]));
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].intersects(shown[j])) << i << " " << j;
    }
    keepShot(page, QStringLiteral("editor-page-small-panel"));
    view->viewModel().closePanel();
    view->finishAnimations();
    EXPECT_EQ(toolbar->foldedGroupCount(), 0);
}

TEST_F(EditorContentViewTest, PanelShadowDarkensTowardThePanelEdgeAndTakesNoClicks) {
    editor::EditorPanelShadow shadow;
    shadow.setGeometry(editor::EditorPanelShadow::shadowGeometry(100, 50));
    EXPECT_EQ(shadow.geometry(), QRect(100 - 16 - 12, 0, 32 + 24, 50));
    EXPECT_TRUE(shadow.testAttribute(Qt::WA_TransparentForMouseEvents));
    for (double dpr : {1.0, 2.0}) {
        const QImage image = ui::kit::test::render(shadow, Qt::white, dpr);
        const auto darkness = [&](double x) {
            return 255 - ui::kit::test::pixelAt(image, QPointF(x, 25)).red();
        };
        // Darkest near the strip's leading edge, fading out toward its trailing side.
        EXPECT_GT(darkness(14), darkness(40)) << dpr;
        EXPECT_GT(darkness(40), darkness(54)) << dpr;
        EXPECT_LE(darkness(14), 64) << dpr;
        EXPECT_GT(darkness(14), 10) << dpr;
    }
}

} // namespace
} // namespace zavoro::ui::test
