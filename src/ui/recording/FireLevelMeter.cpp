#include "ui/recording/FireLevelMeter.h"

#include "ui/kit/Style.h"
#include "ui/recording/FlameShape.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace zavoro {

FireLevelMeter::FireLevelMeter(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, [this] { update(); });
    clock_.start();
}

double FireLevelMeter::layerLevel(int i) const {
    const double period = layerDuration(i);
    const double elapsed = clock_.isValid() ? clock_.nsecsElapsed() / 1e9 : 0;
    // Forward, then back, then forward again, eased each way.
    const double cycles = elapsed / period;
    const double within = cycles - std::floor(cycles);
    const bool back = int(std::floor(cycles)) % 2 == 1;
    const double t = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(back ? 1 - within : within);
    return from_[std::size_t(i)] + (target_ - from_[std::size_t(i)]) * t;
}

void FireLevelMeter::setLevel(double level, const QColor& color) {
    color_ = color;
    if (level != target_) {
        for (int i = 0; i < kLayers; ++i)
            from_[std::size_t(i)] = layerLevel(i);
        target_ = level;
        clock_.restart();
    }
    update();
}

void FireLevelMeter::showEvent(QShowEvent*) {
    // Each showing starts afresh from the bottom.
    from_.fill(0);
    clock_.restart();
    frames_.start();
}

void FireLevelMeter::hideEvent(QHideEvent*) {
    frames_.stop();
}

void FireLevelMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    p.setClipPath(kit::continuousRoundedRect(area, 6));
    for (int i = 0; i < kLayers; ++i) {
        QLinearGradient fill(area.bottomLeft(), area.topLeft());
        fill.setColorAt(0, kit::withOpacity(color_, layerBottomOpacity(i)));
        fill.setColorAt(0.5, kit::withOpacity(color_, layerMiddleOpacity(i)));
        fill.setColorAt(1, Qt::transparent);
        p.fillPath(flameShapePath(area, 0.2 * i, layerLevel(i)), fill);
    }
}

} // namespace zavoro
