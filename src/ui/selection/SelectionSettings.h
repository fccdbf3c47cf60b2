#pragma once
// The snapshot of the recording settings that a selection overlay hands to the recording
// coordinator when the user starts, and the one place that builds it.

#include "services/PermissionService.h"

#include <QString>

#include <optional>

namespace zavoro {
class AppSettingsStore;
class DeviceManager;
} // namespace zavoro

namespace zavoro::selection {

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
    PermissionStatus camera = PermissionStatus::notDetermined;
    PermissionStatus microphone = PermissionStatus::notDetermined;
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
    SelectionSettingsProvider(AppSettingsStore& settings, PermissionService& permissions,
                              DeviceManager& devices)
        : settings_(settings), permissions_(permissions), devices_(devices) {}

    AppSettingsStore& settings() const { return settings_; }
    PermissionService& permissions() const { return permissions_; }
    // The snapshot with the stored Vuzev Adaz switch and frame rate.
    RecordingConfiguration makeRecordingConfiguration() const;

private:
    AppSettingsStore& settings_;
    PermissionService& permissions_;
    DeviceManager& devices_;
};

} // namespace zavoro::selection
