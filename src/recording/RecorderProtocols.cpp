/*
 * Completes a coordinator's camera take with the bitrate and mirroring from the preferences;
 * whether the mirror goes into the file depends on whether that file is the recording.
 */
#include "recording/RecorderProtocols.h"

#include "recording/RecordingRules.h"

#include "services/AppSettingsStore.h"

#include <utility>

namespace zavoro::recording {

CameraStartSettings cameraStartSettings(const services::AppSettingsStore& settings, CameraTake take) {
    CameraStartSettings c;
    static_cast<CameraTake&>(c) = std::move(take);
    c.bitrate = toRaw(core::shownCameraBitrate(settings.cameraBitrate()));
    c.mirror = recording_rules::cameraMirroring(settings.cameraMirror(), c.fileIsTheRecording).inFile;
    return c;
}

} // namespace zavoro::recording
