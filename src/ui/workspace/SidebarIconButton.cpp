/*
 * Draws a square icon button whose colours follow from the selected and hovered flags and the
 * theme's palette. The setter and the enter and leave handlers change a flag and ask for a
 * repaint, and paintEvent then works the look out afresh, so a theme change needs no more than an
 * update.
 */
#include "ui/workspace/SidebarIconButton.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QIcon>
#include <QPainter>

#include <cmath>

namespace zavoro::ui::workspace {

SidebarIconButtonLook sidebarIconButtonLook(bool isSelected, bool isHovered, const kit::ThemeColors& p) {
    if (isSelected)
        return {p.accentPrimary, ui::kit::withOpacity(p.accentPrimary, 0.15),
                ui::kit::withOpacity(p.accentPrimary, 0.3)};
    if (isHovered) return {p.textPrimary, p.backgroundTertiary, Qt::transparent};
    return {p.textSecondary, Qt::transparent, Qt::transparent};
}

SidebarIconButton::SidebarIconButton(kit::ThemeManager& theme, Options options, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), options_(std::move(options)) {
    // Rounded to the nearest whole pixel, halves upwards: 36.5 gives 37. sizeHint rounds the same
    // way, so the two agree.
    const int side = int(std::lround(options_.size));
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    if (options_.tooltip) setToolTip(*options_.tooltip);
    setAccessibleName(options_.tooltip.value_or(options_.icon));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Looked up at click time, so setAction may come after construction or replace an earlier
        // action; calling an empty std::function would throw.
        if (action_) action_();
    });
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

void SidebarIconButton::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

SidebarIconButtonLook SidebarIconButton::look() const {
    return sidebarIconButtonLook(selected_, hovered_, theme_.colors());
}

QSize SidebarIconButton::sizeHint() const {
    const int side = int(std::lround(options_.size));
    return {side, side};
}

void SidebarIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SidebarIconButtonLook l = look();
    const QRectF box = QRectF(rect());
    // The half-pixel inset keeps the 1-wide border inside the widget: at 36 the path runs from 0.5
    // to 35.5 and its stroke covers 0 to 36.
    const QPainterPath shape =
        ui::kit::continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), options_.cornerRadius);
    if (l.fill.alpha() > 0) p.fillPath(shape, l.fill);
    if (l.border.alpha() > 0) {
        p.setPen(QPen(l.border, 1));
        p.drawPath(shape);
    }
    if (options_.isSystemImage) {
        ui::kit::icons::draw(p, box, options_.icon, options_.iconSize * 1.2, l.glyph);
    } else {
        const double side = options_.iconSize;
        const QRectF target(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        // Images keep their own colours; the look's glyph colour reaches symbols only.
        QIcon(QStringLiteral(":/images/") + options_.icon).paint(&p, target.toRect());
    }
}

void SidebarIconButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarIconButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace zavoro::ui::workspace
