/*
 * Turns numbers into the panels' texts, with a dash for values that have no such form.
 * Whole-number, duration and time forms pass hasWholeForm() before any cast to a 64-bit integer;
 * fixed() needs just a finite value, since it does not cast.
 */
#include "ui/properties/PropertyFormat.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

namespace zavoro::ui::properties {
namespace {

// Products such as 0.7 × 30 land a hair under the whole number they stand for; a digit is
// counted once the value is within this distance of it.
constexpr double kDigitSlack = 1e-9;

bool hasWholeForm(double value) {
    // The limit lies slightly below 2^63, about 9.22e18, beyond which the casts would be
    // undefined.
    return std::isfinite(value) && std::fabs(value) < 9.2e18;
}

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QString noValue() {
    return QStringLiteral("\u2013");
}

QString wholeNumber(double value, const QString& unit) {
    if (!hasWholeForm(value)) return noValue();
    return QString::number(static_cast<long long>(std::trunc(value))) + unit;
}

QString truncatedPercent(double fraction) {
    return wholeNumber(fraction * 100.0, QStringLiteral("%"));
}

QString fixed(double value, int decimals, const QString& suffix) {
    if (!std::isfinite(value)) return noValue();
    return fromStd(fmt::format("{:.{}f}", value, decimals)) + suffix;
}

QString roundedPercent(double fraction) {
    return fixed(fraction * 100.0, 0, QStringLiteral("%"));
}

QString formatDuration(double seconds) {
    if (!hasWholeForm(seconds)) return noValue();
    const double whole = std::trunc(seconds);
    const long long s = static_cast<long long>(whole);
    // 4.3 - 4 is slightly under 0.3, and the slack makes it 3 tenths. The cap keeps a value a hair
    // under 8 at "7.9s" instead of a tenth digit of 10.
    const long long tenths =
        std::min(9LL, static_cast<long long>(std::trunc(std::fabs(seconds - whole) * 10.0 + kDigitSlack)));
    // Integer zero has no sign, so -0.5 needs its minus added here.
    const char* sign = seconds < 0 && s == 0 ? "-" : "";
    if (s < 60) return fromStd(fmt::format("{}{}.{}s", sign, s, tenths));
    return fromStd(fmt::format("{}:{:02}.{}", s / 60, s % 60, tenths));
}

QString formatTime(double seconds) {
    if (!hasWholeForm(seconds)) return noValue();
    const double whole = std::trunc(seconds);
    const long long w = static_cast<long long>(whole);
    const double part = (seconds - whole) * 30.0;
    // The slack follows the sign of the part, pushing away from zero before truncation: 10.1 gives
    // just under 3 frames and shows as "00:10:03".
    const long long frames =
        static_cast<long long>(std::trunc(part + (part < 0 ? -kDigitSlack : kDigitSlack)));
    return fromStd(fmt::format("{:02}:{:02}:{:02}", w / 60, w % 60, frames));
}

} // namespace zavoro::ui::properties
