#pragma once
// Whether the recorders may use the screen, global input events, the camera, the microphone
// and Bluetooth, and the way to the desktop's settings for each.
//
// Linux has no permission prompts for these: a check probes whether the resource is there and
// usable by this process (an X display with the capture extensions, XInput2 raw events, a
// readable video device, a sound-server source, a Bluetooth adapter). A check probes on the
// calling thread; a camera, microphone or screen request probes off the GUI thread and answers
// on it.

#include "core/Expected.h"
#include "platform/v4l2/V4l2Probe.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QBluetoothLocalDevice;

namespace zavoro::services {

enum class PermissionStatus { notDetermined, granted, denied };

// Posted (as PermissionService::permissionStatusChanged) after each answered camera or
// microphone request.
inline constexpr char kPermissionStatusChangedNotification[] = "PermissionStatusChanged";

// The four states the onboarding view shows.
struct PermissionStatuses {
    PermissionStatus screenRecording = PermissionStatus::notDetermined;
    PermissionStatus accessibility = PermissionStatus::notDetermined;
    PermissionStatus camera = PermissionStatus::notDetermined;
    PermissionStatus microphone = PermissionStatus::notDetermined;
    bool operator==(const PermissionStatuses&) const = default;
};

// The settings pane that fixes one permission.
enum class PermissionPane { screenRecording, accessibility, camera, microphone };

// A settings program to run: the executable found and its arguments.
struct SettingsCommand {
    QString program;
    QStringList arguments;
};

class PermissionService : public QObject {
    Q_OBJECT
public:
    struct Environment {
        QString cameraDeviceFolder = QStringLiteral("/dev");
        QStringList settingsSearchPaths; // empty: $PATH
        QString desktop;                 // XDG_CURRENT_DESKTOP style list; empty: taken from the environment
        // What the camera probe finds (called off the GUI thread too); empty: the V4L2 devices
        // under `cameraDeviceFolder`. Where no camera can exist, tests stand in for it.
        std::function<platform::v4l2::CameraSupport()> probeCameras;
    };

    PermissionService() : PermissionService(Environment{}) {}
    explicit PermissionService(Environment environment, QObject* parent = nullptr);
    ~PermissionService() override;

    // granted or denied. A granted answer is kept until clearCachedStatuses().
    PermissionStatus checkScreenRecordingPermission();
    // granted or denied; probes every time and caches the answer.
    PermissionStatus checkAccessibilityPermission();
    PermissionStatus checkCameraPermission();
    PermissionStatus checkMicrophonePermission();
    void clearCachedStatuses();
    // Records a trust answer given elsewhere (raising another program's window needs no
    // accessibility interface here, so the window picker records it as granted).
    void recordAccessibilityStatus(PermissionStatus status) { cachedAccessibility_ = status; }

    // The checks above, run off the GUI thread; each answers once on the GUI thread after the
    // caches and problems are updated as the synchronous checks would. The required check
    // asks for the screen (unless granted is cached) and, only when the screen is usable,
    // for accessibility; it answers whether both are granted.
    void checkRequiredPermissionsLater(std::function<void(bool)> done);
    void checkAllPermissionsLater(std::function<void(PermissionStatuses)> done);

    std::optional<PermissionStatus> cachedScreenRecordingStatus() const { return cachedScreenRecording_; }
    std::optional<PermissionStatus> cachedAccessibilityStatus() const { return cachedAccessibility_; }

    // Each answers once, on the GUI thread, with granted or denied.
    void requestScreenRecordingPermission(std::function<void(PermissionStatus)> done);
    void requestAccessibilityPermission();
    void requestCameraPermission(std::function<void(PermissionStatus)> done);
    void requestMicrophonePermission(std::function<void(PermissionStatus)> done);

    // Why the last check of that kind did not grant access (empty after a granted one).
    QString screenRecordingProblem() const { return screenProblem_; }
    QString accessibilityProblem() const { return accessibilityProblem_; }
    QString cameraProblem() const { return cameraProblem_; }
    QString microphoneProblem() const { return microphoneProblem_; }
    QString problem(PermissionPane pane) const;
    // "Camera is not available: " and the problem of the last check; empty when it granted.
    QString unavailableMessage(PermissionPane pane) const;

    // Open the desktop's own settings for one permission. Without a settings application the
    // error gives what the last check of that access found, else that none is installed; it also
    // says when one could not be started.
    core::Expected<void, QString> openScreenRecordingSettings() {
        return openSettings(PermissionPane::screenRecording);
    }
    core::Expected<void, QString> openAccessibilitySettings() {
        return openSettings(PermissionPane::accessibility);
    }
    core::Expected<void, QString> openCameraSettings() { return openSettings(PermissionPane::camera); }
    core::Expected<void, QString> openMicrophoneSettings() {
        return openSettings(PermissionPane::microphone);
    }
    core::Expected<void, QString> openSettings(PermissionPane pane);

    // The settings program for `pane`: the desktop's own first, then any other one installed.
    std::optional<SettingsCommand> settingsCommand(PermissionPane pane) const;

signals:
    void permissionStatusChanged();

private:
    struct Answer {
        bool usable = false;
        QString problem;
    };
    static Answer probeScreen();
    static Answer probeAccessibility();
    static Answer probeCamera(const QString& deviceFolder,
                              const std::function<platform::v4l2::CameraSupport()>& probe);
    static Answer probeMicrophone();
    // Runs `probe` on a worker thread and hands its answer to `answered` on the GUI thread.
    void probeLater(std::function<Answer()> probe, std::function<void(const Answer&)> answered);
    // Probes off the GUI thread and records the problem. A usable device answers granted
    // without an announcement; otherwise the change is announced and the answer is denied.
    struct Answers {
        std::optional<Answer> screen, accessibility, camera, microphone;
    };
    void probeManyLater(std::function<Answers()> probe, std::function<void(const Answers&)> answered);
    void takeScreen(const Answer& answer);
    void takeAccessibility(const Answer& answer);
    void requestDevice(std::function<Answer()> probe, QString* problem,
                       std::function<void(PermissionStatus)> done);

    Environment env_;
    std::optional<PermissionStatus> cachedScreenRecording_;
    std::optional<PermissionStatus> cachedAccessibility_;
    QString screenProblem_, accessibilityProblem_, cameraProblem_, microphoneProblem_;
};

// Bluetooth: usable when this machine has an adapter (switched on or off).
class NearbyDevicePermissionService : public QObject {
    Q_OBJECT
public:
    explicit NearbyDevicePermissionService(QObject* parent = nullptr);
    ~NearbyDevicePermissionService() override;

    // Answers on the GUI thread: true when Bluetooth is usable or may become usable (an adapter
    // that is switched off), false when the machine has no usable adapter.
    void requestBluetoothAccess(std::function<void(bool)> done);

private:
    bool usable() const;
    std::unique_ptr<QBluetoothLocalDevice> device_;
};

} // namespace zavoro::services
