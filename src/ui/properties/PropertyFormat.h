#pragma once
// The number texts of the item property panels, one locale-independent formatter for all of
// them. A value that is not a finite number (or, for the whole-number forms, lies beyond the
// 64-bit range) shows as "–".

#include <QString>

namespace zavoro::ui::properties {

// The dash shown for a value without a number form.
QString noValue();

// The value truncated toward zero to a whole number ("%lld"), then `unit` ("px", "%").
QString wholeNumber(double value, const QString& unit = {});
// The fraction as a whole percent, truncated: 0.289 → "28%".
QString truncatedPercent(double fraction);
// Fixed decimals with a suffix: fixed(1.5, 1, "x") → "1.5x", fixed(0.5, 2, "s") → "0.50s".
QString fixed(double value, int decimals, const QString& suffix = {});
// Rounded to the nearest whole percent ("%.0f%%"): 0.333 → "33%".
QString roundedPercent(double fraction);

// A length in seconds with its tenths truncated: "7.9s" under a minute, "1:15.2" from then on.
QString formatDuration(double seconds);
// Minutes, seconds and frames at 30 per second: 75.5 → "01:15:15" (minutes are not folded).
QString formatTime(double seconds);

} // namespace zavoro::ui::properties
