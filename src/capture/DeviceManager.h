#pragma once
// The one list of cameras, microphones and iPhone or iPad sources, the user's three choices
// (kept in the preferences under "selectedCameraId", "selectedMicrophoneId" and
// "selectedIOSDeviceId"), and whether the camera and the microphone may be used. A refresh
// scans on a worker thread and publishes on the main thread; when scans overlap, only the
// newest one's result is published. A camera or microphone plugged in or out starts a
// refresh. Main thread.

#include "capture/IOSDeviceDiscovery.h"
#include "platform/pulse/SourceWatch.h"

#include <QFileSystemWatcher>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core

namespace zavoro::capture {

struct DeviceScanResult {
    std::vector<MediaDevice> cameras;
    std::vector<MediaDevice> microphones;
    std::vector<MediaDevice> iosDevices;
    int iosCaptureCount = 0;
    QStringList appleUSBProductNames;
    bool videoAuthorized = false;
    bool audioAuthorized = false;
};

class DeviceManager : public QObject {
    Q_OBJECT
public:
    // Where the scan looks; the defaults are the system's. Tests point the USB root at a
    // folder of their own and may stand in for the camera list (no camera exists there).
    struct Environment {
        std::function<bool()> videoAuthorized;
        std::function<bool()> audioAuthorized;
        QString deviceFolder = QStringLiteral("/dev");
        QString usbRoot = QStringLiteral("/sys/bus/usb/devices");
        std::function<std::vector<MediaDevice>()> listCameras;     // empty: the V4L2 devices
        std::function<std::vector<MediaDevice>()> listMicrophones; // empty: the sound server's inputs
    };

    DeviceManager(core::UserDefaults& defaults, Environment environment, QObject* parent = nullptr);

    const std::vector<MediaDevice>& availableCameras() const { return availableCameras_; }
    const std::vector<MediaDevice>& availableIOSDevices() const { return availableIOSDevices_; }
    const std::vector<MediaDevice>& availableMicrophones() const { return availableMicrophones_; }
    const QStringList& connectedAppleUSBDevices() const { return connectedAppleUSBDevices_; }
    bool hasVideoPermission() const { return hasVideoPermission_; }
    bool hasAudioPermission() const { return hasAudioPermission_; }
    bool hasTrustedIOSCaptureDevice() const { return hasTrustedIOSCaptureDevice_; }
    std::optional<QString> selectedCameraId() const { return selectedCameraId_; }
    std::optional<QString> selectedMicrophoneId() const { return selectedMicrophoneId_; }
    std::optional<QString> selectedIOSDeviceId() const { return selectedIOSDeviceId_; }

    // A present value is also written to the preferences (every time); an absent one writes nothing.
    void setSelectedCameraId(const std::optional<QString>& id);
    void setSelectedMicrophoneId(const std::optional<QString>& id);
    void setSelectedIOSDeviceId(const std::optional<QString>& id);

    // Scans off the main thread; finished once this scan's result, or that of a newer scan
    // started meanwhile (which then wins), is published.
    QFuture<void> refreshDevices();
    // The scan itself (any thread).
    DeviceScanResult enumerateDevices() const { return scan(env_); }
    static DeviceScanResult scan(const Environment& environment);

    // The microphone of the chosen iPhone or iPad: one whose name contains the device's own
    // name, else one named like its kind ("iphone" or "ipad"), else a "headphone" one.
    std::optional<QString> microphoneIdForSelectedIOSDevice() const;
    // The camera's fastest frame rate, truncated, never below 30.
    int maxSupportedFrameRate(const QString& cameraId) const;

signals:
    void availableCamerasChanged();
    void availableIOSDevicesChanged();
    void availableMicrophonesChanged();
    void connectedAppleUSBDevicesChanged();
    void hasVideoPermissionChanged();
    void hasAudioPermissionChanged();
    void hasTrustedIOSCaptureDeviceChanged();
    void selectedCameraIdChanged();
    void selectedMicrophoneIdChanged();
    void selectedIOSDeviceIdChanged();

private:
    void apply(const DeviceScanResult& result);
    void select(std::optional<QString>& field, const std::optional<QString>& id, const char* key,
                void (DeviceManager::*changed)());
    void repair(std::optional<QString>& field, const std::vector<MediaDevice>& list,
                void (DeviceManager::*setter)(const std::optional<QString>&));

    core::UserDefaults& defaults_;
    Environment env_;
    QFileSystemWatcher watcher_;                            // cameras plugged in or out
    std::unique_ptr<platform::pulse::SourceWatch> sources_; // microphones plugged in or out
    std::uint64_t generation_ = 0;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<QPromise<void>>>> pending_;
    std::vector<MediaDevice> availableCameras_, availableIOSDevices_, availableMicrophones_;
    QStringList connectedAppleUSBDevices_;
    bool hasVideoPermission_ = false, hasAudioPermission_ = false, hasTrustedIOSCaptureDevice_ = false;
    std::optional<QString> selectedCameraId_, selectedMicrophoneId_, selectedIOSDeviceId_;
};

} // namespace zavoro::capture
