#pragma once
// The Privacy page: the usage-analytics switch and the four permissions the recorder relies
// on (screen capture, camera, microphone, input events), each probed afresh whenever the page
// comes on screen or a permission changes, with the probe's problem as the row's help text.
// A row's button asks again or opens the desktop's settings; a settings program that cannot
// be run is told.

#include "services/PermissionService.h"

#include <QWidget>

#include <functional>

namespace zavoro {
class AppSettingsStore;
class ThemeManager;
} // namespace zavoro

namespace zavoro::settings {

class PermissionRow;

class PrivacySection : public QWidget {
    Q_OBJECT
public:
    PrivacySection(ThemeManager& theme, AppSettingsStore& settings, PermissionService& permissions,
                   std::function<void(const QString&)> tell, QWidget* parent = nullptr);

    void refreshPermissions();
    PermissionRow* row(PermissionPane pane) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void open(PermissionPane pane);
    void request(PermissionPane pane);

    PermissionService& permissions_;
    std::function<void(const QString&)> tell_;
    PermissionRow* screen_;
    PermissionRow* camera_;
    PermissionRow* microphone_;
    PermissionRow* accessibility_;
};

} // namespace zavoro::settings
