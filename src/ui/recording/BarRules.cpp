#include "ui/recording/BarRules.h"

#include <algorithm>

namespace zavoro {

std::optional<QString> hoverAfterEntering(const std::optional<QString>& hovered, const QString& id) {
    if (hovered == id) return hovered;
    return id;
}

std::optional<QString> hoverAfterLeaving(const std::optional<QString>& hovered, const QString& id) {
    if (hovered != id) return hovered;
    return std::nullopt;
}

int frameRateForCamera(int stored, int cameraMax) {
    if (stored == 30 || stored == 50 || stored == 60) return stored;
    if (cameraMax >= 60) return 60;
    if (cameraMax >= 50) return 50;
    return 30;
}

bool showsUpdateControl(const UpdateState& state) {
    return state.kind == UpdateState::Kind::available || state.kind == UpdateState::Kind::downloading ||
           state.kind == UpdateState::Kind::readyToInstall;
}

QStringList floatingBarItems(const UpdateState& state) {
    QStringList items{QStringLiteral("camera"), QStringLiteral("mic"),     QStringLiteral("system"),
                      QStringLiteral("|"),      QStringLiteral("display"), QStringLiteral("window"),
                      QStringLiteral("area"),   QStringLiteral("me"),      QStringLiteral("iphone"),
                      QStringLiteral("|"),      QStringLiteral("library")};
    if (showsUpdateControl(state)) items << QStringLiteral("update");
    items << QStringLiteral("teleprompter_menu") << QStringLiteral("settings") << QStringLiteral("close");
    return items;
}

kit::AppearLook barEntranceLook(double progress) {
    return kit::AppearLook{std::clamp(progress, 0.0, 1.0), 0.8 + 0.2 * progress,
                           std::max(0.0, kBarEntranceBlur * (1.0 - progress))};
}

} // namespace zavoro
