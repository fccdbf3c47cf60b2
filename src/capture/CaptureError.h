#pragma once
// What the recorders report: an error with a domain, a code and a user-facing description,
// and the outcome of a stop.

#include <QString>

namespace zavoro {

struct CaptureError {
    QString domain; // "Recorder", "CameraRecorder", "MicrophoneRecorder", ...
    int code = 0;
    QString description;
    bool operator==(const CaptureError&) const = default;
};

// The errors of the camera and microphone recorders that are not platform errors.
CaptureError cameraNotFound();                                // "Camera not found"
CaptureError microphoneNotFound();                            // "Microphone not found"
CaptureError recordingFailed(const CaptureError& underlying); // "Recording failed: " + description

struct RecordingResult {
    enum class Status {
        recorded, // `path` holds the file; with `error`, cut short where writing failed (a full disk)
        failed,   // the recording ran but its file could not be completed; `error` says why
        noMedia,  // nothing was recording, or nothing reached the file
    };
    Status status = Status::noMedia;
    QString path;
    QString error;
    bool recorded() const { return status == Status::recorded; }
};

} // namespace zavoro
