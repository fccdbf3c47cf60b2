/*
 * Starts a recording's writer with the settings for live recording and turns its end into a
 * RecordingResult. finishRecording() takes ownership of the writer and either cancels or finishes
 * it, so it is the writer's last use.
 */
#include "capture/RecordingWriter.h"

#include "platform/av/EncoderRecipes.h"

namespace zavoro::capture {

CaptureError recordingStopped(const QString& domain, const platform::av::AvError& error) {
    return {domain, -3,
            error.isDiskFull() ? QStringLiteral("Recording stopped: the disk is full")
                               : QStringLiteral("Recording stopped: ") + error.description()};
}

core::Expected<std::unique_ptr<platform::av::CaptureWriter>, platform::av::AvError>
startRecordingWriter(const QString& path, platform::av::ContainerFormat container,
                     std::optional<platform::av::VideoEncoderSettings> video,
                     std::optional<platform::av::AudioEncoderSettings> audio,
                     platform::av::CaptureWriterLimits limits,
                     platform::av::CaptureWriter::FailureCallback onFailure) {
    platform::av::WriterSettings ws;
    ws.path = path;
    ws.container = container;
    ws.fragmented = container != platform::av::ContainerFormat::caf;
    ws.maxFragmentMs = 500;
    ws.keepOnFailure = true;
    // Has to come before the move below, which empties `video` of its settings. Without a value
    // the recording has no video track.
    if (video) platform::av::makeLiveRecording(*video);
    ws.video = std::move(video);
    ws.audio = std::move(audio);
    return platform::av::CaptureWriter::start(ws, limits, std::move(onFailure));
}

RecordingResult finishRecording(std::unique_ptr<platform::av::CaptureWriter> writer, bool anyMedia,
                                const QString& path, std::int64_t* droppedVideo) {
    RecordingResult result;
    // On this path and the cancelled one `droppedVideo` is left untouched, so the caller should
    // initialise it.
    if (!writer) return result;
    if (!anyMedia) {
        writer->cancel();
        return result;
    }
    auto done = writer->finish();
    // Read after finish(), so that pictures dropped while finishing are included.
    if (droppedVideo) *droppedVideo = writer->droppedVideoFrames();
    if (!done) {
        // The error is set even if a usable file was kept; a result can be `recorded` and carry an
        // error.
        result.error = done.error().description();
        if (!writer->keptWritten()) {
            result.status = RecordingResult::Status::failed;
            return result;
        }
    }
    result.status = RecordingResult::Status::recorded;
    result.path = path;
    return result;
}

} // namespace zavoro::capture
