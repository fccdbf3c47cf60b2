#pragma once
// The bar's three device controls. Each shows what the bar hands it and reports choices
// through its callbacks: without access, a button that asks for it ("Allow", or "Settings"
// once refused); with the source on, a pull-down of devices and options; the camera and the
// microphone, switched off, a button that switches them on. The microphone control lays the
// flames over itself while sound comes in.

#include "capture/IOSDeviceDiscovery.h"
#include "services/PermissionService.h"
#include "ui/recording/BarButton.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

namespace zavoro::ui::recording {

class FireLevelMeter;

// What the system cannot do with an iPhone or iPad, as the user is told it.
inline constexpr char kIPhoneNotRecorded[] =
    "An iPhone's or iPad's screen cannot be recorded on this system: connected ones are listed, but not "
    "captured.";
// The tooltip of a camera source without access: why the camera cannot be used, where that is
// known (none is connected, say), else that access is needed.
QString cameraUnavailableTip(const QString& problem);

struct CameraMenuValues {
    services::PermissionStatus permission = services::PermissionStatus::notDetermined;
    bool isEnabled = false;
    bool isPiPVisible = false;
    std::vector<capture::MediaDevice> cameras;
    std::optional<QString> selectedCameraId;
    // Why the camera cannot be used (none connected, say); empty: not known.
    QString problem;
};

struct CameraMenuCallbacks {
    std::function<void()> togglePiP;
    std::function<void(const capture::MediaDevice&)> selectCamera;
    std::function<void()> disable;
    std::function<void()> requestPermission;
    std::function<void()> enable;
};

class CameraMenuButton : public BarButton {
    Q_OBJECT
public:
    CameraMenuButton(BarHover& hover, kit::ThemeManager& theme, CameraMenuCallbacks callbacks,
                     QWidget* parent = nullptr);
    void setValues(const CameraMenuValues& values);

private:
    kit::ThemeManager& theme_;
    CameraMenuCallbacks callbacks_;
};

struct MicrophoneMenuValues {
    services::PermissionStatus permission = services::PermissionStatus::notDetermined;
    bool isMicEnabled = false;
    float audioLevel = 0;
    bool isMicAnimationEnabled = true;
    std::vector<capture::MediaDevice> microphones;
    std::optional<QString> selectedMicId;
};

struct MicrophoneMenuCallbacks {
    std::function<void(bool on)> toggleMic;
    std::function<void(const capture::MediaDevice&)> selectMic;
    std::function<void()> toggleMicAnimation;
    std::function<void()> requestPermission;
};

class MicrophoneMenuButton : public BarButton {
    Q_OBJECT
public:
    MicrophoneMenuButton(BarHover& hover, kit::ThemeManager& theme, MicrophoneMenuCallbacks callbacks,
                         QWidget* parent = nullptr);
    ~MicrophoneMenuButton() override;
    // Rebuilds the form and the menu when anything but the level changed.
    void setValues(const MicrophoneMenuValues& values);
    // The flames, while they show; none otherwise.
    FireLevelMeter* levelMeter() const;

protected:
    bool event(QEvent* event) override;

private:
    void applyLevel();
    kit::ThemeManager& theme_;
    MicrophoneMenuCallbacks callbacks_;
    MicrophoneMenuValues values_;
    bool built_ = false;
    bool flames_ = false;
    QPointer<FireLevelMeter> meter_;
};

struct IPhoneMenuValues {
    services::PermissionStatus permission = services::PermissionStatus::notDetermined;
    QStringList usbDeviceNames;
    std::vector<capture::MediaDevice> iosDevices;
    std::optional<QString> selectedDeviceId;
};

struct IPhoneMenuCallbacks {
    std::function<void()> menuOpened;
    std::function<void()> requestPermission;
    std::function<void()> startRecording;
    std::function<void(const capture::MediaDevice&)> selectDevice;
    std::function<void()> refreshDevices;
};

class IPhoneMenuButton : public BarButton {
    Q_OBJECT
public:
    IPhoneMenuButton(BarHover& hover, kit::ThemeManager& theme, IPhoneMenuCallbacks callbacks,
                     QWidget* parent = nullptr);
    void setValues(const IPhoneMenuValues& values);

    // The entries that are capture endpoints (no USB placeholders), in order.
    static std::vector<capture::MediaDevice>
    recordableDevices(const std::vector<capture::MediaDevice>& devices);

private:
    kit::ThemeManager& theme_;
    IPhoneMenuCallbacks callbacks_;
};

// The permission form's short name and colour: "Allow" in the accent before anyone answered,
// "Settings" in textSecondary once refused.
QString permissionLabel(services::PermissionStatus status);
// The permission form's name for assistive technology, which names its source: "Allow Camera"
// before anyone answered, "Camera Settings" once refused.
QString permissionControlName(const QString& source, services::PermissionStatus status);
FaceColor permissionColor(services::PermissionStatus status);

} // namespace zavoro::ui::recording
