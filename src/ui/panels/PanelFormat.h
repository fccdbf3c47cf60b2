#pragma once
// How the side panels write the values they show: whole numbers cut towards zero, fractions
// as whole percentages, scale factors with one decimal, counts with their noun.

#include "timeline/Color.h"

#include <QColor>
#include <QString>

namespace zavoro::ui::panels {

// 12.9 → "12px", -0.5 → "0px"; a value that is no finite number shows as "0px".
QString pixelsText(double value);
// 0.456 → "45%", 0.999 → "99%".
QString percentText(double fraction);
// "%.1fx": 1.5 → "1.5x".
QString scaleText(double factor);
// "%.<decimals>fs": 0.125 with two decimals → "0.13s".
QString secondsText(double seconds, int decimals);
// 1 → "1 clip", 0 → "0 clips", 3 → "3 clips" (the noun given singular).
QString countText(long long count, const QString& noun);

QColor toQColor(const zavoro::timeline::Color& color);
zavoro::timeline::Color toColor(const QColor& color);

} // namespace zavoro::ui::panels
