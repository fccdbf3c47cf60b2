#pragma once
// The floating recording bar: one row of 48 × 48 controls on a rounded, translucent strip from
// which every recording starts. Left to right: camera, microphone, system sound | display,
// window, area, camera only, iPhone/iPad | library, (update), teleprompter, settings, close.
// It holds no recording logic: its source buttons open the pickers, its device controls change
// the settings, the device list and the camera bubble. One highlight glides to the hovered
// control.
//
// The first time a bar comes on screen it runs its start-up: after 0.5 s the permission states,
// a device refresh, the camera bubble, microphone metering, the entrance and placement. What the
// application does then (the data folders, the speech model, the update checks) it is told
// through `shown` and `appeared`. While it shows, the microphone meter steps every 0.1 s and the
// permission states are read again every 2 s.

#include "capture/IOSDeviceDiscovery.h"
#include "services/PermissionService.h"
#include "ui/kit/AppearEffect.h"
#include "ui/kit/Motion.h"
#include "ui/recording/BarMeter.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace zavoro::services {
class AppSettingsStore;
class NearbyDevicePermissionService;
class UpdateService;
class WorkspaceRouter;
} // namespace zavoro::services
namespace zavoro::capture {
class AudioLevelMonitor;
class DeviceManager;
} // namespace zavoro::capture
namespace zavoro::ui::teleprompter {
class RecordingTeleprompterWindowController;
} // namespace zavoro::ui::teleprompter
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::editing {
class FileChooser;
} // namespace zavoro::editing
namespace zavoro::core {
class Scheduler;
} // namespace zavoro::core
namespace zavoro::speech {
class TeleprompterService;
} // namespace zavoro::speech

namespace zavoro::ui::recording {

class BarButton;
class BarHover;
class CameraMenuButton;
class CameraPiPWindowController;
class HoverHighlight;
class IPhoneMenuButton;
class MicrophoneMenuButton;
class SelfieButton;
class SystemAudioButton;
class TeleprompterMenuButton;
class UpdateButton;
struct CameraMenuCallbacks;
struct IPhoneMenuCallbacks;
struct MicrophoneMenuCallbacks;
struct TeleprompterMenuCallbacks;

struct FloatingBarServices {
    services::AppSettingsStore& settings;
    kit::ThemeManager& theme;
    capture::DeviceManager& devices;
    capture::AudioLevelMonitor& levelMonitor;
    services::PermissionService& permissions;
    core::Scheduler& scheduler;
    CameraPiPWindowController* bubble = nullptr;
    services::NearbyDevicePermissionService* bluetooth = nullptr;
    services::UpdateService* updates = nullptr;
    speech::TeleprompterService* teleprompter = nullptr;
    teleprompter::RecordingTeleprompterWindowController* teleprompterPanel = nullptr;
    services::WorkspaceRouter* router = nullptr;
    ::zavoro::editing::FileChooser* scriptChooser = nullptr;
    // The clock of the entrance (empty: the steady clock).
    ui::kit::MotionClock clock;
};

struct FloatingBarActions {
    std::function<void()> showDisplaySelection;
    std::function<void()> showWindowSelection;
    std::function<void()> showAreaSelection;
    std::function<void()> showSelfieRecording;
    // Starts recording an iPhone or iPad screen (id, name).
    std::function<void(const QString&, const QString&)> startDeviceRecording;
    std::function<void()> openLibrary;
    std::function<void()> openSettings;
    // Tells the user something (a toast): why a source cannot start.
    std::function<void(const QString&)> tell;
    // Hides every window of the application (the tray item stays).
    std::function<void()> close;
    // Places the bar's window 24 above the bottom of its screen, centred.
    std::function<void()> placeWindow;
    // The bar came on screen (`first`: for the first time); and, once, it has appeared (its
    // entrance began, after its start-up's pause and device refresh).
    std::function<void(bool first)> shown;
    std::function<void()> appeared;
};

class FloatingBarView : public QWidget {
    Q_OBJECT
public:
    FloatingBarView(FloatingBarServices services, FloatingBarActions actions, QWidget* parent = nullptr);
    ~FloatingBarView() override;

    services::PermissionStatus cameraStatus() const { return cameraStatus_; }
    services::PermissionStatus microphoneStatus() const { return microphoneStatus_; }
    bool isCameraPiPVisible() const { return cameraPiPVisible_; }
    bool isAppeared() const { return appeared_; }
    AudioMeterState meter() const { return meter_; }
    BarHover& hover() { return *hover_; }
    HoverHighlight& highlight() { return *highlight_; }

    // The controls by hover id ("camera", "mic", ..., "close"), and the ones on show in order.
    BarButton* control(const QString& hoverId) const;
    QStringList shownItems() const;

    // One step of the microphone meter (the 0.1 s timer's), and the monitor's state brought in
    // line with the switches.
    void updateAudioMeter();
    void updateAudioMonitoring();
    // The permission states read again (the 2 s timer's).
    void refreshPermissionStatus();
    // Ends the entrance and the glide at once (for pictures of the bar).
    void finishAnimations();
    // How the bar is drawn at this moment of its entrance: faded, grown from 0.8 and blurred
    // before, as it is once on screen.
    ui::kit::AppearLook entranceLook() const;
    // As it is drawn: where nothing blends the window with the desktop the bar cannot fade, so
    // it is opaque and the window's shape grows with it instead.
    ui::kit::AppearLook drawnEntranceLook() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void build();
    // The bar's three groups of controls, left to right, each made in its order on the bar.
    QList<BarButton*> buildDeviceControls();
    QList<BarButton*> buildSourceButtons();
    QList<BarButton*> buildToolButtons();
    BarButton* plainButton(const QString& id, const QString& icon, const QString& label,
                           const std::function<void()>& action);
    CameraMenuCallbacks cameraMenuCallbacks();
    MicrophoneMenuCallbacks microphoneMenuCallbacks();
    IPhoneMenuCallbacks iPhoneMenuCallbacks();
    TeleprompterMenuCallbacks teleprompterMenuCallbacks();
    void refresh();
    void runStartupSequence();
    void setCameraStatus(services::PermissionStatus status);
    void setMicrophoneStatus(services::PermissionStatus status);
    void showCameraBubble();
    void orderBubbleOut();
    void resetAudioMeter();
    void selectCamera(const capture::MediaDevice& device);
    void requestCameraAccess();
    // Opens the desktop's settings for `pane`; when it cannot, tells the user why.
    void openSettings(services::PermissionPane pane);
    void tell(const QString& message);
    void requestMicrophoneAccess();
    void requestSelfieAccess();
    void startIOSRecording();
    void pickTeleprompterScript();
    void moveHighlight();
    void shapeWindowForEntrance();
    // One frame of the entrance; false once it rests.
    bool entranceFrame();

    FloatingBarServices s_;
    FloatingBarActions a_;
    std::unique_ptr<BarHover> hover_;
    HoverHighlight* highlight_ = nullptr;
    CameraMenuButton* camera_ = nullptr;
    MicrophoneMenuButton* mic_ = nullptr;
    SystemAudioButton* system_ = nullptr;
    SelfieButton* selfie_ = nullptr;
    IPhoneMenuButton* iphone_ = nullptr;
    UpdateButton* update_ = nullptr;
    TeleprompterMenuButton* teleprompterMenu_ = nullptr;
    QList<BarButton*> controls_;

    services::PermissionStatus cameraStatus_ = services::PermissionStatus::notDetermined;
    services::PermissionStatus microphoneStatus_ = services::PermissionStatus::notDetermined;
    bool cameraPiPVisible_ = false;
    bool appeared_ = false;
    bool startupRan_ = false;
    AudioMeterState meter_;
    ui::kit::MotionClock clock_;
    ui::kit::Motion entrance_ = ui::kit::Motion::spring(0.5, 0.7); // 0 before, 1 on screen
    ui::kit::MotionTicker* entranceTicker_;
    ui::kit::AppearEffect* entranceEffect_ = nullptr;
    QTimer meterTimer_, permissionTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace zavoro::ui::recording
