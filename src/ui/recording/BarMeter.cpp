/*
 * Turns one raw microphone reading into the next shown level and picks a colour for it; nothing is
 * remembered between calls, so the caller must pass back the state it last received.
 */
#include "ui/recording/BarMeter.h"

#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"

#include <algorithm>
#include <cmath>

namespace zavoro::ui::recording {

AudioMeterState audioMeterStep(AudioMeterState state, float raw, double boostDb) {
    float floor = state.noiseFloor;
    if (floor > raw)
        floor = std::max(floor * 0.98f + raw * 0.02f, 0.02f); // quieter: follow down fast
    else
        floor = std::min(floor * 0.995f + raw * 0.005f, 0.12f); // louder: follow up slowly
    const float span = 1.0f - floor;
    const float above = raw - floor;
    // A reading under the floor counts as silence, which also keeps a negative base out of pow.
    const float normalised = above < 0 ? 0.0f : std::min(above / std::max(span, 0.0001f), 1.0f);
    const float shaped = std::pow(normalised, 1.6f);
    const auto gain = static_cast<float>(std::pow(10.0, boostDb / 20.0));
    const float value = std::min(shaped * gain, 1.0f);
    const float shown =
        value > state.level ? value * 0.4f + state.level * 0.6f : value * 0.15f + state.level * 0.85f;
    return AudioMeterState{shown, floor};
}

LevelBand levelBand(float level) {
    if (level > 0.85f) return LevelBand::red;
    if (level > 0.7f) return LevelBand::orange;
    if (level > 0.5f) return LevelBand::yellow;
    return LevelBand::accent;
}

QColor levelColor(float level, const kit::ThemeColors& colors) {
    switch (levelBand(level)) {
    case LevelBand::red:
        return ui::kit::systemColor(ui::kit::SystemColor::red);
    case LevelBand::orange:
        return ui::kit::systemColor(ui::kit::SystemColor::orange);
    case LevelBand::yellow:
        return ui::kit::systemColor(ui::kit::SystemColor::yellow);
    case LevelBand::accent:
        break;
    }
    return colors.accentPrimary;
}

} // namespace zavoro::ui::recording
