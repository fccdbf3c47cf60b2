/*
 * Computes the teleprompter's slider ranges and applies slider moves and font size steps to the
 * settings store. Both write functions read the current settings first, derive one limited new
 * value and compare it with the stored one. Only a real difference reaches writeAll, which then
 * sets the changed value along with the others.
 */
#include "ui/teleprompter/TeleprompterSettingsWrite.h"

#include "services/AppSettingsStore.h"
#include "speech/TeleprompterService.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zavoro::ui::teleprompter {

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

void writeAll(services::AppSettingsStore& settings, double fontSize, double opacity, double speed) {
    // Read before the first setter runs, so the flag written back at the end is the one that held
    // when the change began.
    const bool autoScroll = settings.teleprompterAutoScrollEnabled();
    settings.setTeleprompterFontSize(fontSize);
    settings.setTeleprompterBackgroundOpacity(opacity);
    settings.setTeleprompterScrollSpeed(speed);
    settings.setTeleprompterAutoScrollEnabled(autoScroll);
}

} // namespace

SliderRange sliderRange(TeleprompterSlider slider) {
    return slider == TeleprompterSlider::backgroundOpacity ? SliderRange{0.1, 1.0, 0.01}
                                                           : SliderRange{0.5, 4.0, 0.05};
}

bool writeSliderValue(services::AppSettingsStore& settings, TeleprompterSlider slider, double value) {
    const SliderRange range = sliderRange(slider);
    // A value past the range lands on its end: 5.0 on the speed slider becomes 4.0, and with 4.0
    // already stored nothing is written. The range's step is not applied here, so a value between
    // two steps is kept as given.
    const double clamped = std::clamp(value, range.minimum, range.maximum);
    const auto current = speech::readTeleprompterSettings(settings);
    const bool opacity = slider == TeleprompterSlider::backgroundOpacity;
    const double stored = opacity ? current.backgroundOpacity : current.scrollSpeed;
    if (std::abs(stored - clamped) <= kEpsilon) return false;
    writeAll(settings, current.fontSize, opacity ? clamped : current.backgroundOpacity,
             opacity ? current.scrollSpeed : clamped);
    return true;
}

bool stepFontSize(services::AppSettingsStore& settings, int direction) {
    const auto current = speech::readTeleprompterSettings(settings);
    // Any direction that is not negative, zero included, steps up. From 119 the sum 121 is cut to
    // 120; from 120 it stays 120 and the call returns false.
    const double next = std::max(std::min(current.fontSize + (direction < 0 ? -2.0 : 2.0), 120.0), 14.0);
    if (std::abs(next - current.fontSize) <= kEpsilon) return false;
    writeAll(settings, next, current.backgroundOpacity, current.scrollSpeed);
    return true;
}

} // namespace zavoro::ui::teleprompter
