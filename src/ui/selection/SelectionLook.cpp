/*
 * Paints the pieces the selection views share and sizes the widgets that carry them. Both
 * makeStartButton() and makeHint() measure their text first, derive the widget's size from it, and
 * hand over a paint function that calls paintCard() and then draws the text on top. Those
 * functions hold a reference to the theme manager and read its colours at each paint, so a palette
 * change shows at the next repaint and the manager must outlive the widgets.
 */
#include "ui/selection/SelectionLook.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/Shadow.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zavoro::ui::selection {

QLinearGradient accentGradient(const kit::ThemeColors& colors, const QRectF& rect, bool diagonal) {
    // The level variant gives both stops the same y, so the colour changes from left to right
    // alone. The points are in the painter's coordinates, so the brush fits just the rectangle it
    // was made for.
    QLinearGradient g(rect.topLeft(), diagonal ? rect.bottomRight() : QPointF(rect.right(), rect.top()));
    g.setColorAt(0, colors.accentPrimary);
    g.setColorAt(1, colors.accentSecondary);
    return g;
}

void paintCard(QPainter& p, const QRectF& rect, double cornerRadius, const QBrush& fill,
               const QColor& outline, const ShadowLook& shadow) {
    // The shadow is drawn first so that the card covers its middle. Its image starts shadow.radius
    // up and left of the card, then shifts by the offset: a card at (50, 50) with radius 12 and
    // offset (0, 4) gets its image at (38, 42).
    if (shadow.color.alpha() > 0 && shadow.radius > 0) {
        const QImage s = ui::kit::roundedRectShadow(rect.size(), cornerRadius, shadow.radius, shadow.color,
                                                    ui::kit::paintingPixelRatio(p));
        p.drawImage(rect.topLeft() + shadow.offset - QPointF(shadow.radius, shadow.radius), s);
    }
    const QPainterPath path = ui::kit::continuousRoundedRect(rect, cornerRadius);
    p.fillPath(path, fill);
    // An invalid QColor still reports full alpha, so the validity test is needed to leave the
    // outline out.
    if (outline.isValid() && outline.alpha() > 0) {
        QPen pen(outline, 1);
        pen.setMiterLimit(10);
        // Half a unit of inset keeps the 1 wide stroke inside the card: at a width of 100 its
        // centre runs from 0.5 to 99.5 and its ink from 0 to 100.
        p.strokePath(ui::kit::continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius), pen);
    }
}

ui::kit::AppButton* makeStartButton(ui::kit::ThemeManager& theme, const StartButtonLook& look,
                                    std::function<void()> action, QWidget* parent) {
    auto* button = new ui::kit::AppButton(theme, parent);
    button->setButtonStyle(ui::kit::AppButtonStyle::secondary);
    button->setButtonSize(ui::kit::AppButtonSize::regular);
    button->setButtonLayout(ui::kit::AppButtonLayout::horizontal);
    const QString text = QStringLiteral("Start Recording");
    const QFont font =
        look.weight ? ui::kit::font(look.textStyle, *look.weight) : ui::kit::font(look.textStyle);
    const QFontMetricsF fm(font);
    const QSizeF pill(look.padding.left() + look.dotSize + look.spacing + fm.horizontalAdvance(text) +
                          look.padding.right(),
                      look.padding.top() + std::max(look.dotSize, fm.height()) + look.padding.bottom());
    // Room for the shadow's reach and its vertical shift: radius 12 with offset 4 gives 16, so the
    // widget is 32 wider and taller than the pill. The paint function uses the same value to place
    // the pill.
    const double m = look.shadow.radius + std::abs(look.shadow.offset.y());
    const QSize size(int(std::ceil(pill.width() + 2 * m)), int(std::ceil(pill.height() + 2 * m)));
    button->setCustomLabel(ui::kit::AppButton::CustomLabel{
        [&theme, look, font, text, pill, m](QPainter& p, const QRectF& bounds) {
            const kit::ThemeColors& c = theme.colors();
            const QRectF r(bounds.x() + (bounds.width() - pill.width()) / 2, bounds.y() + m, pill.width(),
                           pill.height());
            ShadowLook shadow = look.shadow;
            // Replaces whatever colour look.shadow carries; its radius and offset are kept.
            shadow.color = ui::kit::withOpacity(c.accentPrimary, look.shadowOpacity);
            paintCard(p, r, look.cornerRadius, accentGradient(c, r, false), QColor(), shadow);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF dot(r.x() + look.padding.left(), r.center().y() - look.dotSize / 2, look.dotSize,
                             look.dotSize);
            p.setBrush(ui::kit::systemColor(ui::kit::SystemColor::red));
            p.setPen(QPen(ui::kit::withOpacity(Qt::white, 0.3), 1));
            p.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
            p.setPen(Qt::white);
            p.setFont(font);
            p.drawText(
                QRectF(dot.right() + look.spacing, r.y(), r.right() - dot.right() - look.spacing, r.height()),
                Qt::AlignVCenter | Qt::AlignLeft, text);
        },
        size});
    button->setAction(std::move(action));
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

PaintedBox::PaintedBox(QSize size, std::function<void(QPainter&, const QRectF&)> paint, QWidget* parent)
    : QWidget(parent), size_(size), paint_(std::move(paint)) {
    setFixedSize(size);
}

void PaintedBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Calling an empty std::function throws, so a box without one stays blank.
    if (paint_) paint_(p, rect());
}

QWidget* makeHint(ui::kit::ThemeManager& theme, QWidget* parent) {
    const QString text = QStringLiteral("Press ESC to cancel");
    const QFont font = ui::kit::font(ui::kit::TextStyle::caption);
    const QFontMetricsF fm(font);
    const QSizeF plate(kHintPadding.left() + fm.horizontalAdvance(text) + kHintPadding.right(),
                       kHintPadding.top() + fm.height() + kHintPadding.bottom());
    auto* hint = new PaintedBox(
        QSize(int(std::ceil(plate.width())), int(std::ceil(plate.height()))),
        [&theme, font, text](QPainter& p, const QRectF& r) {
            const kit::ThemeColors& c = theme.colors();
            // Whatever lies behind (a dimmed window, the desktop, the area), the plate keeps the
            // text readable.
            paintCard(p, r, r.height() / 2, c.backgroundPrimary, c.buttonOutline, ShadowLook{});
            p.setFont(font);
            p.setPen(c.textSecondary);
            p.drawText(r, Qt::AlignCenter, text);
        },
        parent);
    hint->setAccessibleName(text);
    return hint;
}

} // namespace zavoro::ui::selection
