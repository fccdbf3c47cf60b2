/*
 * Draws a caption with an optional symbol and keeps a child switch in step with the row's own
 * value. A click arrives through the switch's toggled signal and a write from elsewhere through
 * setOn, and both take the same path: store the value, set the switch, then emit isOnChanged. The
 * switch is placed on resize, and the caption gets the room left of it.
 */
#include "ui/kit/PanelToggleRow.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zavoro::ui::kit {

namespace {
constexpr double kGap = 6;
QFont captionFont() {
    return font(TextStyle::caption);
}
} // namespace

PanelToggleRow::PanelToggleRow(ThemeManager& theme, QString label, std::optional<QString> systemImage,
                               bool isOn, QColor tint, QWidget* parent)
    : QWidget(parent), theme_(theme), label_(std::move(label)), symbol_(std::move(systemImage)), isOn_(isOn),
      switch_(new Switch(theme, std::move(tint), this)) {
    switch_->setAccessibleName(label_);
    // The value is set and its animation finished before toggled is connected, so the first
    // display neither slides nor reports a change.
    switch_->setChecked(isOn_);
    switch_->finishAnimations();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(switch_, &QAbstractButton::toggled, this, &PanelToggleRow::setOn);
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

void PanelToggleRow::setOn(bool on) {
    if (on == isOn_) return;
    // Has to be stored before the switch is set: the toggled signal that follows calls setOn
    // again, and the comparison above ends that second call.
    isOn_ = on;
    switch_->setChecked(on); // a write from elsewhere moves the switch (its toggled comes back here, equal)
    emit isOnChanged(on);
}

QRectF PanelToggleRow::symbolRect() const {
    if (!symbol_) return {};
    const double size = textStyleMetrics(TextStyle::caption).pixelSize;
    return {0, (height() - size) / 2.0, size, size};
}

QRectF PanelToggleRow::captionRect() const {
    const QRectF symbol = symbolRect();
    const double left = symbol_ ? symbol.right() + kGap : 0;
    const double right = switch_->geometry().left() - kGap;
    // In a row too narrow for a caption the width stops at 0 instead of turning negative.
    return {left, 0, std::max(0.0, right - left), double(height())};
}

QSize PanelToggleRow::sizeHint() const {
    const double text = QFontMetricsF(captionFont()).horizontalAdvance(label_);
    const double symbol = symbol_ ? textStyleMetrics(TextStyle::caption).pixelSize + kGap : 0;
    // Room for the whole caption, rounded up so that a fraction of a pixel does not cut it.
    return {int(std::ceil(symbol + text + kGap + switch_->width())), std::max(switch_->height(), 18)};
}

void PanelToggleRow::resizeEvent(QResizeEvent*) {
    switch_->move(width() - switch_->width(), (height() - switch_->height()) / 2);
}

void PanelToggleRow::paintEvent(QPaintEvent*) {
    const QColor colour = theme_.colors().textSecondary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The drawing area is 3 px larger on each side than the symbol, while the symbol's size stays
    // that of symbolRect.
    if (symbol_) icons::draw(p, symbolRect().adjusted(-3, -3, 3, 3), *symbol_, symbolRect().width(), colour);
    p.setFont(captionFont());
    p.setPen(colour);
    const QRectF caption = captionRect();
    p.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(captionFont()).elidedText(label_, Qt::ElideRight, caption.width()));
}

} // namespace zavoro::ui::kit
