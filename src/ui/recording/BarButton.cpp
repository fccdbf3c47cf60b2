/*
 * Hover runs in a circle here: a button's enter and leave events report its id to the shared
 * BarHover, whose signal goes back to the buttons connected to it, and each compares the held id
 * with its own before springing its progress toward 1 or 0. Painting reads that progress for the
 * symbol's size and colour. The highlight takes no part in this and moves when moveTo is called
 * with a rectangle. The menu helpers add items to a menu the caller already has, and the menu owns
 * what they add.
 */
#include "ui/recording/BarButton.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"
#include "ui/recording/BarRules.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

namespace zavoro::ui::recording {

using ui::kit::withOpacity;

// --- hover -------------------------------------------------------------------------------

void BarHover::entered(const QString& id) {
    set(id);
}

// When the pointer crosses from A to B and B's entry is reported first, the held id is already B,
// so A's late leave hands B back and set() finds nothing to change.
void BarHover::left(const QString& id) {
    set(hoverAfterLeaving(hovered_, id));
}

void BarHover::leftBar() {
    set(std::nullopt);
}

void BarHover::set(std::optional<QString> id) {
    // The signal stands for a real change, and the new id is stored before it goes out because the
    // slots read it back through hoveredId().
    if (id == hovered_) return;
    hovered_ = std::move(id);
    emit hoveredIdChanged();
}

// --- highlight ---------------------------------------------------------------------------

HoverHighlight::HoverHighlight(kit::ThemeManager& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), spring_(std::make_unique<ui::kit::SpringAnimation>(0.25, 0.85)) {
    // The highlight lies in the same parent as the controls; without this it could take the
    // pointer events meant for the control it covers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    // Corner and size are blended separately with the same t: from x 0 to x 48, t = 0.5 gives x
    // 24. t is not clamped, so a value above 1 carries the rectangle a little past its target.
    connect(spring_.get(), &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = v.toDouble();
        place(QRectF(from_.topLeft() + (to_.topLeft() - from_.topLeft()) * t,
                     from_.size() + (to_.size() - from_.size()) * t));
    });
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { update(); });
}

void HoverHighlight::moveTo(std::optional<QRect> target) {
    if (!target) {
        spring_->stop();
        hide();
        return;
    }
    to_ = QRectF(*target);
    // A hidden highlight has no place worth gliding from, so it appears at the target. isVisible()
    // is also false while a parent is hidden, and a move made then jumps as well.
    if (!isVisible()) {
        spring_->stop();
        place(to_);
        show();
        return;
    }
    // The glide starts from what is on screen, not from the last target, so a new target in
    // mid-glide causes no jump. from_ and to_ must both be set before the spring runs, as its
    // handler reads them.
    from_ = current_;
    spring_->stop();
    spring_->animateTo(0.0, 1.0);
}

void HoverHighlight::finishAnimation() {
    spring_->stop();
    if (isVisible()) place(to_);
}

void HoverHighlight::place(const QRectF& r) {
    current_ = r;
    setGeometry(r.toAlignedRect());
    update();
}

void HoverHighlight::paintEvent(QPaintEvent*) {
    const kit::ThemeColors& c = theme_.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 1 px line straddles its path; moving the path in by half a pixel keeps the whole line
    // inside the widget instead of cutting its outer half away.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = ui::kit::continuousRoundedRect(r, 6);
    p.fillPath(path, withOpacity(c.backgroundTertiary, 0.7));
    QPen pen(withOpacity(c.accentPrimary, 0.2), 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.strokePath(path, pen);
}

// --- faces -------------------------------------------------------------------------------

QColor faceColor(FaceColor role, const kit::ThemeColors& colors) {
    switch (role) {
    case FaceColor::textPrimary:
        return colors.textPrimary;
    case FaceColor::textSecondary:
        return colors.textSecondary;
    case FaceColor::textTertiary:
        return colors.textTertiary;
    case FaceColor::accentPrimary:
        return colors.accentPrimary;
    case FaceColor::green:
        return ui::kit::systemColor(ui::kit::SystemColor::green);
    case FaceColor::red:
        return kit::design::errorRed();
    }
    return colors.textPrimary;
}

namespace {

// Alpha is blended along with the colour channels, so a translucent colour fades evenly into an
// opaque one. A channel going from 0.2 to 0.8 stands at 0.5 when t is 0.5.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The orange exclamation mark on a disc, in the top right-hand corner of `area`.
void paintPermissionBadge(QPainter& p, const QRectF& area, const kit::ThemeColors& c) {
    // d is 10 + 2 × 6 = 22, so on a 48 px control the disc spans x 26 to 48 and y 0 to 22.
    const double glyph = 10, pad = 6, d = glyph + 2 * pad;
    const QRectF disc(area.right() - d, area.top(), d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(c.backgroundSecondary, 0.9));
    p.drawEllipse(disc);
    QPen ring(c.buttonOutline, 1);
    ring.setCapStyle(Qt::FlatCap);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    ui::kit::icons::draw(p, disc, u"exclamationmark.circle", glyph,
                         ui::kit::systemColor(ui::kit::SystemColor::orange));
}

// The red dot (8 × 8, padded by 4) in the top right-hand corner of `area`.
void paintRedDot(QPainter& p, const QRectF& area) {
    const QRectF dot(area.right() - 4 - 8, area.top() + 4, 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::kit::systemColor(ui::kit::SystemColor::red));
    p.drawEllipse(dot);
}

} // namespace

// --- button ------------------------------------------------------------------------------

BarButton::BarButton(QString hoverId, BarHover& hover, kit::ThemeManager& theme, QWidget* parent)
    : QToolButton(parent), hoverId_(std::move(hoverId)), hover_(hover), theme_(theme),
      spring_(std::make_unique<ui::kit::SpringAnimation>(0.3, 0.7)) {
    setFixedSize(kBarControlSize, kBarControlSize);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    setObjectName(hoverId_);
    connect(&hover_, &BarHover::hoveredIdChanged, this, &BarButton::hoverChanged);
    connect(spring_.get(), &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        hoverProgress_ = v.toDouble();
        update();
    });
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { update(); });
    // With a menu set, a click is left to the menu. The test of action_ also matters because
    // calling an empty std::function throws.
    connect(this, &QToolButton::clicked, this, [this] {
        if (action_ && !menu()) action_();
    });
}

BarButton::~BarButton() = default;

bool BarButton::isHovered() const {
    return hover_.hoveredId() == hoverId_;
}

void BarButton::setFace(const QString& icon, const QString& label, FaceColor color, FaceBadge badge) {
    icon_ = icon;
    label_ = label;
    color_ = color;
    badge_ = badge;
    setAccessibleName(label);
    update();
}

// QToolButton does not own its menu, so the button disposes of the old one itself: a menu given to
// setPullDown is deleted once it is replaced. It is detached first, so isPullDown() is false at
// once, even while the old menu is still closing.
void BarButton::setAction(std::function<void()> action) {
    action_ = std::move(action);
    if (QMenu* old = menu()) {
        setMenu(nullptr);
        if (old->isVisible())
            connect(old, &QMenu::aboutToHide, old, &QObject::deleteLater);
        else
            old->deleteLater();
    }
    setPopupMode(QToolButton::DelayedPopup);
}

// Passing the menu already in place keeps it, since the old one is deleted only when it differs.
// Passing null removes the old menu and leaves the button with neither menu nor action.
void BarButton::setPullDown(QMenu* menu) {
    action_ = nullptr;
    QMenu* old = this->menu();
    setMenu(menu);
    setPopupMode(QToolButton::InstantPopup);
    if (old && old != menu) {
        // A menu on screen runs its own loop: it goes once it has closed.
        if (old->isVisible())
            connect(old, &QMenu::aboutToHide, old, &QObject::deleteLater);
        else
            old->deleteLater();
    }
}

void BarButton::finishAnimations() {
    spring_->stop();
    hoverProgress_ = isHovered() ? 1 : 0;
    update();
}

// The signal reaches every connected button on each change, and wasHovered_ filters it: when the
// hover passes from A to B, only those two start a spring.
void BarButton::hoverChanged() {
    const bool hovered = isHovered();
    if (hovered == wasHovered_) return;
    wasHovered_ = hovered;
    spring_->stop();
    // Starting from the present progress lets a reversal turn round where it is: a button left at
    // 0.4 runs from 0.4 back to 0.
    spring_->animateTo(hoverProgress_, hovered ? 1.0 : 0.0);
}

void BarButton::enterEvent(QEnterEvent* event) {
    QToolButton::enterEvent(event);
    hover_.entered(hoverId_);
}

void BarButton::leaveEvent(QEvent* event) {
    QToolButton::leaveEvent(event);
    hover_.left(hoverId_);
}

// The base class is not called, so the style's own frame, text and menu arrow are not drawn. The
// half opacity of a disabled button is set before the first save(), so it covers the symbol and
// the badge alike.
void BarButton::paintEvent(QPaintEvent*) {
    const kit::ThemeColors& c = theme_.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.5);
    const double t = hoverProgress_;
    const QRectF area(rect());
    const QPointF centre = area.center();
    // The content grows 1.05 × and the symbol 1.1 × inside it when hovered.
    const double contentScale = 1.0 + 0.05 * t;
    const double iconScale = 1.0 + 0.1 * t;
    p.save();
    p.translate(centre);
    // The two scales multiply: fully hovered, the symbol is drawn at 1.05 × 1.1 = 1.155, so 16 px
    // becomes about 18.5. Translating to the centre and back makes it grow about the middle rather
    // than the top left corner.
    p.scale(contentScale * iconScale, contentScale * iconScale);
    p.translate(-centre);
    ui::kit::icons::draw(p, area, icon_, 16,
                         mix(zavoro::ui::recording::faceColor(color_, c), c.accentPrimary, t));
    p.restore();
    p.save();
    p.translate(centre);
    p.scale(contentScale, contentScale);
    p.translate(-centre);
    if (badge_ == FaceBadge::permission)
        paintPermissionBadge(p, area, c);
    else if (badge_ == FaceBadge::redDot)
        paintRedDot(p, area);
    p.restore();
}

// --- divider -----------------------------------------------------------------------------

BarDivider::BarDivider(kit::ThemeManager& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
    setFixedSize(1, kBarControlSize);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { update(); });
}

void BarDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), withOpacity(theme_.colors().buttonOutline, 0.1));
}

// --- menus -------------------------------------------------------------------------------

namespace {

QString cssColor(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// A menu row in a colour of its own (the destructive items): the symbol and the title, a
// highlight under the pointer, and the item's action on a release.
class MenuRow : public QWidget {
public:
    MenuRow(kit::ThemeManager& theme, QString symbol, QString title, QColor color, QWidgetAction* action)
        : theme_(theme), symbol_(std::move(symbol)), title_(std::move(title)), color_(color),
          action_(action) {
        setMouseTracking(true);
        setMinimumHeight(26);
        setFont(ui::kit::systemFont(13));
        // The title starts at 32 and its box is the row's width less 40, so the 58 added here
        // leaves 18 px to spare: a title 100 wide gives a row of at least 158 and a box of 118.
        setMinimumWidth(QFontMetrics(font()).horizontalAdvance(title_) + 58);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) p.fillRect(rect(), theme_.colors().backgroundTertiary);
        ui::kit::icons::draw(p, QRectF(8, 0, 16, height()), symbol_, 14, color_);
        p.setPen(color_);
        p.drawText(QRectF(32, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft, title_);
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release outside the row does nothing, so a press can be called off by dragging away.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
        // Close the menus first, as an ordinary item does, then act.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* menu = qobject_cast<QMenu*>(w)) menu->close();
        // A menu due to go on aboutToHide still exists at this point, because deleteLater waits
        // for the event loop; action_, which the menu owns, can therefore still be triggered.
        action_->trigger();
    }

private:
    kit::ThemeManager& theme_;
    QString symbol_, title_;
    QColor color_;
    QWidgetAction* action_;
};

} // namespace

QMenu* makeBarMenu(ui::kit::ThemeManager&, QWidget* parent) {
    // The kit's menu look (the application's menu style) draws it: the theme's colours, each
    // entry's symbol first and a trailing check mark on the current one.
    auto* menu = new QMenu(parent);
    menu->setFont(ui::kit::systemFont(13));
    return menu;
}

void addMenuHeader(QMenu* menu, kit::ThemeManager& theme, const QString& text, std::optional<QColor> color) {
    auto* action = new QWidgetAction(menu);
    auto* label = new QLabel(text);
    label->setFont(ui::kit::systemFont(12));
    label->setContentsMargins(8, 4, 8, 2);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(cssColor(color.value_or(theme.colors().textSecondary))));
    // The action takes the label over and the menu owns the action, so nothing here needs
    // deleting. The action is disabled below so that the line cannot be chosen.
    action->setDefaultWidget(label);
    action->setText(text);
    action->setEnabled(false);
    menu->addAction(action);
}

QAction* addMenuItem(QMenu* menu, kit::ThemeManager& theme, const QString& symbol, const QString& title,
                     std::function<void()> action, bool checked) {
    QAction* item =
        menu->addAction(ui::kit::icons::symbolIcon(symbol, theme.colors().textPrimary, 16, 14), title);
    // Only the current entry is made checkable; choosing any other adds no mark by itself.
    if (checked) {
        item->setCheckable(true);
        item->setChecked(true);
    }
    // The menu is the connection's context, so the callback and whatever it captured are released
    // with the menu at the latest. An empty callback gives an item that does nothing.
    QObject::connect(item, &QAction::triggered, menu, [action = std::move(action)] {
        if (action) action();
    });
    return item;
}

QAction* addDestructiveMenuItem(QMenu* menu, kit::ThemeManager& theme, const QString& symbol,
                                const QString& title, std::function<void()> action) {
    auto* item = new QWidgetAction(menu);
    item->setText(title);
    // The row receives the item itself because a widget in a menu handles its own mouse release:
    // MenuRow triggers the item, and the callback hangs on that signal as it does for ordinary
    // items.
    item->setDefaultWidget(new MenuRow(theme, symbol, title, kit::design::errorRed(), item));
    QObject::connect(item, &QAction::triggered, menu, [action = std::move(action)] {
        if (action) action();
    });
    menu->addAction(item);
    return item;
}

} // namespace zavoro::ui::recording
