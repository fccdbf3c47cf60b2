/*
 * Draws a sound level as swinging flames over a control, with a soft shadow of the same shape.
 * setLevel takes each layer's present height as its new starting point and restarts the swing;
 * layerLevel works out a height from that state and the clock whenever one is needed, and both the
 * flames and their shadow are painted from it. A timer asks for repaints between showEvent and
 * hideEvent, and placeOver sizes the widget so that flameRect lies on the covered control.
 */
#include "ui/recording/FireLevelMeter.h"

#include "ui/kit/Style.h"
#include "ui/recording/FlameShape.h"

#include "ui/kit/Shadow.h"

#include <QCache>
#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zavoro::ui::recording {

namespace {
// Shared by the meters, as the picture cache is; it rises only when a picture was not found there.
int shadowsMade_ = 0;

// Used for the flames and for the picture their shadow is made from, so that the two keep one
// shape.
void paintLayers(QPainter& p, const QRectF& area, const QColor& color, const std::array<double, 5>& levels) {
    p.save();
    p.setClipPath(ui::kit::continuousRoundedRect(area, 6), Qt::IntersectClip);
    for (int i = 0; i < FireLevelMeter::kLayers; ++i) {
        // The gradient spans the whole area, not the flame, so a low flame shows only its stronger
        // lower part.
        QLinearGradient fill(area.bottomLeft(), area.topLeft());
        fill.setColorAt(0, ui::kit::withOpacity(color, FireLevelMeter::layerBottomOpacity(i)));
        fill.setColorAt(0.5, ui::kit::withOpacity(color, FireLevelMeter::layerMiddleOpacity(i)));
        fill.setColorAt(1, Qt::transparent);
        p.fillPath(flameShapePath(area, 0.2 * i, levels[std::size_t(i)]), fill);
    }
    p.restore();
}
} // namespace

int FireLevelMeter::shadowsMade() {
    return shadowsMade_;
}

FireLevelMeter::FireLevelMeter(QWidget* parent, ui::kit::MotionClock clock)
    : QWidget(parent), clock_(clock ? std::move(clock) : ui::kit::steadyMotionClock()) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    frames_.setInterval(16);
    // The tick only asks for a repaint; heights come from the clock, so a late tick does not slow
    // the swing.
    connect(&frames_, &QTimer::timeout, this, [this] { update(); });
    since_ = clock_();
}

// Example: layer 0 (period 0.1) at 0.125 s is 1.25 cycles in, a quarter of the way back; easing
// 0.75 gives 0.875, so from 0 to a target of 0.8 it stands at 0.7.
double FireLevelMeter::layerLevel(int i) const {
    const double period = layerDuration(i);
    const double elapsed = std::max(0.0, clock_() - since_);
    // Forward, then back, then forward again, eased each way.
    const double cycles = elapsed / period;
    const double within = cycles - std::floor(cycles);
    const bool back = int(std::floor(cycles)) % 2 == 1;
    const double t = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(back ? 1 - within : within);
    return from_[std::size_t(i)] + (target_ - from_[std::size_t(i)]) * t;
}

void FireLevelMeter::placeOver(QWidget* control) {
    QWidget* host = control->parentWidget() ? control->parentWidget() : control;
    // Moving to another parent hides the widget, so it is done only when the parent really
    // differs.
    if (parentWidget() != host) setParent(host); // hidden by the move; the caller shows it
    const QRect over = host == control ? control->rect() : control->geometry();
    setGeometry(over.adjusted(-kShadowMargin, -kShadowMargin, kShadowMargin, kShadowMargin));
}

QRectF FireLevelMeter::flameRect() const {
    return QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
}

// `size` must not be empty: its height is a divisor below.
QImage FireLevelMeter::shadowFor(const QSizeF& size) const {
    // The shadow is soft, so the layers' heights are taken to the whole pixel and the picture
    // is made once for each such set: a level swinging back and forth reuses its pictures.
    static QCache<QByteArray, QImage> cache(4 << 20); // cost: bytes
    std::array<double, kLayers> levels{};
    QByteArray key;
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    const QRgb rgba = color_.rgba();
    key.append(reinterpret_cast<const char*>(&rgba), sizeof rgba);
    for (int i = 0; i < kLayers; ++i) {
        const double h = std::min(1.0, 1.2 * std::clamp(layerLevel(i), 0.0, 1.0)) * size.height();
        const int pixels = int(std::lround(h));
        // Turns whole pixels back into a level. At height 40, levels 0.5 and 0.51 rise 24 and
        // 24.48, both become 24 pixels, and so share level 0.5 and one picture.
        levels[std::size_t(i)] = pixels / 1.2 / size.height();
        key.append(char(std::min(pixels, 255)));
    }
    if (QImage* hit = cache.object(key)) return *hit;
    QImage flames(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))),
                  QImage::Format_ARGB32_Premultiplied);
    flames.fill(Qt::transparent);
    {
        QPainter p(&flames);
        p.setRenderHint(QPainter::Antialiasing);
        paintLayers(p, QRectF(QPointF(), size), color_, levels);
    }
    auto* shadow =
        new QImage(ui::kit::pictureShadow(flames, kShadowBlur, ui::kit::withOpacity(color_, kShadowOpacity)));
    ++shadowsMade_;
    // Copied before the insert, because the cache takes ownership and may delete the picture at
    // once.
    const QImage out = *shadow;
    cache.insert(key, shadow, int(shadow->sizeInBytes()));
    return out;
}

void FireLevelMeter::setLevel(double level, const QColor& color) {
    color_ = color;
    if (level != target_) {
        // Must run before target_ and since_ change, since layerLevel reads both; the new swing
        // then starts without a jump.
        for (int i = 0; i < kLayers; ++i)
            from_[std::size_t(i)] = layerLevel(i);
        target_ = level;
        since_ = clock_();
    }
    update();
}

void FireLevelMeter::showEvent(QShowEvent*) {
    // Each showing starts afresh from the bottom.
    from_.fill(0);
    // target_ is kept, so the flames rise from 0 to the last level set.
    since_ = clock_();
    frames_.start();
}

void FireLevelMeter::hideEvent(QHideEvent*) {
    frames_.stop();
}

void FireLevelMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = flameRect();
    if (area.isEmpty()) return;
    // The shadow is made at one pixel per unit; blurred as it is, it scales up unseen.
    const QImage shadow = shadowFor(area.size());
    p.drawImage(QRectF(area.topLeft() + QPointF(-kShadowBlur, -kShadowBlur + kShadowDrop),
                       QSizeF(shadow.size()) / shadow.devicePixelRatio()),
                shadow);
    // The flames themselves use the exact heights; only the shadow rounds them.
    std::array<double, kLayers> levels{};
    for (int i = 0; i < kLayers; ++i)
        levels[std::size_t(i)] = layerLevel(i);
    paintLayers(p, area, color_, levels);
}

} // namespace zavoro::ui::recording
