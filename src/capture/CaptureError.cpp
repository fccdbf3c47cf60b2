#include "capture/CaptureError.h"

namespace zavoro {

CaptureError cameraNotFound() {
    return {QStringLiteral("CameraRecordingError"), 1, QStringLiteral("Camera not found")};
}

CaptureError microphoneNotFound() {
    return {QStringLiteral("MicrophoneRecordingError"), 1, QStringLiteral("Microphone not found")};
}

CaptureError recordingFailed(const CaptureError& underlying) {
    return {underlying.domain, underlying.code,
            QStringLiteral("Recording failed: ") + underlying.description};
}

} // namespace zavoro
