/*
 * Keeps a column of section buttons and one scrolled page in step with the section held by the
 * shared router. A button click only writes the router; the router's change notice queues
 * followRouter(), which marks the matching button and has showPage() replace the page if the
 * section differs from the one shown. A sign-in change enters through setAuthenticated(), which
 * rebuilds the buttons and may move the router. The update dialog stands apart from this path, in
 * a child overlay that exists only while it is open, so the guarded pointer to it doubles as the
 * open flag.
 */
#include "ui/settings/SettingsContentView.h"

#include "services/UpdateService.h"
#include "ui/kit/ScrollBarLook.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/UpdateModalView.h"
#include "ui/workspace/SidebarIconButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zavoro::ui::settings {

// The order here is the order of the list. The table is built once and lives to the end of the
// program, so references into it, like the one rebuildList() takes, stay valid.
const std::vector<SettingsSectionEntry>& settingsSectionEntries() {
    static const std::vector<SettingsSectionEntry> entries = {
        {services::SettingsSection::profile, QStringLiteral("Profile"), QStringLiteral("person.circle.fill")},
        {services::SettingsSection::general, QStringLiteral("General"), QStringLiteral("gearshape.fill")},
        {services::SettingsSection::recording, QStringLiteral("Recording"), QStringLiteral("video.fill")},
        {services::SettingsSection::shortcuts, QStringLiteral("Shortcuts"), QStringLiteral("keyboard")},
        {services::SettingsSection::privacy, QStringLiteral("Privacy"), QStringLiteral("lock.shield.fill")},
        {services::SettingsSection::about, QStringLiteral("About"), QStringLiteral("info.circle.fill")},
        {services::SettingsSection::faq, QStringLiteral("Help & FAQ"),
         QStringLiteral("questionmark.circle.fill")},
    };
    return entries;
}

std::vector<services::SettingsSection> offeredSettingsSections(bool isAuthenticated) {
    std::vector<services::SettingsSection> out;
    for (const SettingsSectionEntry& e : settingsSectionEntries())
        if (e.section != services::SettingsSection::profile || isAuthenticated) out.push_back(e.section);
    return out;
}

services::SettingsSection sectionAfterAuthenticationChange(services::SettingsSection shown,
                                                           bool isAuthenticated) {
    return !isAuthenticated && shown == services::SettingsSection::profile
               ? services::SettingsSection::general
               : shown;
}

namespace {

// The page area's scroll view shows the page at the view's width, on the clear background.
class PageScroll : public QScrollArea {
public:
    explicit PageScroll(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAttribute(Qt::WA_TranslucentBackground);
        viewport()->setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    }
};

} // namespace

// Leaves the tab complete: the signed-out list is built and the router's section is shown when the
// constructor ends. `theme` and `router` are kept by reference and must outlive the view.
SettingsContentView::SettingsContentView(kit::ThemeManager& theme, services::WorkspaceRouter& router,
                                         PageFactory pages, QWidget* parent)
    : QWidget(parent), theme_(theme), router_(router), pages_(std::move(pages)), list_(new QWidget(this)),
      listLayout_(new QVBoxLayout(list_)), scroll_(new PageScroll(this)) {
    setAccessibleName(QStringLiteral("Settings"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // 40 for a button and 8 of margin on either side; paintEvent() starts the page area where this
    // column ends.
    list_->setFixedWidth(56);
    list_->setAutoFillBackground(true);
    listLayout_->setContentsMargins(8, 16, 8, 16);
    listLayout_->setSpacing(8);
    row->addWidget(list_);
    row->addWidget(scroll_, 1);
    ui::kit::followThemeInScrollBar(scroll_->verticalScrollBar(), theme_);
    scroll_->verticalScrollBar()->setAccessibleName(QStringLiteral("Scroll the settings"));

    // The column fills itself from its palette while the page area is painted by this widget, so a
    // theme change needs both the new palette and a repaint.
    const auto recolor = [this] {
        QPalette p = list_->palette();
        p.setColor(QPalette::Window, theme_.colors().backgroundSecondary);
        list_->setPalette(p);
        update();
    };
    recolor();
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, recolor);
    // The router tells before it writes: look again once the write is done.
    connect(&router_, &services::WorkspaceRouter::objectWillChange, this, [this] {
        // Queued, the call runs from the event loop after the router's setter has returned; called
        // directly it would still read the old section. Several queued calls do no harm, since
        // followRouter() stops early once the page is right.
        QMetaObject::invokeMethod(this, &SettingsContentView::followRouter, Qt::QueuedConnection);
    });
    rebuildList();
    followRouter();
}

// Walks the table and not `entries_`, because the map is ordered by enum value and not by list
// order.
std::vector<services::SettingsSection> SettingsContentView::listedSections() const {
    std::vector<services::SettingsSection> out;
    for (const SettingsSectionEntry& e : settingsSectionEntries())
        if (entries_.count(e.section)) out.push_back(e.section);
    return out;
}

// Null for a section the list does not offer at the moment. The button is deleted by the next
// rebuildList(), so the pointer must not be kept across a sign-in change.
workspace::SidebarIconButton* SettingsContentView::entryButton(services::SettingsSection section) const {
    const auto it = entries_.find(section);
    return it == entries_.end() ? nullptr : it->second;
}

// The state starts as signed out, so a first call with false does nothing.
void SettingsContentView::setAuthenticated(bool isAuthenticated) {
    if (isAuthenticated == isAuthenticated_) return;
    isAuthenticated_ = isAuthenticated;
    rebuildList();
    const services::SettingsSection next =
        sectionAfterAuthenticationChange(router_.selectedSettingsSection(), isAuthenticated);
    if (next != router_.selectedSettingsSection()) router_.setSelectedSettingsSection(next);
    // Called directly, so marks and page are right when this returns; the queued call brought by
    // the router's change then finds nothing to replace.
    followRouter();
}

void SettingsContentView::rebuildList() {
    // Deleting a button also takes its item out of the layout, which leaves the stretch for the
    // loop below. Left in place, one more stretch would pile up with each rebuild.
    for (auto& [section, button] : entries_)
        delete button;
    entries_.clear();
    while (QLayoutItem* item = listLayout_->takeAt(0))
        delete item;
    for (const services::SettingsSection section : offeredSettingsSections(isAuthenticated_)) {
        const auto& entry =
            *std::find_if(settingsSectionEntries().begin(), settingsSectionEntries().end(),
                          [section](const SettingsSectionEntry& e) { return e.section == section; });
        workspace::SidebarIconButton::Options options;
        options.icon = entry.icon;
        options.size = 40;
        options.iconSize = 16;
        options.cornerRadius = 10;
        options.tooltip = entry.title;
        auto* button = new workspace::SidebarIconButton(theme_, options, list_);
        button->setAccessibleName(entry.title);
        button->setAction([this, section] { router_.setSelectedSettingsSection(section); });
        listLayout_->addWidget(button, 0, Qt::AlignHCenter);
        entries_[section] = button;
    }
    listLayout_->addStretch(1);
    for (auto& [section, button] : entries_)
        button->setSelected(section == router_.selectedSettingsSection());
}

void SettingsContentView::followRouter() {
    const services::SettingsSection section = router_.selectedSettingsSection();
    for (auto& [s, button] : entries_)
        button->setSelected(s == section);
    // `shown_` starts as General before any page exists; without `pageBuilt_` a router that begins
    // on General would leave the area empty.
    if (pageBuilt_ && section == shown_) return;
    showPage(section);
}

// Makes the new page before deleting the old one, so both exist while the factory runs. With no
// factory, or a null page from it, the area stays empty.
void SettingsContentView::showPage(services::SettingsSection section) {
    shown_ = section;
    pageBuilt_ = true;
    auto* holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(32, 32, 32, 32);
    QWidget* page = pages_ ? pages_(section) : nullptr;
    if (page) column->addWidget(page);
    column->addStretch(1);
    page_ = page;
    delete scroll_->takeWidget();
    scroll_->setWidget(holder);
    // Has to come after setWidget(), which turns the automatic fill on.
    holder->setAutoFillBackground(false); // the page area's fill and glow show through
    scroll_->verticalScrollBar()->setValue(0);
}

namespace {

// The dimmed backdrop with the dialog centred on it.
class UpdateOverlay : public QWidget {
public:
    UpdateOverlay(QWidget* parent, std::function<void()> backdropClicked)
        : QWidget(parent), clicked_(std::move(backdropClicked)) {
        setObjectName(QStringLiteral("updateOverlay"));
    }
    // Set after construction; until then centre() does nothing.
    QWidget* dialog = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 128));
    }
    void resizeEvent(QResizeEvent*) override { centre(); }
    void mousePressEvent(QMouseEvent*) override {
        if (clicked_) clicked_();
    }

public:
    // Sizes the dialog to its content first, since the position depends on it: a 400 by 300 dialog
    // in a 1000 by 700 tab lands at (300, 200).
    void centre() {
        if (!dialog) return;
        dialog->adjustSize();
        dialog->move((width() - dialog->width()) / 2, (height() - dialog->height()) / 2);
    }

private:
    std::function<void()> clicked_;
};

} // namespace

// Does nothing when the state is already the wanted one, so a doubled close request has no effect.
// Opening needs an update service to be set. Deleting the overlay clears `overlay_`, and with it
// showsUpdateModal().
void SettingsContentView::setShowUpdateModal(bool show) {
    if (show == showsUpdateModal()) return;
    if (!show) {
        delete overlay_;
        return;
    }
    if (!updates_) return;
    auto* overlay = new UpdateOverlay(this, [this] {
        const services::UpdateState::Kind kind = updates_->state().kind;
        if (kind == services::UpdateState::Kind::downloading ||
            kind == services::UpdateState::Kind::readyToInstall)
            return;
        // Closing deletes the overlay whose mouse handler is still running, so it waits for the
        // event loop.
        QMetaObject::invokeMethod(
            this, [this] { setShowUpdateModal(false); }, Qt::QueuedConnection);
    });
    overlay->dialog = new UpdateModalView(
        theme_, *updates_,
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { setShowUpdateModal(false); }, Qt::QueuedConnection);
        },
        overlay);
    overlay->setGeometry(rect());
    // Qt holds back the resize event of a hidden widget until it is shown, so the dialog is placed
    // by hand here.
    overlay->centre();
    overlay->show();
    overlay->raise();
    overlay_ = overlay;
}

void SettingsContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The overlay is in no layout and would keep its old size; its own resize event then centres
    // the dialog again.
    if (overlay_) overlay_->setGeometry(rect());
}

void SettingsContentView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const kit::ThemeColors& c = theme_.colors();
    const QRectF area = QRectF(rect()).adjusted(list_->width(), 0, 0, 0);
    p.fillRect(area, c.backgroundPrimary);
    // The glow: an ellipse W·0.8 × W·0.6 around (W·0.3, H·0.2) of the page area, the accent
    // at 0.08 in the middle fading out at W·0.5; its wide soft edge stands for the blur.
    const double w = area.width(), h = area.height();
    const QPointF centre(area.left() + w * 0.3, area.top() + h * 0.2);
    // For a page area 1000 wide the radius is 580 and the middle stop lies at 500 / 580, about
    // 0.86; the last 80 take the glow from 0.02 to nothing.
    QRadialGradient glow(centre, w * 0.5 + 80);
    glow.setColorAt(0, ui::kit::withOpacity(c.accentPrimary, 0.08));
    glow.setColorAt(w * 0.5 / (w * 0.5 + 80), ui::kit::withOpacity(c.accentPrimary, 0.02));
    glow.setColorAt(1, Qt::transparent);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before the transform, so it stays the plain page area. The ellipse reaches past the left
    // edge of that area, by 280 at a width of 1000.
    p.setClipRect(area);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.save();
    // Scaling works from the origin, so the centre is moved there and back to stay in place; the
    // gradient is flattened together with the ellipse.
    p.translate(centre);
    p.scale(1.0, 0.75); // W·0.6 high for W·0.8 wide
    p.translate(-centre);
    p.drawEllipse(centre, w * 0.5 + 80, w * 0.5 + 80); // the gradient reaches nothing at its rim
    p.restore();
}

} // namespace zavoro::ui::settings
