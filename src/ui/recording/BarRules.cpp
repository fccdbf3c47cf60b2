/*
 * Decides small questions for the bar from the arguments alone, keeping no state.
 */
#include "ui/recording/BarRules.h"

#include <algorithm>

namespace zavoro::ui::recording {

std::optional<QString> hoverAfterLeaving(const std::optional<QString>& hovered, const QString& id) {
    if (hovered != id) return hovered;
    return std::nullopt;
}

int frameRateForCamera(int stored, int cameraMax) {
    // A stored 24 with a camera reaching 55 becomes 50, while a stored 60 stays even if the camera
    // reaches only 30.
    if (stored == 30 || stored == 50 || stored == 60) return stored;
    if (cameraMax >= 60) return 60;
    if (cameraMax >= 50) return 50;
    return 30;
}

bool showsUpdateControl(const services::UpdateState& state) {
    return state.kind == services::UpdateState::Kind::available ||
           state.kind == services::UpdateState::Kind::downloading ||
           state.kind == services::UpdateState::Kind::readyToInstall;
}

ui::kit::AppearLook barEntranceLook(double progress) {
    // The scale is left unclamped so the overshoot shows: at 1.05 it is 1.01, while opacity stays
    // 1 and blur 0.
    return ui::kit::AppearLook{std::clamp(progress, 0.0, 1.0), 0.8 + 0.2 * progress,
                               std::max(0.0, kBarEntranceBlur * (1.0 - progress))};
}

} // namespace zavoro::ui::recording
