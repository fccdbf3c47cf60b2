#include "services/PreferenceEffects.h"

#include "services/AnalyticsService.h"
#include "services/LoginItem.h"

namespace zavoro::services {

PreferenceEffects::PreferenceEffects(LaunchAtLoginService& login, AnalyticsService& analytics)
    : login_(login), analytics_(analytics) {}

std::optional<SideEffectFailure> PreferenceEffects::launchAtLoginAssigned(bool enabled) {
    auto done = login_.setEnabled(enabled);
    if (done) return std::nullopt;
    return SideEffectFailure{login_.isEnabled(), done.error()};
}

std::optional<SideEffectFailure> PreferenceEffects::showInMenuBarAssigned(bool visible) {
    if (!menuBar_) return std::nullopt;
    auto done = menuBar_().updateVisibility(visible);
    if (done) return std::nullopt;
    return SideEffectFailure{!visible, done.error()};
}

void PreferenceEffects::collectUsageDataAssigned(bool enabled) {
    analytics_.setCollectionEnabled(enabled);
}

} // namespace zavoro::services
