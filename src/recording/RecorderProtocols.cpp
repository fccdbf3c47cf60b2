#include "recording/RecorderProtocols.h"

#include "recording/RecordingRules.h"

#include "services/AppSettingsStore.h"

#include <utility>

namespace zavoro::recording {

CameraStartSettings cameraStartSettings(const services::AppSettingsStore& settings, CameraTake take) {
    CameraStartSettings c;
    c.outputURL = std::move(take.outputURL);
    c.cameraID = std::move(take.cameraID);
    c.fileType = take.fileType;
    c.bitrate = toRaw(core::shownCameraBitrate(settings.cameraBitrate()));
    c.fps = take.fps;
    c.codec = take.codec;
    c.resolution = take.resolution;
    c.mirror = recording_rules::cameraMirroring(settings.cameraMirror(), take.fileIsTheRecording).inFile;
    c.origin = take.origin;
    c.onWriteFailure = std::move(take.onWriteFailure);
    return c;
}

} // namespace zavoro::recording
