#pragma once
// What the recording coordinators need of the capture sources. The coordinators never name
// the concrete recorders: they hold them through these interfaces, which the capture
// services are adapted to (DependencyContainer), and tests drive them with recorders of
// their own.
//
// Every call is made on the GUI thread, and every completion comes back on it. Pause and
// resume of the camera and the microphone take one clock value (recordingClockNow()), so
// that their paused totals agree.

#include "recording/CaptureTargets.h"
#include "recording/RecordingError.h"

#include "capture/VideoWriterConfiguration.h"
#include "core/ChoiceTypes.h"
#include "platform/av/MediaWriter.h"
#include "timeline/CursorRecording.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zavoro::project {
struct MagicZoomEvent;
} // namespace zavoro::project
namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services

namespace zavoro::recording {

// Seconds on the one capture clock (CaptureClock) that every source stamps its samples with.
double recordingClockNow();

using StartCompletion = std::function<void(std::optional<RecordingError>)>;

// What a recorder's stop leaves behind.
struct RecorderStopResult {
    enum class Status { recorded, failed, noMedia };
    Status status = Status::noMedia;
    std::optional<QString> url;          // the file written (recorded only)
    std::optional<RecordingError> error; // failed only
    std::optional<double> fileTimeZero;  // the clock time that the file's time 0 stands for
    std::optional<QString> warning;      // recorded: what the user is told of the file (its sound ends early)
};
using StopCompletion = std::function<void(RecorderStopResult)>;

// Called at most once per recording when a recorder's file cannot be written further (the
// disk is full): the file keeps what was written up to then and the recorder takes nothing
// more, so the recording is to be stopped. The error's message is what the user is told.
using WriteFailure = std::function<void(RecordingError)>;
// Called at most once per screen recording when what it records is gone for good (the window
// was closed, the display removed): no picture comes after it, so the recording is to be
// stopped. The error's message says what went ("The window was closed").
using SourceLost = std::function<void(RecordingError)>;

// The settings of one screen capture.
struct ScreenCaptureSettings {
    QString outputURL;
    int fps = 30;
    platform::av::ContainerFormat fileType = platform::av::ContainerFormat::mov;
    capture::VideoCodecType codec = capture::VideoCodecType::hevc();
    std::int64_t bitrate = 0;
    core::VideoColorMode colorMode = core::VideoColorMode::sdr;
    std::optional<double> origin; // the recording's start instant (recordingClockNow())
    WriteFailure onWriteFailure;
    SourceLost onSourceLost;
    // On the GUI thread, when the machine cannot record `fps` pictures a second and the
    // recording takes fewer, evenly (at its start, or later while it runs).
    std::function<void(int askedFps, int recordedFps)> onFrameRateLowered;
};

class ScreenRecorderProtocol {
public:
    virtual ~ScreenRecorderProtocol() = default;

    // Recorded seconds so far, pauses excluded; 0 when nothing was started.
    virtual double recordingDuration() const = 0;
    virtual bool isPaused() const = 0;
    // The picture kept for the project thumbnail during this recording; stop clears it.
    virtual std::optional<QImage> capturedThumbnail() const = 0;
    // Receives one captured picture, on any thread.
    virtual void setOnThumbnailCaptured(std::function<void(QImage)> callback) = 0;

    // Each completes once capture has started, or with the reason nothing is recorded.
    virtual void startDisplayRecording(std::uint32_t displayID, const ScreenCaptureSettings& settings,
                                       StartCompletion done) = 0;
    virtual void startWindowRecording(std::uint32_t windowID, const ScreenCaptureSettings& settings,
                                      StartCompletion done) = 0;
    virtual void startAreaRecording(const QRectF& rect, const ScreenCaptureSettings& settings,
                                    std::vector<std::uint32_t> exceptingWindowIDs, StartCompletion done) = 0;
    // What a start of `settings` needs before its start instant is taken (the encoder measured
    // at the first recording, the system audio flowing): prepareRecording() begins it off the
    // GUI thread (as the countdown runs); whenPrepared() calls `ready` on the GUI thread once it
    // is there (at once when nothing is to wait for), never blocking the thread meanwhile.
    // Nothing by default.
    virtual void prepareRecording(const ScreenCaptureSettings& settings) { (void)settings; }
    virtual void whenPrepared(const ScreenCaptureSettings& settings, std::function<void()> ready) {
        (void)settings;
        ready();
    }
    // The start prepared for will not come: what the preparation holds open is let go.
    virtual void abandonPreparation() {}
    // Never fails; a recorder that never started completes with noMedia.
    virtual void stopRecording(StopCompletion done) = 0;
    virtual void pauseRecording() = 0;
    virtual void resumeRecording() = 0;
};

// What a coordinator decides of its camera's start.
struct CameraTake {
    QString outputURL;
    std::optional<QString> cameraID; // none: the default camera
    platform::av::ContainerFormat fileType = platform::av::ContainerFormat::mov;
    int fps = 30;
    capture::VideoCodecType codec = capture::VideoCodecType::hevc();
    core::CameraResolution resolution = core::CameraResolution::hd;
    // The camera-only recording, whose camera file is the recording itself: the chosen mirror
    // goes into the file; otherwise the project draws it.
    bool fileIsTheRecording = false;
    std::optional<double> origin; // shared with the screen; none: the moment of the start
    WriteFailure onWriteFailure;
};
// The take with what every camera recording takes from the preferences. The coordinators make
// it only through `cameraStartSettings`, so that each field is filled in one place.
struct CameraStartSettings : CameraTake {
    std::int64_t bitrate = 0;
    bool hdr = false;
    bool mirror = false;
};
CameraStartSettings cameraStartSettings(const services::AppSettingsStore& settings, CameraTake take);

class CameraRecorderProtocol {
public:
    virtual ~CameraRecorderProtocol() = default;
    // Synchronous: returns once capture is being set up; an error means no file is written.
    virtual std::optional<RecordingError> startRecording(const CameraStartSettings& settings) = 0;
    virtual void stopRecording(StopCompletion done) = 0;
    // Only while recording and not paused; a second pause keeps the first time.
    virtual void pauseRecording(double time) = 0;
    // Only while paused; none means now.
    virtual void resumeRecording(std::optional<double> time) = 0;
};

struct MicrophoneStartSettings {
    QString outputURL;
    std::optional<QString> microphoneID; // none: the default input
    std::int64_t bitrate = 256000;
    bool lpcm = false; // true: linear PCM in CAF; false: AAC in M4A
    double gainDecibels = 0;
    std::optional<double> origin; // shared with the screen; none: the moment of the start
    WriteFailure onWriteFailure;
};

class MicrophoneRecorderProtocol {
public:
    virtual ~MicrophoneRecorderProtocol() = default;
    virtual std::optional<RecordingError> startRecording(const MicrophoneStartSettings& settings) = 0;
    virtual void stopRecording(StopCompletion done) = 0;
    virtual void pauseRecording(double time) = 0;
    virtual void resumeRecording(double time) = 0;
};

// How the pointer trackers time their events. They start before the countdown; once the
// recording's start instant is given, an event's time is its time in the video.
class PointerTrackerTiming {
public:
    virtual ~PointerTrackerTiming() = default;
    // The start instant (recordingClockNow()): what came before it is dropped, later events
    // are timed from it.
    virtual void setTimeOrigin(double origin) = 0;
    // As the recorders' pauses: events in between are dropped and the time cut out.
    virtual void pauseTiming(double time) = 0;
    virtual void resumeTiming(double time) = 0;
};

// The mouse events tied to the recorded rectangle (global screen points). `journalPath`:
// the file that keeps them as they come (see capture/TrackingJournal.h).
class MouseTrackerProtocol : public PointerTrackerTiming {
public:
    virtual void startTracking(const QRectF& bounds, const QString& journalPath) = 0;
    virtual std::vector<project::MagicZoomEvent> stopTracking() = 0;
};

// The cursor path sampled for the redrawn cursor.
class CursorTrackerProtocol : public PointerTrackerTiming {
public:
    virtual void startTracking(const QRectF& bounds, const QString& journalPath) = 0;
    virtual bool isTracking() const = 0;
    virtual void stopTracking(std::function<void(timeline::CursorRecording)> done) = 0;
};

// What the coordinators ask of the device list.
class CaptureDeviceCatalog {
public:
    virtual ~CaptureDeviceCatalog() = default;
    virtual std::optional<QString> selectedCameraId() const = 0;
    virtual std::optional<QString> selectedMicrophoneId() const = 0;
    virtual std::vector<QString> availableMicrophoneIds() const = 0;
    // The camera's best frame rate (never below 30), or none when no such camera exists.
    virtual std::optional<int> maxSupportedFrameRate(const QString& cameraId) const = 0;
    // The refresh rate of a display (none: the main screen's), or none without screens.
    virtual std::optional<int> screenMaxFrameRate(std::optional<std::uint32_t> displayID) const = 0;
};

} // namespace zavoro::recording
