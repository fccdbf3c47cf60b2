/*
 * Writes camera pictures from the hub to a movie file. startRecording() acquires the hub, starts
 * the writer, resets the shared state and only then subscribes; from there appendFrame() runs on
 * the hub's thread, filters and stamps each picture and pushes it to the writer. endCapture()
 * undoes this in turn and hands the writer to the caller to finish. lock_ guards the state both
 * threads use, while isRecording_ and the subscription stay with the controlling thread.
 */
#include "capture/CameraRecorderService.h"

#include "capture/CaptureClock.h"
#include "capture/RecordingWriter.h"
#include "platform/v4l2/Cameras.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace zavoro::capture {

QSize CameraRecorderService::captureSize(core::CameraResolution r) {
    switch (r) {
    case core::CameraResolution::sd:
        return {640, 480};
    case core::CameraResolution::hd:
        return {1280, 720};
    case core::CameraResolution::fullHD:
        return {1920, 1080};
    }
    return {1280, 720};
}

// Only 480p differs: the camera is asked for 640×480 while the file is 854×480.
QSize CameraRecorderService::writerSize(core::CameraResolution r) {
    return r == core::CameraResolution::sd ? QSize(854, 480) : captureSize(r);
}

CameraRecorderService::CameraRecorderService(CameraHub& hub, QObject* parent) : QObject(parent), hub_(hub) {}

CameraRecorderService::~CameraRecorderService() {
    if (!isRecording_) return;
    // Unsubscribing first makes sure no appendFrame() is running or still to come on this object.
    // A recording open at this point is cancelled, not finished.
    hub_.unsubscribe(subscription_);
    hub_.release();
    std::lock_guard guard(lock_);
    if (writer_) writer_->cancel();
}

void CameraRecorderService::setRecording(bool on) {
    if (isRecording_ == on) return;
    isRecording_ = on;
    emit isRecordingChanged();
}

core::Expected<void, CaptureError>
CameraRecorderService::startRecording(const std::optional<CameraSource>& source, const Options& o) {
    if (isRecording_) return {};
    outputPath_ = o.outputPath;
    // Taken before the camera is opened, so without a given origin the opening time counts: a
    // picture captured 0.6 s after this call is stamped 0.6 s.
    const std::int64_t origin = o.originNs.value_or(clockNowNs());
    QFile::remove(o.outputPath);
    if (!source) return core::unexpected(cameraNotFound());

    // The requested rate, within what the camera offers and never below 1.
    int fps = std::max(o.fps, 1);
    // Asked for 60, a camera offering 30 gives 30; a limit of 29.97 is cut to 29, and one below 1
    // still gives 1. When no limit is known, the request stands.
    if (source->format == QLatin1String("v4l2"))
        if (auto best = platform::v4l2::maxFrameRate(source->device))
            fps = std::clamp(fps, 1, std::max(1, int(*best)));
    if (auto r = hub_.acquire(*source, captureSize(o.resolution), fps); !r)
        return core::unexpected(r.error());

    const QSize size = writerSize(o.resolution);
    const VideoWriterConfiguration config{
        size.width(), size.height(), fps, o.codec, o.bitrate, true, core::VideoColorMode::sdr};
    // From here on the hub is held, so each failing return must release it.
    auto video = encoderSettings(config.videoSettings(false));
    if (!video) {
        hub_.release();
        return core::unexpected(CaptureError{QStringLiteral("CameraRecorder"), -2, video.error().detail});
    }
    // The handler is copied into the callback, so setting onWriteFailed later does not affect this
    // recording.
    auto writer = startRecordingWriter(o.outputPath, o.fileType, *video, std::nullopt, {},
                                       [failed = onWriteFailed](const platform::av::AvError& e) {
                                           if (failed)
                                               failed(recordingStopped(QStringLiteral("CameraRecorder"), e));
                                       });
    if (!writer) {
        hub_.release();
        return core::unexpected(
            CaptureError{QStringLiteral("CameraRecorder"), -2,
                         QStringLiteral("Asset writer failed to start: ") + writer.error().description()});
    }
    {
        std::lock_guard guard(lock_);
        writer_ = std::move(*writer);
        timeline_.begin(origin);
        writing_ = true;
        mirror_ = o.mirror;
        frameRate_ = fps;
        warmupFramesSkipped_ = 0;
        frameCount_ = 0;
        lastTime_ = platform::av::MediaTime::invalid();
    }
    // Subscribed last: a picture may arrive at once and must find the writer, the timeline and the
    // counters ready.
    subscription_ =
        hub_.subscribe([this](const platform::av::VideoFrame& f, std::int64_t ns) { appendFrame(f, ns); });
    setRecording(true);
    return {};
}

void CameraRecorderService::appendFrame(const platform::av::VideoFrame& frame, std::int64_t captureNs) {
    std::lock_guard guard(lock_);
    if (!writing_ || !writer_ || timeline_.isPaused() || frame.isNull()) return;
    // Pictures arriving during a pause return above and do not count here; the eleventh counted
    // one is the first that can be written.
    if (warmupFramesSkipped_ < warmupFramesToSkip) {
        ++warmupFramesSkipped_; // the camera settles
        return;
    }
    const auto fileNs = timeline_.fileNs(captureNs);
    if (!fileNs) return;
    const platform::av::MediaTime time = fileTime(*fileNs);
    // Times in the file must rise strictly, so a picture falling on the last written microsecond
    // or before it is left out.
    if (lastTime_.isValid() && time <= lastTime_) return;
    const bool taken = mirror_ ? writer_->pushVideo(frame.toImage().mirrored(true, false), time)
                               : writer_->pushVideo(frame, time);
    if (!taken) return; // the writer is behind: the picture is dropped
    // Moved on only for a picture the writer took, so a dropped one affects neither the order
    // check nor the count.
    lastTime_ = time;
    ++frameCount_;
}

RecordingResult CameraRecorderService::stopRecording() {
    return endCapture().finish();
}

UnfinishedRecording CameraRecorderService::endCapture() {
    if (!isRecording_) return {};
    setRecording(false);
    // Called without lock_: unsubscribe() waits for a running delivery, and that delivery may
    // itself be waiting for lock_ in appendFrame().
    hub_.unsubscribe(subscription_);
    hub_.release();
    std::unique_ptr<platform::av::CaptureWriter> writer;
    std::int64_t frames = 0;
    {
        std::lock_guard guard(lock_);
        writing_ = false;
        writer = std::move(writer_);
        frames = frameCount_;
    }
    // The flag tells whether any picture was taken, which a recording stopped during the warm-up
    // lacks.
    return {std::move(writer), frames > 0, outputPath_.value_or(QString())};
}

// Ignored unless a recording is being written. Paused at 5 s and resumed at 8 s, a picture
// captured at 9 s is stamped 6 s.
void CameraRecorderService::pauseRecording(std::int64_t atNs) {
    std::lock_guard guard(lock_);
    if (writing_) timeline_.pause(atNs);
}

void CameraRecorderService::resumeRecording(std::int64_t atNs) {
    std::lock_guard guard(lock_);
    if (writing_) timeline_.resume(atNs);
}

int CameraRecorderService::frameRate() const {
    std::lock_guard guard(lock_);
    return frameRate_;
}

// Locked because the hub's thread counts meanwhile; the number stays readable after the stop,
// until the next start resets it.
std::int64_t CameraRecorderService::framesWritten() const {
    std::lock_guard guard(lock_);
    return frameCount_;
}

} // namespace zavoro::capture
