#pragma once
// The main window's content while the screen cannot be recorded or the mouse cannot be
// followed: a 340 × 500 card listing screen recording and accessibility (required) and the
// camera and microphone (optional), each with its state and one button, a "Refresh
// Permissions" button, and "Get Started", enabled once both required ones are granted.
//
// Linux has no permission prompts: each state is what the permission service's probe finds
// (its problem text is the row's tooltip). The view probes when it shows and every second
// after, always off the GUI thread, and never starts a probe while one is still out. "Allow"
// probes again; "Settings" runs the desktop's settings program, whose failure is a toast.

#include "services/PermissionService.h"
#include "ui/kit/Theme.h"

#include <QWidget>

#include <array>
#include <functional>

class QTimer;

namespace zavoro::ui::kit {
class ThemeManager;
class AppButton;
class SpringAnimation;
} // namespace zavoro::ui::kit
namespace zavoro::services {
class ToastManager;
} // namespace zavoro::services

namespace zavoro::ui::workspace {

struct PermissionButtonLook {
    QString title; // "Allow", "Granted" or "Settings"
    QColor text;
    QColor fill;
    QColor outline;
    bool clickable = true;
    double opacity = 1.0;
    QColor icon;
};
PermissionButtonLook permissionButtonLook(services::PermissionStatus status, const kit::ThemeColors& palette);
// What a row's button is called for assistive technology: "Allow Camera", "Camera Granted",
// "Camera Settings".
QString permissionButtonName(const QString& permission, services::PermissionStatus status);

// Both required permissions (screen recording and accessibility) are granted.
inline bool requiredPermissionsGranted(const services::PermissionStatuses& s) {
    return s.screenRecording == services::PermissionStatus::granted &&
           s.accessibility == services::PermissionStatus::granted;
}

class OnboardingPermissionsView : public QWidget {
    Q_OBJECT
public:
    enum class Row { screenRecording, accessibility, camera, microphone };

    OnboardingPermissionsView(kit::ThemeManager& theme, services::PermissionService& permissions,
                              services::ToastManager& toasts, std::function<void()> onCompleted,
                              QWidget* parent = nullptr);

    const services::PermissionStatuses& statuses() const { return statuses_; }
    bool isChecking() const { return checking_; }
    ui::kit::AppButton* rowButton(Row row) const { return rowButtons_[size_t(row)]; }
    ui::kit::AppButton* refreshButton() const { return refresh_; }
    ui::kit::AppButton* continueButton() const { return continue_; }
    QString rowToolTip(Row row) const;

    // Probes the four again, off the GUI thread (skipped while one probe is still out).
    void checkAllPermissions();
    // Forgets the cached answers, then checks again.
    void refreshPermissions();
    // The poll's interval (1 s by default).
    void setPollInterval(int ms);
    // Shows these states (what a check found).
    void showStatuses(const services::PermissionStatuses& statuses);
    // Ends the entrance animation in place.
    void finishEntrance();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rowClicked(Row row);
    void openSettings(services::PermissionPane pane);
    services::PermissionStatus status(Row row) const;
    void updateContinue();

    kit::ThemeManager& theme_;
    services::PermissionService& permissions_;
    services::ToastManager& toasts_;
    std::function<void()> onCompleted_;
    services::PermissionStatuses statuses_;
    bool checking_ = false;
    bool recheckWanted_ = false;
    QWidget* content_;
    std::array<QWidget*, 4> rows_{};
    std::array<ui::kit::AppButton*, 4> rowButtons_{};
    ui::kit::AppButton* refresh_;
    ui::kit::AppButton* continue_;
    QTimer* poll_;
    ui::kit::SpringAnimation* entrance_;
    double animateIn_ = 0;
};

} // namespace zavoro::ui::workspace
