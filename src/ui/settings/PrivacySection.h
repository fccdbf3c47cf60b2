#pragma once
// The Privacy page: the usage-analytics switch and the four permissions the recorder relies
// on (screen capture, camera, microphone, input events), each probed afresh whenever the page
// comes on screen or a permission changes, with the probe's problem as the row's help text.
// A row's button asks again or opens the desktop's settings; a settings program that cannot
// be run is told.

#include "services/PermissionService.h"

#include <QWidget>

#include <functional>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::settings {

class PermissionRow;

class PrivacySection : public QWidget {
    Q_OBJECT
public:
    PrivacySection(kit::ThemeManager& theme, services::AppSettingsStore& settings,
                   services::PermissionService& permissions, std::function<void(const QString&)> tell,
                   QWidget* parent = nullptr);

    void refreshPermissions();
    PermissionRow* row(services::PermissionPane pane) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void open(services::PermissionPane pane);
    void request(services::PermissionPane pane);

    services::PermissionService& permissions_;
    std::function<void(const QString&)> tell_;
    PermissionRow* screen_;
    PermissionRow* camera_;
    PermissionRow* microphone_;
    PermissionRow* accessibility_;
};

} // namespace zavoro::ui::settings
