/*
 * Draws the shape tiles and ties them to a stored text. The picker builds one option per entry of
 * the shape table and owns no choice itself: a click hands the shape's raw text to the writer,
 * then refresh() reads the stored text back and marks the matching tile. An option keeps only its
 * look and the selected and hovered flags, and its label painter derives colours and layout from
 * these at each repaint.
 */
#include "ui/settings/CameraShapePicker.h"

#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

namespace zavoro::ui::settings {

namespace {
constexpr double kIconFrameWidth = 36, kIconFrameHeight = 28;
constexpr double kStackSpacing = 6, kTextSpacing = 1, kPadding = 10, kCornerRadius = 8;

QFont nameFont() {
    return ui::kit::font(ui::kit::TextStyle::caption2, QFont::Medium);
}
QFont aspectFont() {
    return ui::kit::systemFont(9);
}
} // namespace

// Selection is tested first, so hovering does not change a chosen tile.
QColor cameraShapeOptionFill(bool selected, bool hovered, const kit::ThemeColors& palette) {
    if (selected) return ui::kit::withOpacity(palette.accentPrimary, 0.15);
    return hovered ? palette.backgroundTertiary : palette.backgroundPrimary;
}

QColor cameraShapeOptionBorder(bool selected, const kit::ThemeColors& palette) {
    return selected ? palette.accentPrimary : palette.buttonOutline;
}

CameraShapeOption::CameraShapeOption(kit::ThemeManager& theme, const CameraShapeLook& look, QWidget* parent)
    : AppButton(theme, parent), theme_(theme), look_(look) {
    // The same stack that paintLabel() lays out, plus the padding above and below: 55 points and
    // the two font heights. A row added to one sum has to be added to the other, or the label no
    // longer fits its tile.
    const double height = 2 * kPadding + kIconFrameHeight + kStackSpacing +
                          QFontMetricsF(nameFont()).height() + kTextSpacing +
                          QFontMetricsF(aspectFont()).height();
    // The painter reads the flags through this, so a changed flag needs only update(), not a new
    // label. The width is 36 + 2 × 10 = 56.
    setCustomLabel(CustomLabel{[this](QPainter& p, const QRectF& r) { paintLabel(p, r); },
                               QSize(int(kIconFrameWidth + 2 * kPadding), int(std::ceil(height)))});
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QString::fromLatin1(look_.name));
    setCursor(Qt::PointingHandCursor);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

void CameraShapeOption::setSelected(bool selected) {
    // Refreshing the picker calls this on every option, and only those whose state changes
    // repaint.
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

void CameraShapeOption::enterEvent(QEnterEvent* event) {
    // The base class handles the event first; the flag kept here is for this tile's own fill.
    AppButton::enterEvent(event);
    hovered_ = true;
    update();
}

void CameraShapeOption::leaveEvent(QEvent* event) {
    AppButton::leaveEvent(event);
    hovered_ = false;
    update();
}

void CameraShapeOption::paintLabel(QPainter& p, const QRectF& rect) const {
    const kit::ThemeColors& c = theme_.colors();
    p.setRenderHint(QPainter::Antialiasing);
    // Half a point inside, so the one point wide outline is not cut off at the edge.
    const QRectF tile = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath outline = ui::kit::continuousRoundedRect(tile, kCornerRadius);
    p.fillPath(outline, cameraShapeOptionFill(selected_, hovered_, c));
    p.setPen(QPen(cameraShapeOptionBorder(selected_, c), 1));
    p.drawPath(outline);

    const QFontMetricsF nameMetrics(nameFont()), aspectMetrics(aspectFont());
    const double stack =
        kIconFrameHeight + kStackSpacing + nameMetrics.height() + kTextSpacing + aspectMetrics.height();
    // From here y is the top of the next row. It starts where the whole stack is centred and moves
    // down past the icon and then the name.
    double y = rect.top() + (rect.height() - stack) / 2;
    const QRectF frame(rect.center().x() - kIconFrameWidth / 2, y, kIconFrameWidth, kIconFrameHeight);
    const QRectF icon = cameraShapeIconRect(look_, frame);
    const QColor iconColor = selected_ ? c.accentPrimary : c.textTertiary;
    p.setPen(Qt::NoPen);
    p.setBrush(iconColor);
    // Only the circle is an ellipse; the other four shapes are rectangles with corners of radius
    // 2.
    if (look_.shape == core::CameraAspectRatio::circle)
        p.drawEllipse(icon);
    else
        p.drawPath(ui::kit::continuousRoundedRect(icon, 2));
    y += kIconFrameHeight + kStackSpacing;
    p.setFont(nameFont());
    p.setPen(selected_ ? c.accentPrimary : c.textPrimary);
    p.drawText(QRectF(rect.left(), y, rect.width(), nameMetrics.height()),
               Qt::AlignHCenter | Qt::AlignVCenter, QString::fromLatin1(look_.name));
    y += nameMetrics.height() + kTextSpacing;
    p.setFont(aspectFont());
    p.setPen(c.textTertiary);
    p.drawText(QRectF(rect.left(), y, rect.width(), aspectMetrics.height()),
               Qt::AlignHCenter | Qt::AlignVCenter, QString::fromLatin1(look_.aspectLabel));
}

CameraShapePicker::CameraShapePicker(kit::ThemeManager& theme, std::function<QString()> read,
                                     std::function<void(const QString&)> write, QWidget* parent)
    : QWidget(parent), read_(std::move(read)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const CameraShapeLook& look : cameraShapeLooks()) {
        auto* option = new CameraShapeOption(theme, look);
        const QString raw = QString::fromLatin1(toRaw(look.shape));
        // The writer and the raw text are captured by value, because the constructor's parameter
        // and the loop's variable are gone by the time of a click.
        option->setAction([this, write, raw] {
            if (write) write(raw);
            // The marks follow what is read back, not the click: if the stored text did not
            // change, the old tile stays chosen.
            refresh();
        });
        // Equal stretch shares the row's width evenly among the tiles.
        row->addWidget(option, 1, Qt::AlignVCenter);
        options_.push_back(option);
    }
    refresh();
}

void CameraShapePicker::refresh() {
    const QString current = read_ ? read_() : QString();
    for (CameraShapeOption* option : options_)
        option->setSelected(current == QString::fromLatin1(toRaw(option->look().shape)));
}

} // namespace zavoro::ui::settings
