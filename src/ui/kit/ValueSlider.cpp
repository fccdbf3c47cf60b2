/*
 * Maps a range of real numbers onto the whole positions of a QSlider: valueAt() goes from position
 * to value, positionOf() from value to position. setValueRange() decides how many positions there
 * are, and both conversions rely on that count. writing_ is set around changes made by code, so
 * the valueChanged they cause is not passed on as valueEdited. Painting works from the slider
 * position and the theme's current colours.
 */
#include "ui/kit/ValueSlider.h"

#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace zavoro::ui::kit {

namespace {
constexpr int kContinuousPositions = 1000;
}

ValueSlider::ValueSlider(ThemeManager& theme, double minimum, double maximum, std::optional<double> step,
                         QWidget* parent)
    : QSlider(Qt::Horizontal, parent), theme_(theme), minimum_(minimum), maximum_(maximum), step_(step) {
    if (step_ && *step_ > 0) {
        const double perUnit = 1.0 / *step_;
        // A step of 0.1 gives 10; 0.3 gives 3.33 and leaves stepsPerUnit_ at 0. The tolerance
        // absorbs the rounding error of the division.
        if (std::fabs(perUnit - std::round(perUnit)) < 1e-9) stepsPerUnit_ = std::round(perUnit);
    }
    setValueRange(minimum, maximum);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(20);
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        if (!writing_) emit valueEdited(valueAt(position));
    });
    connect(this, &QSlider::sliderReleased, this, &ValueSlider::released);
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, [this] { restyle(); });
    restyle();
}

void ValueSlider::setValueRange(double minimum, double maximum) {
    // Read before the bounds change, because valueAt() works from them. In the constructor the
    // position is still 0, so the slider starts at its minimum.
    const double keep = realValue();
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    int positions = kContinuousPositions;
    // From 1 to 2 by 0.1 makes 10 positions, 0 to 10. The last one stands for the maximum even
    // where the step does not divide the range.
    if (step_ && *step_ > 0) positions = int(std::lround((maximum_ - minimum_) / *step_));
    if (maximum_ == minimum_) positions = 0;
    // setRange() may move the position into the new range and so emit valueChanged.
    writing_ = true;
    setRange(0, std::max(0, positions));
    setSingleStep(1);
    setPageStep(std::max(1, positions / 10));
    writing_ = false;
    setRealValue(keep);
}

// The ends are answered first, which makes them exact and keeps the division by maximum() below
// away from zero.
double ValueSlider::valueAt(int position) const {
    if (position >= maximum()) return maximum_;
    if (position <= 0) return minimum_;
    // Counts in whole steps and divides once: from 1 by 0.1, position 3 is (10 + 3) / 10 = 1.3.
    if (stepsPerUnit_ > 0) return (std::round(minimum_ * stepsPerUnit_) + position) / stepsPerUnit_;
    if (step_ && *step_ > 0) return minimum_ + position * *step_;
    return minimum_ + (maximum_ - minimum_) * position / maximum();
}

int ValueSlider::positionOf(double value) const {
    // NaN and infinities go to the start; a slider with a single position would otherwise risk
    // dividing by an empty range.
    if (!std::isfinite(value) || maximum() == 0) return 0;
    const double clamped = std::clamp(value, minimum_, maximum_);
    return int(std::lround((clamped - minimum_) / (maximum_ - minimum_) * maximum()));
}

void ValueSlider::setRealValue(double value) {
    writing_ = true;
    setValue(positionOf(value));
    writing_ = false;
}

void ValueSlider::setTint(std::optional<QColor> tint) {
    if (tint == tint_) return;
    tint_ = tint;
    restyle();
}

void ValueSlider::restyle() {
    update();
}

void ValueSlider::paintEvent(QPaintEvent*) {
    // Painted here rather than through a style sheet: a sheet per slider costs more to build
    // than the rest of a panel.
    const ThemeColors& c = theme_.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr double knob = 14;
    // The knob's centre stays half a knob from either end: at width 114 it travels 100, from 7 to
    // 107.
    const double travel = std::max(0.0, width() - knob);
    const double x =
        knob / 2 + QStyle::sliderPositionFromValue(minimum(), maximum(), sliderPosition(), int(travel));
    const double mid = height() / 2.0;
    const QRectF track(knob / 2, mid - 2, travel, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(c.buttonOutline);
    p.drawRoundedRect(track, 2, 2);
    p.setBrush(isEnabled() ? tint_.value_or(c.accentPrimary) : c.textTertiary);
    p.drawRoundedRect(QRectF(track.left(), track.top(), std::max(0.0, x - track.left()), 4), 2, 2);
    p.setPen(QPen(c.buttonOutline.darker(120), 1));
    p.setBrush(Qt::white);
    // Inset by half the pen's width, so the outline stays within the knob's 14 points.
    p.drawEllipse(QRectF(x - knob / 2 + 0.5, mid - knob / 2 + 0.5, knob - 1, knob - 1));
    if (hasFocus()) {
        p.setPen(QPen(withOpacity(c.accentPrimary, 0.5), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(x - knob / 2 - 1, mid - knob / 2 - 1, knob + 2, knob + 2));
    }
}

} // namespace zavoro::ui::kit
