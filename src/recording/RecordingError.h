#pragma once
// The errors that recording raises: a domain, a code and the sentence the user sees.
// Analytics only ever receives the domain and the code, never the sentence (it may hold
// a device or file name).

#include <QString>

namespace zavoro::recording {

struct RecordingError {
    QString domain;
    int code = 0;
    QString message; // user-facing

    // "Recorder:1": what analytics may carry.
    QString analyticsCode() const { return domain + QLatin1Char(':') + QString::number(code); }
    bool operator==(const RecordingError&) const = default;
};

namespace recording_errors {
inline constexpr const char* coordinatorDomain = "RecordingCoordinator";
inline constexpr const char* deviceRecorderDomain = "IOSDeviceRecorder";
inline constexpr const char* deviceCoordinatorDomain = "IOSDeviceRecordingCoordinator";

inline RecordingError folderFailed(const QString& detail) {
    return {QString::fromLatin1(coordinatorDomain), 1,
            QStringLiteral("Could not create the project folder: ") + detail};
}
inline RecordingError mainVideoUnusable() {
    return {QString::fromLatin1(coordinatorDomain), 2,
            QStringLiteral("The recording could not be saved: its main video is missing or unreadable")};
}
inline RecordingError notAvailable() {
    return {QString::fromLatin1(deviceRecorderDomain), -21,
            QStringLiteral("iPhone and iPad screen recording is not available on this system")};
}
} // namespace recording_errors

} // namespace zavoro::recording
