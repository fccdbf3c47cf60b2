#include "ui/kit/Style.h"

#include "ui/kit/Theme.h"

#include <QFontDatabase>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zavoro::ui::kit {

TextStyleMetrics textStyleMetrics(TextStyle style) {
    switch (style) {
    case TextStyle::caption:
        return {10, QFont::Normal};
    case TextStyle::caption2:
        return {10, QFont::Normal};
    case TextStyle::callout:
        return {12, QFont::Normal};
    case TextStyle::subheadline:
        return {11, QFont::Normal};
    case TextStyle::headline:
        return {13, QFont::DemiBold};
    case TextStyle::title:
        return {22, QFont::Normal};
    case TextStyle::title2:
        return {17, QFont::Normal};
    case TextStyle::title3:
        return {15, QFont::Normal};
    }
    return {12, QFont::Normal};
}

QFont systemFont(double pixelSize, QFont::Weight weight) {
    QFont f;
    const QString systemSans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    f.setFamilies({QStringLiteral("Inter"), systemSans, QStringLiteral("sans-serif")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setWeight(weight);
    return f;
}

QFont font(TextStyle style) {
    const auto m = textStyleMetrics(style);
    return systemFont(m.pixelSize, m.weight);
}

QFont font(TextStyle style, QFont::Weight weight) {
    return systemFont(textStyleMetrics(style).pixelSize, weight);
}

QColor systemColor(SystemColor color) {
    switch (color) {
    case SystemColor::blue:
        return QColor(0, 122, 255);
    case SystemColor::green:
        return QColor(40, 205, 65);
    case SystemColor::orange:
        return QColor(255, 149, 0);
    case SystemColor::red:
        return QColor(255, 59, 48);
    case SystemColor::yellow:
        return QColor(255, 204, 0);
    case SystemColor::darkGray:
        return QColor(85, 85, 85);
    }
    return QColor(Qt::gray);
}

QColor withOpacity(const QColor& color, double factor) {
    QColor c = color;
    c.setAlphaF(float(std::clamp(color.alphaF() * factor, 0.0, 1.0)));
    return c;
}

double paintingPixelRatio(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    const double scale = std::hypot(t.m11(), t.m12());
    const double device = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return std::max({1.0, device, scale});
}

QPainterPath continuousRoundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    if (rect.isEmpty()) return path;
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2.0);
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    // Each corner starts its curve a little before the circular corner would (1.28 r) and
    // bends through two cubic segments, so the curvature grows smoothly from the straight
    // edge. Where that run does not fit (a capsule end) the corner falls back to the circle.
    const double w = rect.width(), h = rect.height();
    const double ext = std::min({1.28 * r, w / 2.0, h / 2.0});
    if (ext < 1.28 * r - 1e-9) {
        path.addRoundedRect(rect, r, r);
        return path;
    }
    const double l = rect.left(), t = rect.top(), rr = rect.right(), b = rect.bottom();
    const double k1 = 0.64 * r; // the control handles' run along each edge
    path.moveTo(l + ext, t);
    path.lineTo(rr - ext, t);
    path.cubicTo(rr - ext + k1, t, rr, t + ext - k1, rr, t + ext);
    path.lineTo(rr, b - ext);
    path.cubicTo(rr, b - ext + k1, rr - ext + k1, b, rr - ext, b);
    path.lineTo(l + ext, b);
    path.cubicTo(l + ext - k1, b, l, b - ext + k1, l, b - ext);
    path.lineTo(l, t + ext);
    path.cubicTo(l, t + ext - k1, l + ext - k1, t, l + ext, t);
    path.closeSubpath();
    return path;
}

double springValue(double t, double response, double dampingFraction) {
    if (!(t > 0)) return 0.0;
    if (!(response > 0)) return 1.0;
    const double omega = 2.0 * std::numbers::pi / response;
    const double zeta = std::max(0.0, dampingFraction);
    if (zeta < 1.0) {
        const double wd = omega * std::sqrt(1.0 - zeta * zeta);
        const double decay = std::exp(-zeta * omega * t);
        return 1.0 - decay * (std::cos(wd * t) + zeta * omega / wd * std::sin(wd * t));
    }
    // Critically damped (and beyond, treated alike).
    return 1.0 - std::exp(-omega * t) * (1.0 + omega * t);
}

double springSettlingTime(double response, double dampingFraction) {
    if (!(response > 0)) return 0.0;
    const double omega = 2.0 * std::numbers::pi / response;
    const double zeta = std::clamp(dampingFraction, 0.05, 1.0);
    // The swing's envelope starts at 1 / sqrt(1 - zeta^2) (critically damped: near 1 + omega t).
    const double amplitude = zeta < 0.99 ? 1.0 / std::sqrt(1.0 - zeta * zeta) : 8.0;
    return std::log(1000.0 * amplitude) / (zeta * omega);
}

SpringAnimation::SpringAnimation(double response, double dampingFraction, QObject* parent)
    : QVariantAnimation(parent), response_(response), damping_(dampingFraction) {
    setDuration(std::max(1, int(std::lround(springSettlingTime(response, dampingFraction) * 1000.0))));
    setEasingCurve(QEasingCurve::Linear);
}

void SpringAnimation::animateTo(double from, double to) {
    const double origin = state() == Running ? currentValue().toDouble() : from;
    stop();
    setStartValue(origin);
    setEndValue(to);
    if (origin == to)
        setCurrentTime(duration());
    else
        QVariantAnimation::start();
}

QVariant SpringAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const {
    const double a = from.toDouble(), b = to.toDouble();
    if (progress >= 1.0) return b;
    const double seconds = progress * duration() / 1000.0;
    return a + (b - a) * springValue(seconds, response_, damping_);
}

} // namespace zavoro::ui::kit
