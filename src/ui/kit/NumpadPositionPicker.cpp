/*
 * Shows nine buttons on a tile that paints their dots itself, and keeps one position selected.
 * Each dot has a phase from 0 (plain) to 1 (chosen); setSelectedPosition sends the springs toward
 * the new phases, each spring step stores its value and asks for a repaint, and paintEvent turns
 * the phases into size, colour and glow. Buttons, phases and springs share the index row * 3 +
 * column.
 */
#include "ui/kit/NumpadPositionPicker.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/Shadow.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace zavoro::ui::kit {

namespace {
constexpr double kInset = 12;

// Does not clamp t, so callers have to pass 0 to 1 to keep the channels in range.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}
} // namespace

NumpadPositionPicker::NumpadPositionPicker(ThemeManager& theme, int selectedPosition, double dotSize,
                                           double gap, NumpadLayout layout, QWidget* parent)
    : QWidget(parent), theme_(theme), selected_(selectedPosition), dotSize_(dotSize), gap_(gap),
      layout_(layout) {
    // The colours are read anew at each paint, so a repaint is all that a theme change needs.
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const size_t i = size_t(r * 3 + c);
            const int position = layout_[size_t(r)][size_t(c)];
            auto* dot = new AppButton(theme_, this);
            dot->setCustomLabel(
                AppButton::CustomLabel{{}, QSize(int(dotSize_), int(dotSize_))}); // drawn by the tile
            dot->setAccessibleName(QStringLiteral("Position %1").arg(position));
            dot->setGeometry(dotRect(r, c).toAlignedRect());
            dot->setAction([this, position] {
                // The selection is stored first, so a receiver of positionClicked already reads
                // the new position.
                setSelectedPosition(position);
                emit positionClicked(position);
            });
            dots_[i] = dot;
            // The first selection starts at its final phase and is shown without a movement.
            phases_[i] = position == selected_ ? 1.0 : 0.0;
            springs_[i] = new SpringAnimation(0.3, 0.7, this);
            connect(springs_[i], &QVariantAnimation::valueChanged, this, [this, i](const QVariant& v) {
                phases_[i] = v.toDouble();
                update();
            });
        }
    }
    setFixedSize(sizeHint());
}

// With the default sizes the step is 22 px, so the last column starts at 12 + 2 * 22 = 56.
QRectF NumpadPositionPicker::dotRect(int row, int column) const {
    return {kInset + column * (dotSize_ + gap_), kInset + row * (dotSize_ + gap_), dotSize_, dotSize_};
}

QSize NumpadPositionPicker::sizeHint() const {
    // The defaults give 24 + 42 + 16 = 82 px a side.
    const double side = 2 * kInset + 3 * dotSize_ + 2 * gap_;
    return {int(std::ceil(side)), int(std::ceil(side))};
}

void NumpadPositionPicker::setSelectedPosition(int position) {
    if (position == selected_) return;
    selected_ = position;
    animate();
    emit selectedPositionChanged(position);
}

void NumpadPositionPicker::animate() {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const size_t i = size_t(r * 3 + c);
            // Starts from the phase shown now, not from 0 or 1, so a change of mind halfway does
            // not make a dot jump. The test compares positions rather than indexes, which lets the
            // layout put the numbers in another order.
            springs_[i]->animateTo(phases_[i], layout_[size_t(r)][size_t(c)] == selected_ ? 1.0 : 0.0);
        }
}

void NumpadPositionPicker::finishAnimations() {
    // Sends the running springs to their end time; those at rest are left alone.
    for (SpringAnimation* s : springs_)
        if (s->state() == QAbstractAnimation::Running) s->setCurrentTime(s->duration());
}

void NumpadPositionPicker::paintEvent(QPaintEvent*) {
    const ThemeColors& p = theme_.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath tile = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12);
    painter.fillPath(tile, p.backgroundTertiary);
    painter.setPen(QPen(p.buttonOutline, 1));
    painter.drawPath(tile);

    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // A spring may swing past 1. The size follows it up to 1.2, which makes a scale of
            // 1.24, while the colours use k, held at 1 because a mix beyond the accent colour
            // could leave the valid range.
            const double t = std::clamp(phases_[size_t(r * 3 + c)], 0.0, 1.2);
            const double k = std::clamp(t, 0.0, 1.0);
            const QRectF base = dotRect(r, c);
            const double scale = 1.0 + 0.2 * t;
            // Grows around the centre of the dot's place. A 14 px dot at scale 1.2 is 16.8 px wide
            // and reaches 1.4 px into the gap on each side.
            const QRectF dot(base.center() - QPointF(base.width() * scale / 2, base.height() * scale / 2),
                             base.size() * scale);
            if (k > 0) {
                const QImage glow =
                    roundedRectShadow(dot.size(), dot.width() / 2, 4, withOpacity(p.accentPrimary, 0.5 * k),
                                      paintingPixelRatio(painter));
                // The offset of 4 px matches the 4 given to roundedRectShadow, so the glow lies
                // evenly around the dot.
                painter.drawImage(dot.topLeft() - QPointF(4, 4), glow);
            }
            QLinearGradient fill(dot.topLeft(), dot.bottomRight());
            fill.setColorAt(0, mix(p.backgroundSecondary, p.accentPrimary, k));
            fill.setColorAt(1, mix(p.backgroundSecondary, p.accentSecondary, k));
            painter.setBrush(fill);
            // The outline fades as the accent fill comes in, and the pen is dropped once the
            // outline is practically invisible.
            const double outline = 1.0 - k;
            painter.setPen(outline > 0.01 ? QPen(withOpacity(p.buttonOutline, outline), 1) : QPen(Qt::NoPen));
            painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
}

} // namespace zavoro::ui::kit
