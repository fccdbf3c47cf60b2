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

namespace zavoro {

class AppSettingsStore;
class AudioLevelMonitor;
class BarButton;
class BarHover;
class CameraMenuButton;
class CameraPiPWindowController;
class DeviceManager;
class HoverHighlight;
class IPhoneMenuButton;
class MicrophoneMenuButton;
class NearbyDevicePermissionService;
class RecordingTeleprompterWindowController;
class SelfieButton;
class SystemAudioButton;
class TeleprompterMenuButton;
class ThemeManager;
class UpdateButton;
class UpdateService;
class WorkspaceRouter;
struct CameraMenuCallbacks;
struct IPhoneMenuCallbacks;
struct MicrophoneMenuCallbacks;
struct TeleprompterMenuCallbacks;

namespace editing {
class FileChooser;
}
namespace core {
class Scheduler;
} // namespace core
namespace speech {
class TeleprompterService;
} // namespace speech

struct FloatingBarServices {
    AppSettingsStore& settings;
    ThemeManager& theme;
    DeviceManager& devices;
    AudioLevelMonitor& levelMonitor;
    PermissionService& permissions;
    core::Scheduler& scheduler;
    CameraPiPWindowController* bubble = nullptr;
    NearbyDevicePermissionService* bluetooth = nullptr;
    UpdateService* updates = nullptr;
    speech::TeleprompterService* teleprompter = nullptr;
    RecordingTeleprompterWindowController* teleprompterPanel = nullptr;
    WorkspaceRouter* router = nullptr;
    editing::FileChooser* scriptChooser = nullptr;
    // The clock of the entrance (empty: the steady clock).
    kit::MotionClock clock;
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

    PermissionStatus cameraStatus() const { return cameraStatus_; }
    PermissionStatus microphoneStatus() const { return microphoneStatus_; }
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
    kit::AppearLook entranceLook() const;
    // As it is drawn: where nothing blends the window with the desktop the bar cannot fade, so
    // it is opaque and the window's shape grows with it instead.
    kit::AppearLook drawnEntranceLook() const;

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
    void setCameraStatus(PermissionStatus status);
    void setMicrophoneStatus(PermissionStatus status);
    void showCameraBubble();
    void orderBubbleOut();
    void resetAudioMeter();
    void selectCamera(const MediaDevice& device);
    void requestCameraAccess();
    // Opens the desktop's settings for `pane`; when it cannot, tells the user why.
    void openSettings(PermissionPane pane);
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

    PermissionStatus cameraStatus_ = PermissionStatus::notDetermined;
    PermissionStatus microphoneStatus_ = PermissionStatus::notDetermined;
    bool cameraPiPVisible_ = false;
    bool appeared_ = false;
    bool startupRan_ = false;
    AudioMeterState meter_;
    kit::MotionClock clock_;
    kit::Motion entrance_ = kit::Motion::spring(0.5, 0.7); // 0 before, 1 on screen
    kit::MotionTicker* entranceTicker_;
    kit::AppearEffect* entranceEffect_ = nullptr;
    QTimer meterTimer_, permissionTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace zavoro
