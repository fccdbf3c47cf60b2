#pragma once
// The microphone meter of the recording bar as arithmetic: one step of the display level from
// the monitor's raw level (an adaptive noise floor, a gate, a 1.6 power curve, the gain in
// decibels, then attack and release smoothing), the rest state, and the colour band of a
// level. All in 32-bit floats, as the bar keeps them.

#include <QColor>

namespace zavoro::ui::kit {
struct ThemeColors;
} // namespace zavoro::ui::kit

namespace zavoro::ui::recording {

struct AudioMeterState {
    float level = 0;          // shown, 0 to 1
    float noiseFloor = 0.03f; // kept between 0.02 and 0.12 once the meter runs
    bool operator==(const AudioMeterState&) const = default;
};

inline constexpr AudioMeterState kAudioMeterRest{};
inline constexpr double kAudioMeterInterval = 0.1; // seconds between two steps

// One step from `state` with the monitor's `raw` level and the microphone gain `boostDb`.
AudioMeterState audioMeterStep(AudioMeterState state, float raw, double boostDb);

// The level above which the flames show.
inline constexpr float kFlameThreshold = 0.03f;

enum class LevelBand { accent, yellow, orange, red };
// Above 0.85 red, above 0.7 orange, above 0.5 yellow, else the accent.
LevelBand levelBand(float level);
QColor levelColor(float level, const kit::ThemeColors& colors);

} // namespace zavoro::ui::recording
