// The Library page's chips and cards scroll as one under the header, which stays; the grid
// keeps its paging by fifty and its keyboard moves.

#include "ui/workspace/LibraryContentView.h"
#include "ui/workspace/LibraryScrollArea.h"
#include "ui/workspace/ProjectListModel.h"
#include "ui/workspace/VideoListView.h"

#include "WorkspaceFixture.h"
#include "project/ProjectRepository.h"
#include "services/ToastManager.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace zavoro;
using namespace zavoro::ui::workspace::test;

namespace {

// Covers the arithmetic behind the page's single scroll bar with plain numbers and no widget.
// Three tables pin the split of a bar value, the bar's range, and the bar value that matches a
// grid which has moved by itself.
TEST(LibraryScrollRules, TheFirstPixelsMoveTheChipsAwayAndTheRestScrollTheGrid) {
    struct Split {
        int value, collapsible, collapse, grid;
    };
    // The collapsible part is used up first and the grid gets the remainder: 900 with 105
    // collapsible gives 105 and 900 - 105 = 795. A negative value counts as 0 for both, and with
    // nothing to collapse all 30 go to the grid.
    for (const Split& c :
         {Split{0, 105, 0, 0}, Split{40, 105, 40, 0}, Split{105, 105, 105, 0}, Split{106, 105, 105, 1},
          Split{900, 105, 105, 795}, Split{-5, 105, 0, 0}, Split{30, 0, 0, 30}}) {
        const zavoro::ui::workspace::LibraryScrollSplit s =
            zavoro::ui::workspace::splitLibraryScroll(c.value, c.collapsible);
        EXPECT_EQ(s.collapse, c.collapse) << c.value;
        EXPECT_EQ(s.grid, c.grid) << c.value;
    }
    struct Range {
        int collapsible, content, viewport, range;
    };
    // The range is collapsible + content - viewport, not below 0. Content of 550 fits a 600
    // viewport by itself, yet with the 105 above it the page is 55 too tall and must scroll by
    // that much; at 300 the sum is negative and gives 0.
    for (const Range& c : {Range{105, 6900, 600, 105 + 6300}, Range{105, 600, 600, 105},
                           Range{105, 550, 600, 55}, Range{105, 300, 600, 0}, Range{105, 0, 600, 0}})
        EXPECT_EQ(zavoro::ui::workspace::libraryScrollRange(c.collapsible, c.content, c.viewport), c.range)
            << c.content;
    struct Follow {
        int current, grid, collapsible, value;
    };
    // A grid offset above 0 means the chips are fully out, so the current value is ignored: 50
    // gives 105 + 50 = 155. With the grid at 0 the bar keeps its place up to the collapsible
    // height, so 60 stays 60 and 300 drops to 105.
    for (const Follow& c : {Follow{0, 50, 105, 155}, Follow{300, 0, 105, 105}, Follow{60, 0, 105, 60},
                            Follow{500, 200, 105, 305}})
        EXPECT_EQ(zavoro::ui::workspace::libraryScrollValueForGrid(c.current, c.grid, c.collapsible), c.value)
            << c.current << " " << c.grid;
}

struct LibraryScroll : ::testing::Test, ThemeFixture {
    zavoro::project::ProjectRepository store;
    zavoro::services::ToastManager toasts;

    void fill(int count) {
        for (int i = 0; i < count; ++i) {
            auto p = project::Project::make(QStringLiteral("Take %1").arg(i), 1, QStringLiteral("Display"),
                                            1920, 1080, 60, false, QStringLiteral("auto"));
            // Each take is a minute older than the one before, which gives the projects distinct,
            // descending dates; the last of 120 lies 119 minutes back.
            p->setCreatedAt(QDateTime::currentDateTimeUtc().addSecs(-60 * i));
            store.addProject(p);
        }
    }
    // The fixed size keeps the number of cards in view, and so the scroll ranges, the same from
    // test to test. The wait is an EXPECT because gtest's ASSERT macros return without a value and
    // cannot stand in a function that returns one.
    std::unique_ptr<zavoro::ui::workspace::LibraryContentView> page() {
        auto view = std::make_unique<zavoro::ui::workspace::LibraryContentView>(
            zavoro::ui::workspace::LibraryContentView::Services{store, theme, toasts, nullptr}, QString(),
            [](const zavoro::project::ProjectPtr&) {});
        view->resize(1100, 760);
        EXPECT_TRUE(zavoro::ui::workspace::test::showPastFirstReload(*view, store));
        return view;
    }
    // mapTo needs the second widget to be an ancestor of the first. The result turns negative once
    // the widget has moved above the ancestor's top edge.
    static int top(QWidget* w, QWidget* in) { return w->mapTo(in, QPoint()).y(); }
};

TEST_F(LibraryScroll, TheChipsAndTheListHeaderScrollAwayWithTheCardsUnderAHeaderThatStays) {
    fill(120);
    auto view = page();
    zavoro::ui::workspace::LibraryScrollArea* scroll = view->scrollArea();
    QWidget* chips = view->findChild<QWidget*>(QStringLiteral("chipRow"));
    QListView* grid = view->list()->grid();
    QScrollBar* bar = scroll->scrollBar();
    ASSERT_TRUE(chips && bar->isVisible());
    const int collapsible = scroll->collapsibleHeight();
    EXPECT_EQ(collapsible, chips->height() + zavoro::ui::workspace::VideoListView::kHeaderHeight);
    // The bar's end has to coincide with the grid's own end; a shorter range would leave the last
    // cards out of reach, a longer one would scroll past them.
    EXPECT_EQ(bar->maximum(), collapsible + grid->verticalScrollBar()->maximum());
    // Positions at rest, taken before the first move, since the later checks are differences from
    // them.
    const int chipsAt = top(chips, view.get()), cardsAt = top(grid->viewport(), view.get());
    const int searchAt = top(view->searchField(), view.get());

    // 60 is less than the collapsible height, so widgets move as a block while the grid's own
    // offset stays 0.
    bar->setValue(60);
    EXPECT_EQ(top(chips, view.get()), chipsAt - 60);
    EXPECT_EQ(top(grid->viewport(), view.get()), cardsAt - 60);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
    EXPECT_EQ(top(view->searchField(), view.get()), searchAt) << "the header stays";
    for (bool dark : {false, true}) {
        setDark(dark);
        saveShot(render(*view, Qt::transparent, dark ? 2.0 : 1.0),
                 dark ? QStringLiteral("library-scrolled-dark@2x")
                      : QStringLiteral("library-scrolled-light"));
    }

    // Past the collapsible height the remaining 300 become the grid's own offset, and its viewport
    // stays pinned to the top of the scroll area.
    bar->setValue(collapsible + 300);
    EXPECT_LE(top(chips, scroll) + chips->height(), 0) << "out of sight above the cards";
    EXPECT_EQ(top(grid->viewport(), scroll), 0);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 300);
    EXPECT_EQ(top(view->searchField(), view.get()), searchAt);

    // Back to the top brings the chips back.
    bar->setValue(0);
    EXPECT_EQ(top(chips, view.get()), chipsAt);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
}

TEST_F(LibraryScroll, AWheelTurnOverTheCardsMovesTheChipsOutFirst) {
    fill(60);
    auto view = page();
    zavoro::ui::workspace::LibraryScrollArea* scroll = view->scrollArea();
    QWidget* chips = view->findChild<QWidget*>(QStringLiteral("chipRow"));
    QListView* grid = view->list()->grid();
    const int chipsAt = top(chips, view.get());
    const QPoint at = grid->viewport()->rect().center();
    // One notch down: an angle delta of -120 and no pixel delta, as a plain mouse wheel reports
    // it.
    QWheelEvent down(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &down);
    // The distance of one notch depends on the application's settings, so the expected positions
    // are derived from what the bar really moved. With 105 collapsible, a move of 140 would put
    // the chips 105 up and the grid at 35.
    const int moved = scroll->scrollBar()->value();
    ASSERT_GT(moved, 0);
    EXPECT_EQ(top(chips, view.get()), chipsAt - std::min(moved, scroll->collapsibleHeight()));
    EXPECT_EQ(grid->verticalScrollBar()->value(), std::max(0, moved - scroll->collapsibleHeight()));
    // And over the chips too.
    for (int i = 0; i < 10; ++i) {
        // The event goes straight to the chip row, so it is delivered even after earlier turns
        // have pushed the row out of sight.
        QWheelEvent more(QPointF(20, 10), chips->mapToGlobal(QPointF(20, 10)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chips, &more);
    }
    EXPECT_GT(grid->verticalScrollBar()->value(), 0) << "past the chips the grid scrolls";
}

TEST_F(LibraryScroll, ScrollingToTheEndLoadsFiftyMoreAtATime) {
    fill(120);
    auto view = page();
    zavoro::ui::workspace::ProjectListModel& model = view->list()->model();
    QScrollBar* bar = view->scrollArea()->scrollBar();
    ASSERT_EQ(model.shownProjectCount(), 50);
    // Gives an unwanted load the time to happen; without the wait the second check would only
    // repeat the first.
    zavoro::test::letEventsRunFor(50);
    EXPECT_EQ(model.shownProjectCount(), 50) << "nothing more while the loading row is out of sight";
    bar->setValue(bar->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.shownProjectCount() == 100; }, 3000));
    // The bar must have grown before the next jump. While its maximum still equals its value,
    // setting the maximum changes nothing, and Qt emits no valueChanged that could ask for the
    // next page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > bar->value(); }, 3000)) << "the page grew";
    bar->setValue(bar->maximum());
    // The last page is a partial one: 50 + 50 + 20.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.shownProjectCount() == 120; }, 3000));
    EXPECT_FALSE(model.hasLoadingRow());
    EXPECT_EQ(view->list()->countText(), QStringLiteral("120"));

    // A new filter returns to the first page and to the top.
    view->selectFilter(zavoro::ui::workspace::CaptureFilter::week);
    EXPECT_EQ(model.shownProjectCount(), 50);
}

TEST_F(LibraryScroll, KeysMoveThroughTheCardsAndBringTheCurrentOneIntoView) {
    fill(40);
    auto view = page();
    zavoro::ui::workspace::LibraryScrollArea* scroll = view->scrollArea();
    QListView* grid = view->list()->grid();
    QScrollBar* bar = scroll->scrollBar();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    zavoro::test::letEventsRunFor(10);
    ASSERT_EQ(bar->value(), 0) << "the first card is in view: nothing scrolls";
    // visualRect answers in viewport coordinates, so the rectangle is moved into those of the
    // scroll area. QRect::bottom() is top + height - 1, hence the strict comparison: in a height
    // of 600, a card at 400 that is 200 tall ends at 599 and counts as in view.
    auto cardInView = [&] {
        const QRect r =
            grid->visualRect(grid->currentIndex()).translated(grid->viewport()->mapTo(scroll, QPoint()));
        return r.top() >= 0 && r.bottom() < scroll->height();
    };
    // Down, row by row: a card below the page's edge is brought up, the chips going first.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_TRUE(zavoro::test::waitUntil(cardInView)) << i;
    }
    EXPECT_GT(bar->value(), 0);
    EXPECT_GT(grid->currentIndex().row(), 0);

    // Forty projects fit in the first page of fifty, so End reaches the last card without loading
    // more.
    QTest::keyClick(grid, Qt::Key_End);
    ASSERT_TRUE(zavoro::test::waitUntil(
        [&] { return grid->currentIndex().row() == grid->model()->rowCount() - 1 && cardInView(); }));
    EXPECT_EQ(grid->currentIndex().row(), grid->model()->rowCount() - 1);
    EXPECT_TRUE(cardInView());
    EXPECT_GT(bar->value(), scroll->collapsibleHeight()) << "the chips are gone";

    QTest::keyClick(grid, Qt::Key_Home);
    // Waits for the grid's offset and not for the bar to be 0: by the follow rule above, a grid
    // back at 0 may leave the bar at the collapsible height, with the first card in view and the
    // chips still out.
    ASSERT_TRUE(zavoro::test::waitUntil([&] {
        return grid->currentIndex().row() == 0 && cardInView() && grid->verticalScrollBar()->value() == 0;
    }));
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_TRUE(cardInView());
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
}

// The store is left unfilled, so the page shows its empty state, and a range of 0 has to hide the
// bar as well.
TEST_F(LibraryScroll, AnEmptyLibraryHasNothingToScroll) {
    auto view = page();
    EXPECT_TRUE(view->list()->showsEmptyState());
    EXPECT_EQ(view->scrollArea()->scrollBar()->maximum(), 0);
    EXPECT_FALSE(view->scrollArea()->scrollBar()->isVisible());
}

} // namespace
