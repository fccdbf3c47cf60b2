#pragma once
// Changes of the teleprompter's display settings from its controls. A change is written
// together with the other three settings (those with their current values), and not at all
// when it does not move the stored value by more than the double's machine epsilon; the
// store's change signals then make every teleprompter view render again.

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services

namespace zavoro::ui::teleprompter {

enum class TeleprompterSlider { backgroundOpacity, scrollSpeed };

struct SliderRange {
    double minimum, maximum, step;
};
SliderRange sliderRange(TeleprompterSlider slider);

// Clamps `value` to the slider's range and writes it; false when nothing was written.
bool writeSliderValue(services::AppSettingsStore& settings, TeleprompterSlider slider, double value);

// The text size one step (2) smaller or larger, limited to 14 ... 120; false when unchanged.
bool stepFontSize(services::AppSettingsStore& settings, int direction);

} // namespace zavoro::ui::teleprompter
