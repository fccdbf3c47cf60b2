#pragma once
// The bar's three single-click status controls, each explaining its state in a tooltip: the
// system sound switch, the camera-only recording (asking for camera access first when it is
// missing) and the update control, which follows the update service and starts the download.

#include "services/PermissionService.h"
#include "ui/recording/BarButton.h"

#include <functional>

namespace zavoro::services {
class UpdateService;
} // namespace zavoro::services

namespace zavoro::ui::recording {

class SystemAudioButton : public BarButton {
    Q_OBJECT
public:
    SystemAudioButton(BarHover& hover, kit::ThemeManager& theme, std::function<void()> onToggle,
                      QWidget* parent = nullptr);
    void setEnabledState(bool recordsSystemAudio);
};

class SelfieButton : public BarButton {
    Q_OBJECT
public:
    SelfieButton(BarHover& hover, kit::ThemeManager& theme, std::function<void()> onRequestPermission,
                 std::function<void()> onShowOverlay, QWidget* parent = nullptr);
    // `problem`: why the camera cannot be used (none connected, say), told in the tooltip.
    void setPermission(services::PermissionStatus status, const QString& problem = {});

private:
    std::function<void()> request_, show_;
};

// Shown by the bar while an update is available, downloading or ready to install. A click on
// an available update downloads and installs it; once the archive is ready the control is
// disabled and asks the service to install it (the service runs one installation at a time).
class UpdateButton : public BarButton {
    Q_OBJECT
public:
    UpdateButton(BarHover& hover, kit::ThemeManager& theme, services::UpdateService& updates,
                 QWidget* parent = nullptr);

private:
    void refresh();
    services::UpdateService& updates_;
};

} // namespace zavoro::ui::recording
