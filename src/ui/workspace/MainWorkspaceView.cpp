/*
 * Fills the frameless workspace window: a sidebar beside one page, with the window buttons and the
 * sign-in sheet stacked above. The router holds the selected tab and the sign-in flag; its changes
 * arrive queued in routerChanged, which rebuilds the page or brings the sheet in or out. Pages are
 * thrown away on a tab change, so what must outlast them, the search text and the project for the
 * editor, is kept here.
 */
#include "ui/workspace/MainWorkspaceView.h"

#include "ui/workspace/ComingSoonPages.h"
#include "ui/workspace/LibraryContentView.h"
#include "ui/workspace/LoginView.h"
#include "ui/workspace/RenameProjectDrawer.h"
#include "ui/workspace/WorkspaceSidebar.h"

#include "project/ProjectRepository.h"
#include "services/WorkspaceRouter.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace zavoro::ui::workspace {

namespace {

// One of the three window buttons: a 12 × 12 disc, its symbol while the group is hovered,
// its glow while it is hovered itself.
class TrafficLightButton : public QAbstractButton {
public:
    // groupHovered is kept as a reference to the parent's flag, so each paint reads its present
    // state; the parent only has to ask for a repaint.
    TrafficLightButton(QColor color, QString icon, const bool& groupHovered, QWidget* parent)
        : QAbstractButton(parent), color_(color), icon_(std::move(icon)), groupHovered_(groupHovered) {
        setFixedSize(20, 20); // the disc and room for its glow
        // Makes Qt repaint the button as the pointer comes and goes, which the glow needs.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(4, 4, 12, 12);
        if (underMouse()) {
            QRadialGradient glow(disc.center(), 10);
            // The glow starts at 5.5 of its radius of 10, just under the disc's edge at 6, and is
            // gone at the widget's border.
            glow.setColorAt(0.55, ui::kit::withOpacity(color_, 0.5));
            glow.setColorAt(1, Qt::transparent);
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(QRectF(rect()));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(disc);
        if (groupHovered_) ui::kit::icons::draw(p, disc, icon_, 9, QColor(0, 0, 0, 153));
    }

private:
    QColor color_;
    QString icon_;
    const bool& groupHovered_;
};

} // namespace

// The edges a point lies on, two of them at a corner: with a border of 6 in a window of 1000 by
// 700, (3, 698) gives left and bottom. Points outside the window give none.
Qt::Edges windowEdgesAt(const QPoint& point, const QSize& window, int border) {
    Qt::Edges edges;
    if (point.x() < 0 || point.y() < 0 || point.x() >= window.width() || point.y() >= window.height())
        return edges;
    if (point.x() < border) edges |= Qt::LeftEdge;
    if (point.x() >= window.width() - border) edges |= Qt::RightEdge;
    if (point.y() < border) edges |= Qt::TopEdge;
    if (point.y() >= window.height() - border) edges |= Qt::BottomEdge;
    return edges;
}

CustomTrafficLights::CustomTrafficLights(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("trafficLights"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Three buttons of 20 side by side put the discs at 4 to 16, 24 to 36 and 44 to 56, hence gaps
    // of 8.
    row->setSpacing(8 - 8); // the discs are 8 apart; each button carries 4 of room on either side
    const struct {
        QColor color;
        const char* icon;
        const char* name;
    } specs[] = {{QColor::fromRgbF(1.0f, 0.38f, 0.35f), "xmark", "Close"},
                 {QColor::fromRgbF(1.0f, 0.74f, 0.25f), "minus", "Minimize"},
                 {QColor::fromRgbF(0.15f, 0.78f, 0.35f), "arrow.up.left.and.arrow.down.right", "Zoom"}};
    // The order of specs fixes the indexes the connections below rely on: close, minimize, zoom.
    for (int i = 0; i < 3; ++i) {
        buttons_[i] =
            new TrafficLightButton(specs[i].color, QString::fromLatin1(specs[i].icon), hovered_, this);
        buttons_[i]->setAccessibleName(QString::fromLatin1(specs[i].name));
        buttons_[i]->setObjectName(QString::fromLatin1(specs[i].name).toLower() + QStringLiteral("Button"));
        row->addWidget(buttons_[i]);
    }
    setAttribute(Qt::WA_Hover);
    // Each click looks its window up afresh.
    connect(buttons_[0], &QAbstractButton::clicked, this, [this] { window()->close(); });
    connect(buttons_[1], &QAbstractButton::clicked, this, [this] { window()->showMinimized(); });
    connect(buttons_[2], &QAbstractButton::clicked, this, [this] {
        QWidget* w = window();
        if (w->isMaximized())
            w->showNormal();
        else
            w->showMaximized();
    });
}

// Moving on to a button does not count as leaving this parent, so the flag holds across the whole
// group and all three symbols show together.
void CustomTrafficLights::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    for (auto* b : buttons_)
        b->update();
    QWidget::enterEvent(event);
}

void CustomTrafficLights::leaveEvent(QEvent* event) {
    hovered_ = false;
    for (auto* b : buttons_)
        b->update();
    QWidget::leaveEvent(event);
}

MainWorkspaceView::MainWorkspaceView(Services services, QWidget* parent)
    : QWidget(parent), s_(std::move(services)) {
    setObjectName(QStringLiteral("mainWorkspaceView"));
    // The window holds the minimum size: on a screen smaller than it the window gives way, and the
    // page follows the window.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebar_ = new WorkspaceSidebar(s_.theme, s_.router, s_.auth, s_.avatarLoader, s_.quit, this);
    row->addWidget(sidebar_);
    pageHolder_ = new QWidget(this);
    pageHolder_->setObjectName(QStringLiteral("pageHolder"));
    auto* holder = new QVBoxLayout(pageHolder_);
    holder->setContentsMargins(0, 0, 0, 0);
    row->addWidget(pageHolder_, 1);

    lights_ = new CustomTrafficLights(this);
    // The buttons lie outside the row layout, so their size and place are set by hand.
    lights_->setFixedSize(lights_->sizeHint()); // discs 12 wide, 8 apart, 12 in from the corner
    // Less the 4 of room inside each button, which puts the first disc itself at 12, 12.
    lights_->move(12 - 4, 12 - 4);
    lights_->raise();

    // Queued, so the router is read only after the code that changed it has returned, and a page
    // is not replaced in the middle of its own call.
    connect(&s_.router, &services::WorkspaceRouter::objectWillChange, this, &MainWorkspaceView::routerChanged,
            Qt::QueuedConnection);
    // A project deleted from the store is no longer the editor's to open.
    connect(&s_.repository, &project::ProjectRepository::projectDeleted, this, [this](const QUuid& id) {
        // The next editor page is then built without a project; a page already showing is not
        // touched here.
        if (selectedProjectForEditor_ && selectedProjectForEditor_->id() == id)
            selectedProjectForEditor_.reset();
    });
    connect(&s_.theme, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
    // On the application rather than on this widget, because a press at the window's edge goes to
    // whichever child lies there.
    qApp->installEventFilter(this);
    showTab(s_.router.selectedTab());
    updateLogin();
}

MainWorkspaceView::~MainWorkspaceView() {
    qApp->removeEventFilter(this);
}

void MainWorkspaceView::routerChanged() {
    // pageBuilt_ and not page_ is tested, since a tab may yield no page and would otherwise be
    // built again at every router change.
    if (s_.router.selectedTab() != shownTab_ || !pageBuilt_) showTab(s_.router.selectedTab());
    updateLogin();
}

QWidget* MainWorkspaceView::buildPage(services::WorkspaceTab tab) {
    switch (tab) {
    case services::WorkspaceTab::library: {
        // Starts with the kept search text and reports changes back, so a search survives a visit
        // to another tab.
        auto* library = new LibraryContentView(
            {s_.repository, s_.theme, s_.toasts, s_.thumbnails}, searchText_,
            [this](const project::ProjectPtr& p) { openProjectInEditor(p); }, pageHolder_);
        connect(library, &LibraryContentView::searchTextChanged, this,
                [this](const QString& t) { searchText_ = t; });
        return library;
    }
    case services::WorkspaceTab::editor:
        // The project is null when none has been opened or the last one was deleted.
        return s_.editorPage(selectedProjectForEditor_, pageHolder_);
    case services::WorkspaceTab::workspaceTeamInvite:
        return new WorkspaceComingSoonView(
            s_.theme, QStringLiteral("Workspace"),
            QStringLiteral("Coming soon: create workspaces, invite teammates, and manage roles with ease."),
            pageHolder_);
    case services::WorkspaceTab::uploadCloud:
        return new WorkspaceComingSoonView(
            s_.theme, QStringLiteral("Cloud Upload"),
            QStringLiteral("Coming soon: store and share your videos securely in the cloud for a small fee."),
            pageHolder_);
    case services::WorkspaceTab::shared:
        return new SharedContentView(s_.theme, pageHolder_);
    case services::WorkspaceTab::settings:
        return s_.settingsPage(pageHolder_);
    }
    return nullptr;
}

void MainWorkspaceView::showTab(services::WorkspaceTab tab) {
    if (page_) {
        // Hidden before the new page goes in, because deleteLater leaves the old one in the layout
        // for a while, where it would share the space.
        page_->hide();
        page_->deleteLater();
    }
    shownTab_ = tab;
    pageBuilt_ = true;
    page_ = buildPage(tab);
    if (page_) {
        pageHolder_->layout()->addWidget(page_);
        page_->show();
    }
    // The sheet is raised after the window buttons, so it covers them while it is up.
    lights_->raise();
    if (login_) login_->raise();
}

void MainWorkspaceView::openProjectInEditor(const project::ProjectPtr& project) {
    // Set before the tab changes, as buildPage hands this project to the editor page.
    selectedProjectForEditor_ = project;
    s_.router.setSelectedTab(services::WorkspaceTab::editor);
}

// Brings the sheet in line with the router's flag; when the two already agree it does nothing, so
// it can run after any change.
void MainWorkspaceView::updateLogin() {
    if (s_.router.showLogin() && !login_) {
        login_ = new LoginView(s_.theme, s_.router, s_.toasts, s_.beginSignIn, this);
        // The clock and the geometry come before show: showEvent starts the springs by that clock
        // and grabs the backdrop at that size.
        login_->setMotionClock(clock_);
        login_->setGeometry(rect());
        login_->show();
        login_->raise();
    } else if (!s_.router.showLogin() && login_) {
        // It goes by itself once it has faded out.
        LoginView* view = login_;
        // Forgotten before it has faded, so that a new sheet can open while the old one is still
        // going.
        login_ = nullptr;
        view->leave();
    }
}

void MainWorkspaceView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), s_.theme.colors().backgroundSecondary);
}

void MainWorkspaceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Searches the children instead of using login_, which no longer points to a sheet that is
    // fading out.
    for (LoginView* sheet : findChildren<LoginView*>(Qt::FindDirectChildrenOnly))
        sheet->setGeometry(rect());
}

bool MainWorkspaceView::eventFilter(QObject* watched, QEvent* event) {
    // The window has no frame: a press near its edges resizes it.
    QWidget* top = window();
    // Applies only when this view sits inside another window, and not when that window is
    // maximized.
    if (event->type() == QEvent::MouseButtonPress && top != this && !top->isMaximized()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The filter sees the whole application's presses; those in other windows, such as
        // dialogs, are passed on.
        if (widget && widget->window() == top && mouse->button() == Qt::LeftButton) {
            // Taken from the global position, since the event's own coordinates belong to the
            // child that was pressed.
            const Qt::Edges edges =
                windowEdgesAt(top->mapFromGlobal(mouse->globalPosition().toPoint()), top->size());
            // The press is swallowed only if the system really starts a resize; otherwise the
            // widget beneath gets its click.
            if (edges && top->windowHandle() && top->windowHandle()->startSystemResize(edges)) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zavoro::ui::workspace
