/*
 * Builds the recorders' errors and the lost-sound warning as fresh values from the arguments, with
 * no shared state.
 */
#include "capture/CaptureError.h"

#include <algorithm>

namespace zavoro::capture {

CaptureError cameraNotFound() {
    return {QStringLiteral("CameraRecordingError"), 1, QStringLiteral("Camera not found")};
}

CaptureError microphoneNotFound() {
    return {QStringLiteral("MicrophoneRecordingError"), 1, QStringLiteral("Microphone not found")};
}

// Domain and code stay those of the underlying error; only the description gains the prefix.
CaptureError recordingFailed(const CaptureError& underlying) {
    return {underlying.domain, underlying.code,
            QStringLiteral("Recording failed: ") + underlying.description};
}

QString soundStoppedWarning(const QString& source, std::int64_t fileNs) {
    const std::int64_t seconds = std::max<std::int64_t>(fileNs, 0) / 1000000000;
    QString at = QStringLiteral("%1:%2").arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // From one hour on, the minutes are padded to two digits: 3725 s gives 2:05 first, then
    // 1:02:05.
    if (seconds >= 3600)
        at = QStringLiteral("%1:%2").arg(seconds / 3600).arg(at.rightJustified(5, QLatin1Char('0')));
    return QStringLiteral("%1 stopped at %2: the sound server went away and did not come back.")
        .arg(source, at);
}

} // namespace zavoro::capture
