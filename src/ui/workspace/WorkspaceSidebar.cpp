/*
 * Lays out the workspace window's narrow column and keeps it in step with the router and the
 * sign-in state. A click only writes to the router; its change signal then leads to refresh(),
 * which lights the matching button, so changes made elsewhere show in the same way. The avatar
 * listens to the auth service itself, loads the picture asynchronously and paints initials until
 * one arrives. The auth service and the loader may both be null, and the code checks for that
 * before using them.
 */
#include "ui/workspace/WorkspaceSidebar.h"

#include "core/RawValue.h"
#include "ui/workspace/SidebarIconButton.h"

#include "services/AuthService.h"
#include "services/AvatarLoader.h"
#include "services/WorkspaceRouter.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

namespace zavoro::ui::workspace {

namespace {

constexpr int kAvatar = 32;

// Cuts at the first grapheme boundary and not after one QChar, because an emoji or a letter with a
// combining accent takes several code units and would be split. Should the finder report no
// boundary, one code unit is taken.
QString firstGrapheme(const QString& text) {
    if (text.isEmpty()) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return text.left(end > 0 ? end : 1);
}

// A missing key and a value that is not a string both give nullopt, while an empty string comes
// back as a value. avatarInitials() relies on that difference.
std::optional<QString> metadataString(const services::AuthUser& user, const char* key) {
    const auto it = user.userMetadata.find(key);
    if (it == user.userMetadata.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// Only four of these tabs get a button from the constructor's loop. The gear spells out its own
// symbol there, so a change to the settings entry here does not reach it.
constexpr std::array<core::RawCase<services::WorkspaceTab, QStringView>, 6> kTabSymbols{{
    {services::WorkspaceTab::library, u"film.stack.fill"},
    {services::WorkspaceTab::editor, u"slider.horizontal.3"},
    {services::WorkspaceTab::workspaceTeamInvite, u"person.3.fill"},
    {services::WorkspaceTab::uploadCloud, u"cloud.fill"},
    {services::WorkspaceTab::shared, u"person.2.fill"},
    {services::WorkspaceTab::settings, u"gearshape.fill"},
}};
} // namespace

QString workspaceTabSymbol(services::WorkspaceTab tab) {
    return rawValueIn(kTabSymbols, tab, {}).toString();
}

QString avatarInitials(bool isAuthenticated, const std::optional<services::AuthUser>& user) {
    if (!isAuthenticated) return QStringLiteral("?");
    // Signed in while there is no user record yet: "U" keeps this state apart from the signed-out
    // "?".
    if (!user) return QStringLiteral("U");
    std::optional<QString> name = metadataString(*user, "full_name");
    if (!name) name = metadataString(*user, "name");
    if (name && !name->isEmpty()) return firstGrapheme(*name).toUpper();
    if (!user->email.isEmpty()) return firstGrapheme(user->email).toUpper();
    return QStringLiteral("U");
}

// --- the avatar ---

CollapsedUserAvatar::CollapsedUserAvatar(kit::ThemeManager& theme, services::AuthService* auth,
                                         services::AvatarLoader* loader, QWidget* parent)
    : QWidget(parent), theme_(theme), auth_(auth), loader_(loader) {
    // At full hover the ring's outer edge lies at (16 + 1) * 1.05 = 17.85 from the centre, just
    // inside the half width of 18.
    setFixedSize(kAvatar + 4, kAvatar + 4); // room for the ring and the hover growth
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    hoverAnimation_ = new QVariantAnimation(this);
    hoverAnimation_->setDuration(150);
    hoverAnimation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(hoverAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        hoverProgress_ = v.toDouble();
        update();
    });
    // Both signals lead to the same slot, since the picture depends on the user and on the
    // signed-in flag; whichever comes last finds the final state.
    if (auth_) {
        connect(auth_, &services::AuthService::userChanged, this, &CollapsedUserAvatar::userChanged);
        connect(auth_, &services::AuthService::isAuthenticatedChanged, this,
                &CollapsedUserAvatar::userChanged);
    }
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
    userChanged();
}

bool CollapsedUserAvatar::isSignedIn() const {
    return auth_ && auth_->isAuthenticated();
}

QString CollapsedUserAvatar::initials() const {
    return avatarInitials(isSignedIn(), auth_ ? auth_->user() : std::nullopt);
}

// Brings the tooltip, the accessible name and the picture in line with the auth state. It may run
// several times for one sign-in: as long as the address stays the same, the picture or the load
// under way is kept.
void CollapsedUserAvatar::userChanged() {
    setToolTip(isSignedIn() ? QStringLiteral("Profile") : QStringLiteral("Sign In"));
    setAccessibleName(toolTip());
    std::optional<QUrl> address;
    if (isSignedIn() && auth_->user() && loader_) address = loader_->avatarAddress(*auth_->user());
    if (!address) {
        // Signed out, or no picture: the initials at once.
        picture_ = {};
        pictureAddress_ = QUrl();
        update();
        return;
    }
    // Without this return a repeated signal would blank a loaded picture and fetch it again. The
    // address also stays after a failed load, so the same one is not tried again until it changes
    // or is cleared.
    if (*address == pictureAddress_) return;
    // Stored before load() is called, because the callback compares against it, even if the answer
    // were to come at once.
    pictureAddress_ = *address;
    picture_ = {};
    QPointer<CollapsedUserAvatar> self(this);
    const QUrl wanted = *address;
    loader_->load(*auth_->user(), [self, wanted](std::optional<QImage> image) {
        // The answer may come after the avatar is destroyed, after another user's address has
        // replaced this one, or after signing out; in each case it is dropped.
        if (!self || self->pictureAddress_ != wanted || !self->isSignedIn()) return;
        self->picture_ = image ? *image : QImage();
        self->update();
    });
    update();
}

void CollapsedUserAvatar::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    hoverAnimation_->stop();
    // Starts from the current progress and not from 0 or 1, so that turning back midway does not
    // jump: a pointer leaving at 0.4 runs from 0.4 to 0, again over the full 150 ms.
    hoverAnimation_->setStartValue(hoverProgress_);
    hoverAnimation_->setEndValue(hovered ? 1.0 : 0.0);
    hoverAnimation_->start();
}

void CollapsedUserAvatar::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QWidget::enterEvent(event);
}

void CollapsedUserAvatar::leaveEvent(QEvent* event) {
    setHovered(false);
    QWidget::leaveEvent(event);
}

void CollapsedUserAvatar::mousePressEvent(QMouseEvent* event) {
    // QWidget ignores a press by default, which would pass it on to the column, and that starts
    // moving the window.
    event->accept();
}

void CollapsedUserAvatar::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the avatar does not count, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void CollapsedUserAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const kit::ThemeColors& c = theme_.colors();
    const double scale = 1.0 + 0.05 * hoverProgress_;
    const QPointF centre = QRectF(rect()).center();
    // From here on the origin is the widget's centre, so the scaling grows the circle evenly and
    // the shapes below use coordinates from -16 to 16.
    p.translate(centre);
    p.scale(scale, scale);
    const QRectF circle(-kAvatar / 2.0, -kAvatar / 2.0, kAvatar, kAvatar);
    QPainterPath clip;
    clip.addEllipse(circle);
    if (!picture_.isNull()) {
        p.save();
        p.setClipPath(clip);
        // Scaled to cover the circle, with the overhang clipped: a 64 by 48 picture becomes about
        // 42.7 by 32 and loses some 5.3 on the left and on the right.
        const QSizeF filled = QSizeF(picture_.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(-filled.width() / 2, -filled.height() / 2, filled.width(), filled.height()),
                    picture_);
        // Drops the clip again; with it the outer half of the hover ring would be cut off.
        p.restore();
    } else {
        QLinearGradient g(circle.topLeft(), circle.bottomRight());
        const bool signedIn = isSignedIn();
        const QColor gray = ui::kit::systemColor(ui::kit::SystemColor::darkGray);
        g.setColorAt(0, signedIn ? c.accentPrimary : gray);
        g.setColorAt(1, signedIn ? c.accentSecondary : ui::kit::withOpacity(gray, 0.8));
        p.fillPath(clip, g);
        p.setFont(ui::kit::systemFont(14, QFont::Bold));
        p.setPen(Qt::white);
        p.drawText(circle, Qt::AlignCenter, initials());
    }
    if (hoverProgress_ > 0) {
        p.setPen(QPen(ui::kit::withOpacity(c.accentPrimary, hoverProgress_), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
    }
}

// --- the column ---

WorkspaceSidebar::WorkspaceSidebar(kit::ThemeManager& theme, services::WorkspaceRouter& router,
                                   services::AuthService* auth, services::AvatarLoader* loader,
                                   std::function<void()> quit, QWidget* parent)
    : QWidget(parent), theme_(theme), router_(router), auth_(auth) {
    setObjectName(QStringLiteral("workspaceSidebar"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* tabs = new QVBoxLayout;
    tabs->setContentsMargins(8, 44, 8, 16);
    tabs->setSpacing(8);
    // The raw value of the tab is both the tooltip and the tail of the object name, so renaming
    // one changes how the button is looked up by name too.
    for (services::WorkspaceTab tab :
         {services::WorkspaceTab::library, services::WorkspaceTab::editor,
          services::WorkspaceTab::workspaceTeamInvite, services::WorkspaceTab::uploadCloud}) {
        auto* button =
            new SidebarIconButton(theme_, {workspaceTabSymbol(tab), true, 36, 16, 10, rawValue(tab)}, this);
        button->setObjectName(QStringLiteral("tab:") + rawValue(tab));
        // The action does not select the button itself; that follows from the router's signal
        // through refresh().
        button->setAction([this, tab] { router_.setSelectedTab(tab); });
        tabs->addWidget(button, 0, Qt::AlignHCenter);
        tabs_[tab] = button;
    }
    column->addLayout(tabs);
    column->addStretch(1);

    // This child only holds the divider's place in the layout; its line is drawn by the column's
    // paintEvent().
    divider_ = new QWidget(this);
    divider_->setFixedHeight(1);
    auto* dividerRow = new QVBoxLayout;
    dividerRow->setContentsMargins(12, 12, 12, 12);
    dividerRow->addWidget(divider_);
    column->addLayout(dividerRow);

    settings_ = new SidebarIconButton(
        theme_, {QStringLiteral("gearshape.fill"), true, 36, 16, 10, QStringLiteral("Settings")}, this);
    settings_->setObjectName(QStringLiteral("tab:Settings"));
    settings_->setAction([this] { router_.setSelectedTab(services::WorkspaceTab::settings); });
    column->addWidget(settings_, 0, Qt::AlignHCenter);

    // Tested before the function is moved into the action. Without one quit_ stays null, and so
    // does what quitButton() returns.
    if (quit) {
        // Without a tray (a bare window manager) this and Ctrl+Q are the ways out.
        quit_ = new SidebarIconButton(
            theme_, {QStringLiteral("power"), true, 36, 16, 10, QStringLiteral("Quit App")}, this);
        quit_->setObjectName(QStringLiteral("quit"));
        quit_->setAccessibleName(QStringLiteral("Quit App"));
        quit_->setAction(std::move(quit));
        column->addSpacing(8);
        column->addWidget(quit_, 0, Qt::AlignHCenter);
    }

    avatar_ = new CollapsedUserAvatar(theme_, auth, loader, this);
    avatar_->setObjectName(QStringLiteral("avatar"));
    connect(avatar_, &CollapsedUserAvatar::clicked, this, &WorkspaceSidebar::avatarClicked);
    auto* avatarRow = new QVBoxLayout;
    // The avatar widget reaches 2 beyond its circle on each side, so the margins give up 2 to
    // leave 12 above and 16 below the circle itself.
    avatarRow->setContentsMargins(0, 12 - 2, 0, 16 - 2);
    avatarRow->addWidget(avatar_, 0, Qt::AlignHCenter);
    column->addLayout(avatarRow);

    // Queued so that refresh() reads the selected tab once the code that emitted the signal has
    // finished; a direct call could still see the old tab if the signal goes out before the write.
    connect(&router_, &services::WorkspaceRouter::objectWillChange, this, &WorkspaceSidebar::refresh,
            Qt::QueuedConnection);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
    refresh();
}

// The gear is kept outside the map and needs its own case. A tab without a button, such as shared,
// gives null.
SidebarIconButton* WorkspaceSidebar::tabButton(services::WorkspaceTab tab) const {
    if (tab == services::WorkspaceTab::settings) return settings_;
    const auto it = tabs_.find(tab);
    return it == tabs_.end() ? nullptr : it->second;
}

// Sets every button and not just the one that changed, so no old selection remains. With shared
// selected no button is lit.
void WorkspaceSidebar::refresh() {
    const services::WorkspaceTab selected = router_.selectedTab();
    for (const auto& [tab, button] : tabs_)
        button->setSelected(tab == selected);
    settings_->setSelected(selected == services::WorkspaceTab::settings);
}

// Asks for the sign-in state at the click, through a QPointer that turns null if the service is
// destroyed.
void WorkspaceSidebar::avatarClicked() {
    if (auth_ && auth_->isAuthenticated()) {
        router_.setSelectedTab(services::WorkspaceTab::settings);
        router_.setSelectedSettingsSection(services::SettingsSection::profile);
    } else {
        router_.setShowLogin(true);
    }
}

void WorkspaceSidebar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const kit::ThemeColors& c = theme_.colors();
    p.fillRect(rect(), c.backgroundSecondary);
    p.fillRect(QRect(width() - 1, 0, 1, height()), c.buttonOutline);
    // The placeholder is a direct child of the column, so its geometry is already in the
    // coordinates painted here.
    p.fillRect(divider_->geometry(), ui::kit::withOpacity(c.buttonOutline, 0.5));
}

void WorkspaceSidebar::mousePressEvent(QMouseEvent* event) {
    // The empty space of the column moves the window.
    if (event->button() == Qt::LeftButton) {
        // windowHandle() is null until the window has a native counterpart.
        if (QWindow* w = window()->windowHandle()) w->startSystemMove();
    }
    QWidget::mousePressEvent(event);
}

} // namespace zavoro::ui::workspace
