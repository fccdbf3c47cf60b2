#pragma once
// What the three acting preferences do when assigned: launchAtLogin writes or removes the
// autostart entry, showInMenuBar shows or hides the menu-bar item, collectUsageData
// switches analytics collection. A login item or menu-bar item that cannot follow is
// reported back to the store, which then keeps the value that really holds.
//
//   PreferenceEffects effects(loginService, analytics);
//   effects.setMenuBarItemProvider([&]() -> MenuBarItemControl& { return shell.menuBarItem(); });
//   store.setSideEffects(&effects);

#include "core/Expected.h"
#include "services/AppSettingsStore.h"

#include <functional>

namespace zavoro::services {

class AnalyticsService;
class LaunchAtLoginService;

// The shell's permanent menu-bar item, as the preference needs it.
class MenuBarItemControl {
public:
    virtual ~MenuBarItemControl() = default;
    // Shows or hides the item; an error says why it cannot (no tray on this desktop, say).
    virtual core::Expected<void, QString> updateVisibility(bool visible) = 0;
};

class PreferenceEffects final : public PreferenceSideEffects {
public:
    PreferenceEffects(LaunchAtLoginService& login, AnalyticsService& analytics);

    // Gives the menu-bar item, made by the provider the first time it is needed. Without
    // a provider (no shell yet) the preference is only stored.
    void setMenuBarItemProvider(std::function<MenuBarItemControl&()> provider) {
        menuBar_ = std::move(provider);
    }

    std::optional<SideEffectFailure> launchAtLoginAssigned(bool enabled) override;
    std::optional<SideEffectFailure> showInMenuBarAssigned(bool visible) override;
    void collectUsageDataAssigned(bool enabled) override;

private:
    LaunchAtLoginService& login_;
    AnalyticsService& analytics_;
    std::function<MenuBarItemControl&()> menuBar_;
};

} // namespace zavoro::services
