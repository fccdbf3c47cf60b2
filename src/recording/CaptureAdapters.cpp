#include "recording/CaptureAdapters.h"

#include "capture/CaptureClock.h"
#include "capture/MicrophoneRecorderService.h"
#include "capture/ScreenRecorderService.h"

#include <QCoreApplication>

namespace zavoro {

namespace {

void later(std::function<void()> f) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

ScreenRecorderService::Output output(const ScreenCaptureSettings& s) {
    ScreenRecorderService::Output o;
    o.path = s.outputURL;
    o.fps = s.fps;
    o.fileType = s.fileType;
    o.codec = s.codec;
    o.bitrate = s.bitrate;
    o.quality = s.quality;
    o.colorMode = s.colorMode;
    if (s.origin) o.originNs = secondsToNs(*s.origin);
    return o;
}

std::optional<RecordingError> recordingError(const Expected<void, CaptureError>& r) {
    if (r) return std::nullopt;
    return RecordingError{r.error().domain, r.error().code, r.error().description};
}

// A stop's outcome in the coordinators' terms; `timeZero` is what the file's time 0 stands for.
RecorderStopResult stopResult(const RecordingResult& r, const QString& domain, std::optional<double> timeZero) {
    RecorderStopResult out;
    switch (r.status) {
    case RecordingResult::Status::recorded:
        out.status = RecorderStopResult::Status::recorded;
        out.url = r.path;
        out.fileTimeZero = timeZero;
        break;
    case RecordingResult::Status::failed:
        out.status = RecorderStopResult::Status::failed;
        out.error = RecordingError{domain, -2, r.error};
        break;
    case RecordingResult::Status::noMedia: break;
    }
    return out;
}

} // namespace

double ScreenRecorderAdapter::recordingDuration() const {
    return service_.recordingDuration();
}

bool ScreenRecorderAdapter::isPaused() const {
    return service_.isPaused();
}

std::optional<QImage> ScreenRecorderAdapter::capturedThumbnail() const {
    QImage image = service_.capturedThumbnail();
    if (image.isNull()) return std::nullopt;
    return image;
}

void ScreenRecorderAdapter::setOnThumbnailCaptured(std::function<void(QImage)> callback) {
    if (callback) service_.onThumbnailCaptured = [callback](const QImage& image) { callback(image); };
    else service_.onThumbnailCaptured = nullptr;
}

void ScreenRecorderAdapter::startDisplayRecording(std::uint32_t displayID, const ScreenCaptureSettings& s,
                                                  StartCompletion done) {
    origin_ = s.origin;
    auto error = recordingError(service_.startDisplayRecording(displayID, output(s)));
    later([done, error] { done(error); });
}

void ScreenRecorderAdapter::startWindowRecording(std::uint32_t windowID, const ScreenCaptureSettings& s,
                                                 StartCompletion done) {
    origin_ = s.origin;
    auto error = recordingError(service_.startWindowRecording(windowID, output(s)));
    later([done, error] { done(error); });
}

void ScreenRecorderAdapter::startAreaRecording(const QRectF& rect, const ScreenCaptureSettings& s,
                                               std::vector<std::uint32_t> exceptingWindowIDs, StartCompletion done) {
    origin_ = s.origin;
    auto error = recordingError(service_.startAreaRecording(rect, output(s), exceptingWindowIDs));
    later([done, error] { done(error); });
}

void ScreenRecorderAdapter::stopRecording(StopCompletion done) {
    const RecorderStopResult out = stopResult(service_.stopRecording(), QStringLiteral("Recorder"), origin_);
    later([done, out] { done(out); });
}

void ScreenRecorderAdapter::pauseRecording() {
    service_.pauseRecording();
}

void ScreenRecorderAdapter::resumeRecording() {
    service_.resumeRecording();
}

std::optional<RecordingError> MicrophoneRecorderAdapter::startRecording(const MicrophoneStartSettings& s) {
    const double zero = s.origin.value_or(recordingClockNow());
    auto error = recordingError(service_.startRecording(s.outputURL, s.microphoneID, s.bitrate, s.lpcm, s.gainDecibels,
                                                        secondsToNs(zero)));
    if (!error) timeZero_ = zero;
    return error;
}

void MicrophoneRecorderAdapter::stopRecording(StopCompletion done) {
    const RecorderStopResult out = stopResult(service_.stopRecording(), QStringLiteral("MicrophoneRecorder"), timeZero_);
    later([done, out] { done(out); });
}

void MicrophoneRecorderAdapter::pauseRecording(double time) {
    service_.pauseRecording(secondsToNs(time));
}

void MicrophoneRecorderAdapter::resumeRecording(double time) {
    service_.resumeRecording(secondsToNs(time));
}

} // namespace zavoro
