/*
 * Makes the filter chips and the project grid scroll as one page under a single bar. apply()
 * spends the bar's value first on moving the chips and the list's top strip out, then on the
 * grid's own hidden bar. Movement that starts in the grid comes back through gridScrolled() and is
 * turned into a value of the page's bar. Wheel turns are handed to that bar too, and updateRange()
 * recomputes its range after a resize or a change in the grid.
 */
#include "ui/workspace/LibraryScrollArea.h"

#include "ui/workspace/VideoListView.h"

#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace zavoro::ui::workspace {

namespace {

constexpr int kBarWidth = 8;
constexpr int kBarInset = 20; // where the grid's own bar stood, inside its side margin

} // namespace

// With collapsible 100, a value of 60 gives {60, 0} and 150 gives {100, 50}: the grid stays at its
// top until the collapsible part is gone.
LibraryScrollSplit splitLibraryScroll(int value, int collapsible) {
    const int v = std::max(0, value), c = std::max(0, collapsible);
    return {std::min(v, c), std::max(0, v - c)};
}

// With collapsible 100 and a viewport of 600, content of 900 gives 400, 550 gives 50 (the chips
// move out only partly) and 450 gives 0.
int libraryScrollRange(int collapsible, int gridContent, int gridViewport) {
    return std::max(0, std::max(0, collapsible) + gridContent - gridViewport);
}

// The reverse of the split. A grid at 0 fits any value from 0 to collapsible, so the current one
// is kept and only capped: with collapsible 100, 40 stays 40 and 150 becomes 100.
int libraryScrollValueForGrid(int current, int gridValue, int collapsible) {
    if (gridValue > 0) return std::max(0, collapsible) + gridValue;
    return std::min(std::max(0, current), std::max(0, collapsible));
}

LibraryScrollArea::LibraryScrollArea(QWidget* chips, VideoListView* list, kit::ThemeManager& theme,
                                     QWidget* parent)
    : QWidget(parent), chips_(chips), list_(list), theme_(theme) {
    setObjectName(QStringLiteral("libraryScroll"));
    chips_->setParent(this);
    list_->setParent(this);
    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->setObjectName(QStringLiteral("libraryScrollBar"));
    bar_->setAccessibleName(QStringLiteral("Scroll the library"));
    bar_->raise();

    QListView* grid = list_->grid();
    // Only hidden: the grid's bar still holds the range and value that apply() drives.
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->viewport()->installEventFilter(this);
    connect(bar_, &QScrollBar::valueChanged, this, &LibraryScrollArea::apply);
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &LibraryScrollArea::gridScrolled);
    connect(grid->verticalScrollBar(), &QScrollBar::rangeChanged, this, &LibraryScrollArea::updateRange);
    connect(list_, &VideoListView::gridGeometryChanged, this, &LibraryScrollArea::updateRange);
    // After the grid's own response to a key (it has scrolled the card into its viewport).
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &LibraryScrollArea::revealCurrentCard, Qt::QueuedConnection);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, &LibraryScrollArea::restyle);
    restyle();
}

int LibraryScrollArea::collapsibleHeight() const {
    return chips_->height() + VideoListView::kHeaderHeight;
}

void LibraryScrollArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    chips_->resize(width(), chips_->height());
    // The list is as tall as the page below the chips once they are gone, so scrolling never
    // lays the grid out anew.
    list_->resize(width(), VideoListView::kHeaderHeight + height());
    bar_->setGeometry(width() - kBarInset - kBarWidth, 0, kBarWidth, height());
    updateRange();
}

void LibraryScrollArea::updateRange() {
    QListView* grid = list_->grid();
    // The empty state fits the page; the grid's viewport is laid out only while it shows.
    const int range =
        list_->showsEmptyState()
            ? 0
            : libraryScrollRange(collapsibleHeight(), list_->gridContentHeight(), grid->viewport()->height());
    bar_->setSingleStep(std::max(1, grid->verticalScrollBar()->singleStep()));
    bar_->setPageStep(std::max(1, height()));
    bar_->setRange(0, range);
    bar_->setVisible(range > 0);
    // setRange() signals a value only if it changes; the collapsible height may differ under an
    // unchanged value, so the parts are placed anyway.
    apply(bar_->value());
}

void LibraryScrollArea::apply(int value) {
    const LibraryScrollSplit split = splitLibraryScroll(value, collapsibleHeight());
    chips_->move(0, -split.collapse);
    list_->move(0, chips_->height() - split.collapse);
    // setValue() calls gridScrolled() at once; without the flag, a value the grid clamps to its
    // own range would be written back to the page's bar.
    applying_ = true;
    list_->grid()->verticalScrollBar()->setValue(split.grid);
    applying_ = false;
}

void LibraryScrollArea::gridScrolled(int gridValue) {
    if (applying_) return;
    bar_->setValue(libraryScrollValueForGrid(bar_->value(), gridValue, collapsibleHeight()));
}

void LibraryScrollArea::revealCurrentCard() {
    QListView* grid = list_->grid();
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid()) return;
    // While the chips still show, the grid's lower part lies below the page's edge.
    const QRect card = grid->visualRect(current).translated(grid->viewport()->mapTo(this, QPoint()));
    // QRect's bottom is the last row inside, so it may be at most height() - 1: in a page 600
    // high, a bottom of 650 moves the bar by 51 and the card ends on row 599.
    if (card.bottom() >= height()) bar_->setValue(bar_->value() + card.bottom() - height() + 1);
}

void LibraryScrollArea::wheelEvent(QWheelEvent* event) {
    QCoreApplication::sendEvent(bar_, event);
}

bool LibraryScrollArea::eventFilter(QObject* watched, QEvent* event) {
    // The grid's wheel turns go to the page's bar, so the chips move out before the grid scrolls.
    if (watched == list_->grid()->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Mostly sideways turns stay with the grid. Returning true keeps the viewport from
        // scrolling a second time for the same turn.
        if (std::abs(wheel->angleDelta().y()) >= std::abs(wheel->angleDelta().x())) {
            QCoreApplication::sendEvent(bar_, wheel);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LibraryScrollArea::restyle() {
    const kit::ThemeColors& c = theme_.colors();
    // The width here repeats kBarWidth, so change both together. HexArgb keeps the half opacity,
    // which the default colour name would drop.
    bar_->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 32px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(ui::kit::withOpacity(c.textTertiary, 0.5).name(QColor::HexArgb)));
}

} // namespace zavoro::ui::workspace
