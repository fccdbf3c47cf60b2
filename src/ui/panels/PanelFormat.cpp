/*
 * Turns numbers into the short texts the panels show and converts colours between the timeline's
 * form and Qt's; whole() does the cutting for pixels and percentages, while scales and seconds are
 * rounded by the printf format.
 */
#include "ui/panels/PanelFormat.h"

#include <cmath>
#include <limits>

namespace zavoro::ui::panels {

namespace {
// Casting a value outside the range of long long is undefined, so NaN, infinities and magnitudes
// from 9.2e18 up, just under 2^63, give 0 instead.
long long whole(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0;
    return static_cast<long long>(std::trunc(value));
}
} // namespace

QString pixelsText(double value) {
    return QString::number(whole(value)) + QStringLiteral("px");
}

QString percentText(double fraction) {
    return QString::number(whole(fraction * 100.0)) + QStringLiteral("%");
}

QString scaleText(double factor) {
    return QString::asprintf("%.1fx", factor);
}

QString secondsText(double seconds, int decimals) {
    return QString::asprintf("%.*fs", decimals, seconds);
}

// Only exactly 1 stays singular; the plural is a bare "s", so the noun must form its plural that
// way.
QString countText(long long count, const QString& noun) {
    return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

QColor toQColor(const zavoro::timeline::Color& c) {
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

zavoro::timeline::Color toColor(const QColor& c) {
    const QColor rgb = c.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

} // namespace zavoro::ui::panels
