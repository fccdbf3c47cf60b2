#pragma once
// The snapshot of the recording settings that a selection overlay hands to the recording
// coordinator when the user starts, and the one place that builds it.

#include "services/PermissionService.h"

#include <QString>

#include <optional>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::capture {
class DeviceManager;
} // namespace zavoro::capture

namespace zavoro::ui::selection {

struct RecordingConfiguration {
    bool magicZoomEnabled = false;
    int fps = 60;
    bool cameraEnabled = false;
    bool micEnabled = false;
    std::optional<QString> selectedCameraId;
    std::optional<QString> selectedMicrophoneId;
    bool operator==(const RecordingConfiguration&) const = default;
};

// What the snapshot is made of, as read at the press.
struct RecordingConfigurationInputs {
    bool magicZoomEnabled = false;
    int fps = 60;
    services::PermissionStatus camera = services::PermissionStatus::notDetermined;
    services::PermissionStatus microphone = services::PermissionStatus::notDetermined;
    bool isCameraDisabled = true;
    bool micEnabled = false;
    std::optional<QString> selectedCameraId;
    std::optional<QString> selectedMicrophoneId;
};

// A source is on only when it may be used and the user switched it on; the chosen devices are
// copied as they are.
RecordingConfiguration makeRecordingConfiguration(const RecordingConfigurationInputs& in);

// The live settings the three pickers read when the user starts.
class SelectionSettingsProvider {
public:
    SelectionSettingsProvider(services::AppSettingsStore& settings, services::PermissionService& permissions,
                              capture::DeviceManager& devices)
        : settings_(settings), permissions_(permissions), devices_(devices) {}

    services::AppSettingsStore& settings() const { return settings_; }
    services::PermissionService& permissions() const { return permissions_; }
    // The snapshot with the stored Vuzev Adaz switch and frame rate.
    RecordingConfiguration makeRecordingConfiguration() const;

private:
    services::AppSettingsStore& settings_;
    services::PermissionService& permissions_;
    capture::DeviceManager& devices_;
};

} // namespace zavoro::ui::selection
