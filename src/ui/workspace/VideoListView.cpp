/*
 * Shows projects as a wrapping grid of cards under a painted header, or an empty-state picture
 * once the first load is in and nothing matches. The model supplies the filtered rows, the
 * delegate reports taps and menu requests, and the view turns those into open, rename, favourite
 * and delete actions. Mouse events caught on the grid's viewport set the delegate's hovered row,
 * and a ticker then repaints the moving cards frame by frame. Thumbnails load on first request,
 * are cached by project id and trigger a repaint of their card on arrival.
 */
#include "ui/workspace/VideoListView.h"

#include "core/Futures.h"
#include "ui/workspace/LibraryRules.h"
#include "ui/workspace/ProjectCard.h"
#include "ui/workspace/ProjectListModel.h"

#include "media/ThumbnailService.h"
#include "project/ProjectRepository.h"
#include "services/ToastManager.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Shadow.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QFontMetricsF>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zavoro::ui::workspace {

namespace {

constexpr int kHeaderTop = 8, kTitleRowHeight = 24, kSide = 28;
// The header is painted, not built from widgets, so the layout has to reserve exactly this band: 8
// + 24 + 16 = 48. The assertion stops the build when one of the numbers changes alone.
static_assert(VideoListView::kHeaderHeight == kHeaderTop + kTitleRowHeight + 16);

// The grid, telling when it has laid its rows out and how tall they are together.
class ProjectGrid : public QListView {
public:
    using QListView::QListView;
    std::function<void()> onGeometries;
    int contentHeight() const { return contentsSize().height(); }

protected:
    void updateGeometries() override {
        QListView::updateGeometries();
        // Runs after the base class has finished, so a listener that asks for contentHeight gets
        // the new layout. The check covers layouts that happen before the owner has set the
        // callback.
        if (onGeometries) onGeometries();
    }
};

QFont titleFont() {
    return ui::kit::systemFont(13, QFont::DemiBold);
}
QFont countFont() {
    return ui::kit::systemFont(12, QFont::Bold);
}

// The picture that stands for no matching project.
class EmptyStateView : public QWidget {
public:
    EmptyStateView(kit::ThemeManager& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}
    void setState(LibraryEmptyState state) {
        state_ = std::move(state);
        setAccessibleName(state_.title);
        update();
    }
    const LibraryEmptyState& state() const { return state_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const kit::ThemeColors& c = theme_.colors();
        const double cx = width() / 2.0;
        double y = 100;
        // The badge: a blurred accent halo under a disc with the symbol.
        const QImage halo =
            ui::kit::roundedRectShadow(QSizeF(100, 100), 50, 20, ui::kit::withOpacity(c.accentPrimary, 0.1),
                                       ui::kit::paintingPixelRatio(p));
        // The image is placed 20 further left and up than the 100-wide shape, which makes room for
        // the blur of 20 around it. The 80-wide disc then sits 10 inside the shape on each side.
        p.drawImage(QPointF(cx - 50 - 20, y - 20), halo);
        const QRectF disc(cx - 40, y + 10, 80, 80);
        p.setPen(Qt::NoPen);
        p.setBrush(c.backgroundSecondary);
        p.drawEllipse(disc);
        // The symbol gets an image of its own because SourceIn recolours whatever is already
        // opaque on its target; used directly on the widget it would also take in the disc and the
        // halo. White is only a stencil: the gradient replaces it and keeps its alpha. The image
        // is sized in device pixels, so 40 units at a ratio of 2 make 80 pixels.
        QImage glyph(QSize(40, 40) * ui::kit::paintingPixelRatio(p), QImage::Format_ARGB32_Premultiplied);
        glyph.setDevicePixelRatio(ui::kit::paintingPixelRatio(p));
        glyph.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the finished image is drawn below.
            QPainter gp(&glyph);
            ui::kit::icons::draw(gp, QRectF(0, 0, 40, 40), state_.icon, 38, Qt::white);
            gp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QLinearGradient g(0, 0, 0, 40);
            g.setColorAt(0, c.textTertiary);
            g.setColorAt(1, ui::kit::withOpacity(c.textTertiary, 0.5));
            gp.fillRect(QRectF(0, 0, 40, 40), g);
        }
        p.drawImage(QPointF(disc.center().x() - 20, disc.center().y() - 20), glyph);
        y += 100 + 20;
        const QFont tf = ui::kit::systemFont(17, QFont::DemiBold);
        const QFont sf = ui::kit::systemFont(14);
        const double th = QFontMetricsF(tf).height();
        p.setFont(tf);
        p.setPen(c.textSecondary);
        p.drawText(QRectF(0, y, width(), th), Qt::AlignHCenter | Qt::AlignVCenter, state_.title);
        y += th + 8;
        p.setFont(sf);
        p.setPen(c.textTertiary);
        // The subtitle wraps within 24 of each side and may use all the height left under the
        // title.
        p.drawText(QRectF(24, y, width() - 48, height() - y),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, state_.subtitle);
    }

private:
    kit::ThemeManager& theme_;
    LibraryEmptyState state_;
};

} // namespace

VideoListView::VideoListView(project::ProjectRepository& repository, kit::ThemeManager& theme,
                             services::ToastManager& toasts, media::ThumbnailService* thumbnails,
                             QWidget* parent)
    : QWidget(parent), repository_(repository), theme_(theme), toasts_(toasts), thumbnails_(thumbnails) {
    model_ = new ProjectListModel(repository_, this);
    // The delegate fetches pictures through this callback, so the cache and the pending loads stay
    // in the view.
    delegate_ = new ProjectCardDelegate(
        theme_, [this](const project::ProjectPtr& p) { return thumbnailFor(p); }, this);
    hoverTicker_ = new ui::kit::MotionTicker([this] { return hoverFrame(); }, this);

    auto* grid = new ProjectGrid(this);
    grid->onGeometries = [this] { emit gridGeometryChanged(); };
    grid_ = grid;
    grid_->setObjectName(QStringLiteral("projectGrid"));
    grid_->setViewMode(QListView::IconMode);
    grid_->setFlow(QListView::LeftToRight);
    grid_->setWrapping(true);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setMovement(QListView::Static);
    grid_->setUniformItemSizes(true);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setMouseTracking(true);
    grid_->setAutoFillBackground(false);
    grid_->viewport()->setAutoFillBackground(false);
    grid_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    grid_->verticalScrollBar()->setObjectName(QStringLiteral("thinScrollBar"));
    grid_->setModel(model_);
    grid_->setItemDelegate(delegate_);
    // A scroll area's mouse and resize events arrive at its viewport, so hover tracking and the
    // cell layout depend on this filter.
    grid_->viewport()->installEventFilter(this);
    grid_->installEventFilter(this);
    grid_->setAccessibleName(QStringLiteral("Your Recordings"));

    emptyState_ = new EmptyStateView(theme_, this);
    emptyState_->setObjectName(QStringLiteral("emptyState"));
    emptyState_->setMinimumHeight(100 + 100 + 20 + 60 + 100);

    auto* outer = new QVBoxLayout(this);
    // The top margin leaves the band free in which paintEvent draws the title, the count and the
    // loading text.
    outer->setContentsMargins(0, kHeaderHeight, 0, 8);
    outer->setSpacing(0);
    auto* holder = new QWidget(this);
    stack_ = new QStackedLayout(holder);
    auto* gridHolder = new QWidget(holder);
    auto* gridLayout = new QVBoxLayout(gridHolder);
    // Cards sit centred in their grid cells, half the spacing in from each side.
    gridLayout->setContentsMargins(kSide - int(kProjectGridSpacing) / 2, 0,
                                   kSide - int(kProjectGridSpacing) / 2, 0);
    gridLayout->addWidget(grid_);
    // The order counts: countsChanged selects page 0 for the grid and page 1 for the empty state.
    stack_->addWidget(gridHolder);
    stack_->addWidget(emptyState_);
    outer->addWidget(holder, 1);

    connect(delegate_, &ProjectCardDelegate::tapped, this, &VideoListView::openProject);
    connect(delegate_, &ProjectCardDelegate::editRequested, this, &VideoListView::openProject);
    connect(delegate_, &ProjectCardDelegate::menuRequested, this, &VideoListView::showMenu);
    connect(model_, &ProjectListModel::countsChanged, this, &VideoListView::countsChanged);
    // After a reset the old row number may stand for another project, so the hover is dropped; the
    // next mouse move finds the card again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { setHoveredRow(-1); });
    // The handle's colour is written into the style sheet as text, so a theme change has to build
    // the sheet again. The painted parts read the palette at each paint and need only an update.
    auto restyleScrollBar = [this] {
        const kit::ThemeColors& c = theme_.colors();
        grid_->verticalScrollBar()->setStyleSheet(
            QStringLiteral(
                "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 32px; }"
                "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
                .arg(ui::kit::withOpacity(c.textTertiary, 0.5).name(QColor::HexArgb)));
    };
    restyleScrollBar();
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this, restyleScrollBar] {
        restyleScrollBar();
        update();
        emptyState_->update();
        grid_->viewport()->update();
    });
    connect(&repository_, &project::ProjectRepository::loaded, this, &VideoListView::tellLoadFailures);
    countsChanged();
    // The store may have finished loading before this view existed, and its signal for that load
    // would then have been missed.
    if (repository_.hasLoaded()) tellLoadFailures();
}

VideoListView::~VideoListView() = default;

void VideoListView::setSearchText(const QString& text) {
    model_->setSearchText(text);
}

void VideoListView::setFilter(CaptureFilter filter) {
    model_->setFilter(filter);
}

bool VideoListView::showsEmptyState() const {
    return stack_->currentWidget() == emptyState_;
}

QString VideoListView::countText() const {
    return QString::number(model_->filteredProjects().size());
}

void VideoListView::countsChanged() {
    // Until the store's first load is in, no empty state claims there is nothing.
    const bool empty = model_->filteredProjects().isEmpty() && repository_.hasLoaded();
    static_cast<EmptyStateView*>(emptyState_)
        ->setState(libraryEmptyState(model_->searchText(), model_->filter()));
    // Read before the page is switched; afterwards it would give the new state and the change
    // would go unnoticed.
    const bool wasEmpty = showsEmptyState();
    stack_->setCurrentIndex(empty ? 1 : 0);
    grid_->setAccessibleDescription(showsLoadingSign() ? loadingText() : QString());
    // Only the header strip is repainted, 8 + 24 + 2 = 34 high, as the count and the loading text
    // are all that changes there.
    update(QRect(0, 0, width(), kHeaderTop + kTitleRowHeight + 2));
    if (empty != wasEmpty) emit gridGeometryChanged();
}

int VideoListView::gridContentHeight() const {
    return static_cast<const ProjectGrid*>(grid_)->contentHeight();
}

void VideoListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The store reloads from disk shortly after the grid comes into view.
    repository_.scheduleRefresh();
    layOutGrid();
}

void VideoListView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::ThemeColors& c = theme_.colors();
    const QString title = QStringLiteral("Your Recordings");
    const QFont tf = titleFont();
    const double tw = QFontMetricsF(tf).horizontalAdvance(title);
    const QRectF row(kSide, kHeaderTop, width() - 2 * kSide, kTitleRowHeight);
    p.setFont(tf);
    p.setPen(c.textSecondary);
    p.drawText(QRectF(row.left(), row.top(), tw + 1, row.height()), Qt::AlignVCenter | Qt::AlignLeft, title);
    const bool loading = showsLoadingSign();
    // The loading text starts 10 past this point. Without a count that is 2 + 10 = 12 after the
    // title, the same gap the count's capsule has.
    double after = row.left() + tw + 2; // where the loading sign goes
    // While the first load runs, the count shows once there is something to count.
    if (const QString count = countText(); !loading || count != QLatin1String("0")) {
        const QFont cf = countFont();
        const QFontMetricsF cm(cf);
        // The capsule is centred on the title row and grows with its text, 10 on each side and 4
        // above and below. A text 8 wide and 15 high gives a capsule of 28 by 23.
        const QRectF capsule(row.left() + tw + 12, row.center().y() - (cm.height() + 8) / 2,
                             cm.horizontalAdvance(count) + 20, cm.height() + 8);
        p.fillPath(ui::kit::continuousRoundedRect(capsule, capsule.height() / 2),
                   ui::kit::withOpacity(c.accentPrimary, 0.12));
        p.setFont(cf);
        p.setPen(c.accentPrimary);
        p.drawText(capsule, Qt::AlignCenter, count);
        after = capsule.right();
    }
    if (loading) {
        p.setFont(ui::kit::systemFont(12));
        p.setPen(c.textTertiary);
        p.drawText(QRectF(after + 10, row.top(), row.right() - after - 10, row.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, loadingText());
    }
}

bool VideoListView::showsLoadingSign() const {
    // Once a first load is in, later reloads show no sign, since the cards already there stay
    // usable as the content.
    return repository_.isLoading() && !repository_.hasLoaded();
}

QString VideoListView::loadingText() {
    return QStringLiteral("Loading your recordings…");
}

void VideoListView::tellLoadFailures() {
    QStringList names;
    QString why;
    for (const auto& failure : repository_.loadFailures()) {
        // The reason is part of the key: a folder that fails again in the same way stays quiet,
        // while one that fails for a new reason is told again. The line feed keeps the two parts
        // apart.
        const QString key = failure.folder + QLatin1Char('\n') + failure.why;
        if (toldFailures_.contains(key)) continue;
        toldFailures_.insert(key);
        names << QStringLiteral("“%1”").arg(failure.name);
        why = failure.why;
    }
    if (names.isEmpty()) return;
    // A single failure is told with its reason, and then `why` belongs to that one project. With
    // several, `why` holds just the last reason, so the message lists names only. The two-argument
    // arg() fills both places in one pass, so a project name containing “%2” is not taken for a
    // placeholder.
    const QString message =
        names.size() == 1
            ? QStringLiteral("%1 cannot be opened: its project.json could not be read (%2). Its "
                             "folder was left as it is.")
                  .arg(names.front(), why)
            : QStringLiteral("%1 projects cannot be opened, as their project.json could not be "
                             "read: %2. Their folders were left as they are.")
                  .arg(names.size())
                  .arg(names.join(QStringLiteral(", ")));
    toasts_.show(message, services::ToastManager::ToastStyle::error, 8.0);
}

bool VideoListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = grid_->indexAt(mouse->position().toPoint());
            // Gaps, empty space and loading rows all count as no card and clear the hover.
            const bool card = index.isValid() && !index.data(ProjectListModel::IsLoadingRowRole).toBool() &&
                              grid_->visualRect(index).contains(mouse->position().toPoint());
            setHoveredRow(card ? index.row() : -1);
            break;
        }
        case QEvent::Leave:
            // No further move arrives once the pointer is outside, so without this the last card
            // would stay hovered.
            setHoveredRow(-1);
            break;
        case QEvent::Resize:
            layOutGrid();
            break;
        default:
            break;
        }
    }
    // Nothing is consumed here; the grid still handles each event itself.
    return QWidget::eventFilter(watched, event);
}

void VideoListView::layOutGrid() {
    // The list lays items out as if its scroll bar were there, whether or not it shows.
    const int available =
        grid_->maximumViewportSize().width() - grid_->verticalScrollBar()->sizeHint().width() - 1;
    // Too narrow to lay out, for instance before the grid has a real size; the previous cell is
    // kept.
    if (available <= 0) return;
    const int gridStep = int(kProjectCardMinWidth + kProjectGridSpacing);
    // Fits as many columns as the minimum step allows and shares the rest among them. With a step
    // of 300 and 1000 available, there are 3 columns of 333, leaving 1 pixel over. With 250
    // available there is still one column, and it keeps the full 300.
    const int columns = std::max(1, available / gridStep);
    const int columnWidth = std::max(gridStep, available / columns);
    const QSize cell(columnWidth, int(kProjectCardHeight + kProjectGridSpacing));
    delegate_->setCardWidth(columnWidth - int(kProjectGridSpacing));
    // Laying out again is costly and tells gridGeometryChanged, so it happens only when the cell
    // changes. The available width is computed without regard to whether the scroll bar shows, so
    // a bar that appears cannot change the cell and start another round.
    if (grid_->gridSize() != cell) {
        grid_->setGridSize(cell);
        grid_->doItemsLayout();
    }
}

void VideoListView::setMotionClock(ui::kit::MotionClock clock) {
    // The view and the delegate must share one clock, because setHoveredRow hands the delegate
    // start times read from this copy. The copy comes first, as the argument is moved away on the
    // next line.
    clock_ = clock;
    delegate_->setClock(std::move(clock));
}

bool VideoListView::isAnimatingHover() const {
    return hoverTicker_->isActive();
}

void VideoListView::setHoveredRow(int row) {
    const int old = delegate_->hoveredRow();
    // Mouse moves within one card end here, so they do not restart its animation.
    if (old == row) return;
    delegate_->setHoveredRow(row, model_->projectAt(row), clock_());
    grid_->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The delegate already has the new row, so this call picks up the cards set in motion and
    // paints them at once instead of at the first tick.
    hoverFrame();
    hoverTicker_->start();
}

void VideoListView::updateCard(const QUuid& project) {
    // Looked up by id at each frame: a card can be filtered out or change rows while its hover
    // still moves, and one that is gone needs no painting.
    const int row = model_->rowOf(project);
    if (row < 0) return;
    // The shadow and the scale reach past the card's cell.
    const int m = kProjectCardPaintMargin;
    grid_->viewport()->update(grid_->visualRect(model_->index(row)).adjusted(-m, -m, m, m));
}

bool VideoListView::hoverFrame() {
    // Example: the pointer goes from card A to card B, and both move. When A comes to rest the
    // list holds B alone, but A is still in hoversMoving_ and gets its last paint. When B rests
    // too, the result is false: no further frame is needed.
    const QList<QUuid> moving = delegate_->movingHovers();
    // The cards that came to rest since the last frame are painted once more, at their ends.
    for (const QUuid& id : hoversMoving_)
        if (!moving.contains(id)) updateCard(id);
    for (const QUuid& id : moving)
        updateCard(id);
    hoversMoving_ = moving;
    return !moving.isEmpty();
}

// Returns at once with the cached picture or a null image, never waiting for a load. The card is
// repainted when its picture arrives, and that paint finds it in the cache.
QImage VideoListView::thumbnailFor(const project::ProjectPtr& project) {
    const QUuid id = project->id();
    if (const auto it = thumbnailCache_.constFind(id); it != thumbnailCache_.cend()) return *it;
    if (!thumbnails_ || thumbnailLoads_.contains(id)) return {};
    // Marked before the load starts, so that repaints in the meantime do not request it again.
    // Marking it afterwards would leave the id behind for good if the continuation ran at once.
    thumbnailLoads_.insert(id);
    QPointer<VideoListView> self(this);
    core::thenOn(thumbnails_->loadThumbnail(project), this, [self, id](const QImage& image) {
        // The load can outlast the view; the guarded pointer is null by then.
        if (!self) return;
        self->thumbnailLoads_.remove(id);
        // Kept at the card's size (for a pixel ratio of 2), so a repaint scales nothing.
        QImage card = image.isNull() ? image
                                     : image.scaled(QSize(320, 180), Qt::KeepAspectRatioByExpanding,
                                                    Qt::SmoothTransformation);
        // A null result is cached as well, so a project without a picture is not asked for at
        // every repaint. The scaled picture covers 320 by 180 and may reach past it: 400 by 400
        // becomes 320 by 320.
        self->thumbnailCache_.insert(id, card);
        // The rows may have changed since the request. A project that is not listed now keeps its
        // cached picture for later.
        const int row = self->model_->rowOf(id);
        if (row >= 0) self->grid_->update(self->model_->index(row));
    });
    return {};
}

void VideoListView::openProject(const project::ProjectPtr& project) {
    // Taps, the card's edit request and the menu's Edit all end here; with no handler set, nothing
    // happens.
    if (project && onOpen_) onOpen_(project);
}

void VideoListView::renameProject(const project::ProjectPtr& project) {
    if (project && onRename_) onRename_(project);
}

void VideoListView::toggleFavorite(const project::ProjectPtr& project) {
    if (!project) return;
    project->setIsFavorite(!project->isFavorite());
    repository_.saveProject(project);
}

void VideoListView::requestDelete(const project::ProjectPtr& project) {
    if (!project) return;
    projectToDelete_ = project;
    // An older box would act on projectToDelete_, which now names the new project, so it is
    // discarded.
    if (confirmation_) confirmation_->deleteLater();
    auto* box =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete Project"),
                        QStringLiteral("Are you sure you want to delete this project? This action cannot be "
                                       "undone."),
                        QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("deleteConfirmation"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* remove = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    remove->setObjectName(QStringLiteral("deleteButton"));
    // Cancel is both the default and the escape button, so Return on the freshly opened box and
    // Escape leave the project alone.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(remove, &QPushButton::clicked, this, [this] {
        if (projectToDelete_) deleteProject(projectToDelete_);
    });
    confirmation_ = box;
    // open() returns at once, so the answer comes through the Delete button's connection above.
    box->open();
}

void VideoListView::deleteProject(const project::ProjectPtr& project) {
    if (!project) return;
    // The pictures go before the outcome is known. If the deletion fails, the card simply loads
    // its picture again at the next paint.
    if (thumbnails_) thumbnails_->invalidateThumbnail(project->id());
    thumbnailCache_.remove(project->id());
    // Taken before the deletion, as the failure message needs it afterwards.
    const QString name = project->name();
    if (auto removed = repository_.deleteProject(project); !removed)
        toasts_.show(QStringLiteral("“%1” could not be deleted: %2").arg(name, removed.error()),
                     services::ToastManager::ToastStyle::error, 5.0);
}

QMenu* VideoListView::buildMenu(const project::ProjectPtr& project) {
    auto* menu = new QMenu(this);
    // Each request builds a new menu, which deletes itself on closing; otherwise they would pile
    // up as children of the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const kit::ThemeColors& c = theme_.colors();
    // Text and symbol are fixed here, which suffices because the menu is built anew each time. The
    // project must not be null; showMenu checks that. The actions capture the project and not its
    // row, so they still reach the right one if the list changes while the menu is open.
    const bool favorite = project->isFavorite();
    menu->addAction(ui::kit::icons::symbolIcon(QStringLiteral("slider.horizontal.3"), c.textPrimary),
                    QStringLiteral("Edit"), this, [this, project] { openProject(project); });
    menu->addAction(ui::kit::icons::symbolIcon(
                        favorite ? QStringLiteral("star.slash") : QStringLiteral("star"), c.textPrimary),
                    favorite ? QStringLiteral("Remove from Favorites") : QStringLiteral("Add to Favorites"),
                    this, [this, project] { toggleFavorite(project); });
    menu->addAction(ui::kit::icons::symbolIcon(QStringLiteral("pencil"), c.textPrimary),
                    QStringLiteral("Rename"), this, [this, project] { renameProject(project); });
    menu->addSeparator();
    menu->addAction(ui::kit::icons::symbolIcon(QStringLiteral("trash"), kit::design::errorRed()),
                    QStringLiteral("Delete"), this, [this, project] { requestDelete(project); });
    return menu;
}

void VideoListView::showMenu(const project::ProjectPtr& project, const QPoint& globalPos) {
    if (!project) return;
    // popup() does not wait for a choice; the chosen action runs later through its own connection.
    buildMenu(project)->popup(globalPos);
}

} // namespace zavoro::ui::workspace
