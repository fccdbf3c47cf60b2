/*
 * Connects a device source to a movie writer for the length of one recording. A start makes both
 * and keeps them only if the source comes up; a stop ends the source first and then closes the
 * file on a separate thread. The presence of the writer is what marks a recording as running.
 */
#include "recording/IOSDeviceRecorderService.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QFile>

#include <thread>

namespace zavoro::recording {

IOSDeviceRecorderService::~IOSDeviceRecorderService() {
    if (source_) source_->stop();
    if (writer_) writer_->finish();
}

std::optional<RecordingError> IOSDeviceRecorderService::startRecording(const DeviceWriterConfig& config,
                                                                       const QString& deviceId) {
    if (writer_) return std::nullopt;
    if (!factory_) return recording_errors::notAvailable();
    auto source = factory_();
    if (!source) return recording_errors::notAvailable();
    QFile::remove(config.outputURL);
    auto writer = std::make_shared<DeviceScreenWriter>(config);
    // The sinks hold the writer weakly, so a late frame from the source's threads finds nothing
    // once the writer is released.
    std::weak_ptr<DeviceScreenWriter> weak = writer;
    auto error = source->start(
        deviceId,
        [weak](const QImage& f, double t) {
            if (auto w = weak.lock()) w->appendVideo(f, t);
        },
        [weak](const void* d, int n, platform::av::AudioFormat fmt, double t) {
            if (auto w = weak.lock()) w->appendAudio(d, n, fmt, t);
        });
    // Source and writer are still local here, so a failed start leaves the service idle.
    if (error) return error;
    core::logLine(QStringLiteral("[IOSDeviceRecorder] Start recording, waiting for the first frame"));
    source_ = std::move(source);
    writer_ = std::move(writer);
    return std::nullopt;
}

void IOSDeviceRecorderService::stopRecording(StopCompletion done) {
    if (!writer_) {
        // Queued even with nothing to stop, so the callback runs after this call has returned, as
        // it does for a real stop.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done] { done({}); }, Qt::QueuedConnection);
        return;
    }
    source_->stop();
    source_.reset();
    // Emptying writer_ ends the recording state at once. The thread's own reference keeps the
    // writer alive while the file is closed, even if this service goes away.
    auto writer = std::move(writer_);
    std::thread([writer, done] {
        auto result = writer->finish();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done, result] { done(result); }, Qt::QueuedConnection);
    }).detach();
}

void IOSDeviceRecorderService::pauseRecording() {
    if (writer_) writer_->setPaused(true, recordingClockNow());
}

void IOSDeviceRecorderService::resumeRecording() {
    if (writer_) writer_->setPaused(false, recordingClockNow());
}

} // namespace zavoro::recording
