/*
 * Paints a switch whose look follows one number, phase_. Toggling starts the spring toward 1 or 0,
 * the spring's values are written to phase_ and request a repaint, and paintEvent turns the phase
 * into the track's colour and the knob's position.
 */
#include "ui/kit/Switch.h"

#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QPainter>

namespace zavoro::ui::kit {

Switch::Switch(ThemeManager& theme, QColor tint, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), tint_(std::move(tint)),
      spring_(new SpringAnimation(0.25, 0.85, this)) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::toggled, this,
            [this](bool on) { spring_->animateTo(phase_, on ? 1.0 : 0.0); });
    connect(spring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        phase_ = v.toDouble();
        update();
    });
}

void Switch::finishAnimations() {
    // Jumping to the end time makes the spring deliver its last value through valueChanged, so
    // phase_ settles at once.
    if (spring_->state() == QAbstractAnimation::Running) spring_->setCurrentTime(spring_->duration());
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : 0.5);
    // Overshoot is cut off here, because the colour mix must stay between off and on.
    const double t = std::clamp(phase_, 0.0, 1.0);
    const QRectF track = QRectF(rect());
    const QColor off = theme_.colors().buttonOutline;
    const QColor on = tint_;
    const QColor fill = QColor::fromRgbF(float(off.redF() + (on.redF() - off.redF()) * t),
                                         float(off.greenF() + (on.greenF() - off.greenF()) * t),
                                         float(off.blueF() + (on.blueF() - off.blueF()) * t));
    p.fillPath(continuousRoundedRect(track, track.height() / 2), fill);
    const double knob = track.height() - 4;
    // The knob itself may overshoot by a tenth of its travel: at 32 by 18 it is 14 wide and x runs
    // from 2 to 16, or 0.6 to 17.4 at the extremes.
    const double x = 2 + (track.width() - knob - 4) * std::clamp(phase_, -0.1, 1.1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(x, 2.5, knob, knob));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, 2, knob, knob));
}

} // namespace zavoro::ui::kit
