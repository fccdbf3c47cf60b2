#pragma once
// The capture services seen through the recorder interfaces the coordinators use.
// Each adapter runs its service on the GUI thread and answers its completions there. A
// recorder's stop completes its file on a worker thread (it waits for the encoder to take
// what is still queued), so the interface stays live meanwhile; destroying an adapter waits
// for a stop still running.

#include "recording/RecorderProtocols.h"

#include "capture/ScreenRecorderService.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::capture {
class MicrophoneRecorderService;
class MouseTracker;
class CameraRecorderService;
struct CameraSource;
class CursorTracker;
class DeviceManager;
} // namespace zavoro::capture

namespace zavoro::recording {

// The completion of a recorder's file off the GUI thread, answered on it.
class BackgroundStop {
public:
    BackgroundStop() = default;
    ~BackgroundStop(); // waits for a completion still running
    BackgroundStop(const BackgroundStop&) = delete;
    BackgroundStop& operator=(const BackgroundStop&) = delete;

    // `work` runs on a worker thread; `done` gets its result on the GUI thread.
    void run(std::function<RecorderStopResult()> work, StopCompletion done);

private:
    QFuture<void> running_;
};

class ScreenRecorderAdapter final : public ScreenRecorderProtocol {
public:
    // How the encoder of a recording is measured (on a worker thread); by default
    // ScreenRecorderService::measureEncoderPace().
    using MeasurePace = std::function<std::optional<double>(const capture::ScreenRecorderService::Output&)>;

    // `settings` gives "recordSystemAudio" and "recordingBitrate", read at each start, and
    // keeps what the recording's encoder was measured to make here (measured at the first
    // start, again when the CPUs this process may use change, and at a start an hour or more
    // after a measurement that lowered the rate asked).
    ScreenRecorderAdapter(capture::ScreenRecorderService& service, services::AppSettingsStore& settings,
                          MeasurePace measure = {});

    // Whether a start of `output` measures its encoder first: nothing is kept (its
    // `encoderPace`), or what is kept lowers the rate asked and was measured an hour ago or more.
    static bool measuresAgain(const capture::ScreenRecorderService::Output& output,
                              const std::optional<QDateTime>& measuredAt);

    double recordingDuration() const override;
    bool isPaused() const override;
    std::optional<QImage> capturedThumbnail() const override;
    void setOnThumbnailCaptured(std::function<void(QImage)> callback) override;
    void startDisplayRecording(std::uint32_t displayID, const ScreenCaptureSettings& settings,
                               StartCompletion done) override;
    void startWindowRecording(std::uint32_t windowID, const ScreenCaptureSettings& settings,
                              StartCompletion done) override;
    void startAreaRecording(const QRectF& rect, const ScreenCaptureSettings& settings,
                            std::vector<std::uint32_t> exceptingWindowIDs, StartCompletion done) override;
    // Measures the encoder when measuresAgain() says so; whenPrepared() keeps the measurement
    // once it is there.
    void prepareRecording(const ScreenCaptureSettings& settings) override;
    void whenPrepared(const ScreenCaptureSettings& settings, std::function<void()> ready) override;
    void abandonPreparation() override;
    void stopRecording(StopCompletion done) override;
    void pauseRecording() override;
    void resumeRecording() override;

private:
    // What each start does first: the callbacks, and the recorder's output.
    capture::ScreenRecorderService::Output beginStart(const ScreenCaptureSettings& settings);
    void keepMeasured();

    capture::ScreenRecorderService& service_;
    services::AppSettingsStore& settings_;
    MeasurePace measure_;
    std::optional<double> origin_;
    QFuture<std::optional<double>> measuring_; // of `measuringName_` on `measuringCores_` CPUs
    QString measuringName_;
    int measuringCores_ = 0;
    QObject waiting_; // holds the starts waiting for the measurement; they go with the adapter
    BackgroundStop stop_;
};

class MicrophoneRecorderAdapter final : public MicrophoneRecorderProtocol {
public:
    explicit MicrophoneRecorderAdapter(capture::MicrophoneRecorderService& service) : service_(service) {}
    std::optional<RecordingError> startRecording(const MicrophoneStartSettings& settings) override;
    void stopRecording(StopCompletion done) override;
    void pauseRecording(double time) override;
    void resumeRecording(double time) override;

private:
    capture::MicrophoneRecorderService& service_;
    std::optional<double> timeZero_;
    BackgroundStop stop_;
};

class CameraRecorderAdapter final : public CameraRecorderProtocol {
public:
    // Turns a stored camera id into what to open; by default only a V4L2 device under /dev.
    using SourceResolver =
        std::function<std::optional<capture::CameraSource>(const std::optional<QString>& cameraId)>;
    explicit CameraRecorderAdapter(capture::CameraRecorderService& service, SourceResolver resolve = {});
    std::optional<RecordingError> startRecording(const CameraStartSettings& settings) override;
    void stopRecording(StopCompletion done) override;
    void pauseRecording(double time) override;
    void resumeRecording(std::optional<double> time) override;

private:
    capture::CameraRecorderService& service_;
    SourceResolver resolve_;
    std::optional<double> timeZero_;
    BackgroundStop stop_;
};

class MouseTrackerAdapter final : public MouseTrackerProtocol {
public:
    explicit MouseTrackerAdapter(capture::MouseTracker& tracker) : tracker_(tracker) {}
    void startTracking(const QRectF& bounds, const QString& journalPath) override;
    std::vector<project::MagicZoomEvent> stopTracking() override;
    void setTimeOrigin(double origin) override;
    void pauseTiming(double time) override;
    void resumeTiming(double time) override;

private:
    capture::MouseTracker& tracker_;
};

class CursorTrackerAdapter final : public CursorTrackerProtocol {
public:
    explicit CursorTrackerAdapter(capture::CursorTracker& tracker) : tracker_(tracker) {}
    void startTracking(const QRectF& bounds, const QString& journalPath) override;
    bool isTracking() const override;
    void stopTracking(std::function<void(timeline::CursorRecording)> done) override;
    void setTimeOrigin(double origin) override;
    void pauseTiming(double time) override;
    void resumeTiming(double time) override;

private:
    capture::CursorTracker& tracker_;
};

// The device list; a screen's rate is the main screen's refresh rate.
class DeviceCatalogAdapter final : public CaptureDeviceCatalog {
public:
    explicit DeviceCatalogAdapter(capture::DeviceManager& devices) : devices_(devices) {}
    std::optional<QString> selectedCameraId() const override;
    std::optional<QString> selectedMicrophoneId() const override;
    std::vector<QString> availableMicrophoneIds() const override;
    std::optional<int> maxSupportedFrameRate(const QString& cameraId) const override;
    std::optional<int> screenMaxFrameRate(std::optional<std::uint32_t> displayID) const override;

private:
    capture::DeviceManager& devices_;
};

} // namespace zavoro::recording
