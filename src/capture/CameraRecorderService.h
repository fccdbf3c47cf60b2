#pragma once
// Records the camera into its own movie file (the project's camera.mov) beside another
// recording. It subscribes to the camera hub, so a live preview can show the same camera at
// the same time. The first ten pictures of each recording are skipped while the camera
// settles; every written picture is stamped from its capture time (minus the start instant
// and the paused time) in microseconds, so the file lines up with the screen and the
// microphone and a pause leaves no gap. Driven from the main thread; pictures arrive on the
// hub's thread and are encoded on the writer's.

#include "capture/CameraHub.h"
#include "capture/CaptureError.h"
#include "capture/RecordingTimeline.h"
#include "capture/UnfinishedRecording.h"
#include "capture/VideoWriterConfiguration.h"
#include "core/Expected.h"
#include "platform/av/CaptureWriter.h"

#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zavoro::capture {

class CameraRecorderService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
public:
    explicit CameraRecorderService(CameraHub& hub, QObject* parent = nullptr);
    ~CameraRecorderService() override;

    struct Options {
        QString outputPath;
        platform::av::ContainerFormat fileType = platform::av::ContainerFormat::mov;
        std::int64_t bitrate = 0;
        int fps = 30;
        VideoCodecType codec = VideoCodecType::h264();
        bool hdr = false; // the picture is recorded in standard range whatever this says
        core::CameraResolution resolution = core::CameraResolution::hd;
        bool mirror = false;
        std::optional<std::int64_t> originNs; // the recording's start instant; none: now
    };

    // `source`: what CameraSource::fromCameraId gave for the chosen camera; none fails with
    // "Camera not found". A start while recording returns at once.
    core::Expected<void, CaptureError> startRecording(const std::optional<CameraSource>& source,
                                                      const Options& options);
    // Finishes the file (blocking while it is completed). `noMedia` when nothing was recording
    // or nothing reached the file.
    RecordingResult stopRecording();
    // The same in two steps: ends the capture at once and hands back the file, which the
    // caller completes (possibly on a worker thread) with finish().
    UnfinishedRecording endCapture();
    void pauseRecording(std::int64_t atNs);
    void resumeRecording(std::int64_t atNs);

    // Called at most once per recording, on the writer's thread, when the file cannot be
    // written further (the disk is full): it keeps what was written up to then and takes
    // nothing more, so the recording is to be stopped. Read at each start.
    std::function<void(const CaptureError&)> onWriteFailed;

    bool isRecording() const { return isRecording_; }
    int frameRate() const; // the rate of the current or last recording
    std::int64_t framesWritten() const;

    static constexpr int warmupFramesToSkip = 10;
    // The camera size asked for and the writer size of a resolution (480p is written 16:9).
    static QSize captureSize(core::CameraResolution r);
    static QSize writerSize(core::CameraResolution r);

signals:
    void isRecordingChanged();

private:
    void appendFrame(const platform::av::VideoFrame& frame, std::int64_t captureNs);
    void setRecording(bool on);

    CameraHub& hub_;
    bool isRecording_ = false;
    int subscription_ = 0;
    std::optional<QString> outputPath_;

    mutable std::mutex lock_; // the writer state, shared with the hub's thread
    std::unique_ptr<platform::av::CaptureWriter> writer_;
    RecordingTimeline timeline_;
    bool writing_ = false;
    bool mirror_ = false;
    int frameRate_ = 30;
    std::int64_t warmupFramesSkipped_ = 0;
    std::int64_t frameCount_ = 0;
    platform::av::MediaTime lastTime_;
};

} // namespace zavoro::capture
