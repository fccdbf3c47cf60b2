#pragma once
// What the recorders report: an error with a domain, a code and a user-facing description,
// and the outcome of a stop.

#include <QString>

#include <cstdint>

namespace zavoro::capture {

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

// What a recording tells the user when its sound source was lost and had not come back by the
// stop: `source` ("The system audio", "The microphone") stopped at `fileNs` in the file
// ("The system audio stopped at 0:02: ...").
QString soundStoppedWarning(const QString& source, std::int64_t fileNs);

struct RecordingResult {
    enum class Status {
        recorded, // `path` holds the file; with `error`, cut short where writing failed (a full disk)
        failed,   // the recording ran but its file could not be completed; `error` says why
        noMedia,  // nothing was recording, or nothing reached the file
    };
    Status status = Status::noMedia;
    QString path;
    QString error;
    QString warning; // recorded: what the user should know of the file (its sound ends early), or empty
    bool recorded() const { return status == Status::recorded; }
};

} // namespace zavoro::capture
