/*
 * Measures and paints a fixed-size tile from one set of padding constants. The size hint and the
 * paint code add up the same parts in the same order, so a change to one must be made in the
 * other.
 */
#include "ui/kit/InfoBadge.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zavoro::ui::kit {

namespace {
constexpr double kSymbol = 12, kGap = 6, kPadX = 12, kPadY = 6;
QFont textFont() {
    return font(TextStyle::subheadline, QFont::Medium);
}
} // namespace

InfoBadge::InfoBadge(ThemeManager& theme, QString symbol, QString text, QWidget* parent)
    : QWidget(parent), theme_(theme), symbol_(std::move(symbol)), text_(std::move(text)) {
    // Reads the member, because the parameter has been moved from.
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

void InfoBadge::setText(QString text) {
    text_ = std::move(text);
    setAccessibleName(text_);
    // The fixed size policy follows the hint, so the parent layout must ask again; the repaint is
    // separate because the size may not change.
    updateGeometry();
    update();
}

QSize InfoBadge::sizeHint() const {
    const QFontMetricsF fm(textFont());
    // The huge rectangle prevents wrapping. Text 80.4 wide gives 24 + 12 + 6 + 80.4, rounded up to
    // 123; without text the width is 36.
    const QRectF t = fm.boundingRect(QRectF(0, 0, 1e5, 1e5), 0, text_);
    const double w = kPadX * 2 + kSymbol + (text_.isEmpty() ? 0 : kGap + t.width());
    const double h = kPadY * 2 + std::max(kSymbol, text_.isEmpty() ? 0.0 : t.height());
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void InfoBadge::paintEvent(QPaintEvent*) {
    const ThemeColors& p = theme_.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), 8), p.backgroundTertiary);
    const double midY = height() / 2.0;
    // Four extra pixels on each side leave the glyph room while keeping its centre at x = 18.
    icons::draw(painter, QRectF(kPadX - 4, midY - kSymbol / 2 - 4, kSymbol + 8, kSymbol + 8), symbol_,
                kSymbol, p.textSecondary);
    if (text_.isEmpty()) return;
    painter.setFont(textFont());
    painter.setPen(p.textSecondary);
    const double x = kPadX + kSymbol + kGap;
    painter.drawText(QRectF(x, kPadY, width() - x - kPadX + 1, height() - 2 * kPadY),
                     Qt::AlignLeft | Qt::AlignVCenter, text_);
}

} // namespace zavoro::ui::kit
