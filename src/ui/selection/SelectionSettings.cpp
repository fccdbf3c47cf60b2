/*
 * Builds the recording snapshot in two steps: the provider's method reads the live settings,
 * permissions and chosen devices into plain inputs, and the free function turns those into a
 * configuration without touching any service.
 */
#include "ui/selection/SelectionSettings.h"

#include "capture/DeviceManager.h"
#include "services/AppSettingsStore.h"

namespace zavoro::ui::selection {

RecordingConfiguration makeRecordingConfiguration(const RecordingConfigurationInputs& in) {
    RecordingConfiguration c;
    c.magicZoomEnabled = in.magicZoomEnabled;
    c.fps = in.fps;
    // A granted camera with isCameraDisabled set gives false, and so does a switched-on camera
    // without permission; its id is copied either way.
    c.cameraEnabled = in.camera == services::PermissionStatus::granted && !in.isCameraDisabled;
    c.micEnabled = in.microphone == services::PermissionStatus::granted && in.micEnabled;
    c.selectedCameraId = in.selectedCameraId;
    c.selectedMicrophoneId = in.selectedMicrophoneId;
    return c;
}

RecordingConfiguration SelectionSettingsProvider::makeRecordingConfiguration() const {
    RecordingConfigurationInputs in;
    in.magicZoomEnabled = settings_.magicZoomEnabled();
    in.fps = int(toRaw(core::shownVideoFrameRate(settings_.frameRate())));
    in.camera = permissions_.checkCameraPermission();
    in.microphone = permissions_.checkMicrophonePermission();
    in.isCameraDisabled = settings_.isCameraDisabled();
    in.micEnabled = settings_.micEnabled();
    in.selectedCameraId = devices_.selectedCameraId();
    in.selectedMicrophoneId = devices_.selectedMicrophoneId();
    // Qualified because the member of the same name hides the free function here.
    return ui::selection::makeRecordingConfiguration(in);
}

} // namespace zavoro::ui::selection
