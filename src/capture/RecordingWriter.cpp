#include "capture/RecordingWriter.h"

#include "platform/av/EncoderRecipes.h"

namespace zavoro {

CaptureError recordingStopped(const QString& domain, const av::AvError& error) {
    return {domain, -3,
            error.isDiskFull() ? QStringLiteral("Recording stopped: the disk is full")
                               : QStringLiteral("Recording stopped: ") + error.description()};
}

Expected<std::unique_ptr<av::CaptureWriter>, av::AvError>
startRecordingWriter(const QString& path, av::ContainerFormat container,
                     std::optional<av::VideoEncoderSettings> video,
                     std::optional<av::AudioEncoderSettings> audio, av::CaptureWriterLimits limits,
                     av::CaptureWriter::FailureCallback onFailure) {
    av::WriterSettings ws;
    ws.path = path;
    ws.container = container;
    ws.fragmented = container != av::ContainerFormat::caf;
    ws.maxFragmentMs = 500;
    ws.keepOnFailure = true;
    if (video) av::makeLiveRecording(*video);
    ws.video = std::move(video);
    ws.audio = std::move(audio);
    return av::CaptureWriter::start(ws, limits, std::move(onFailure));
}

RecordingResult finishRecording(std::unique_ptr<av::CaptureWriter> writer, bool anyMedia, const QString& path,
                                std::int64_t* droppedVideo) {
    RecordingResult result;
    if (!writer) return result;
    if (!anyMedia) {
        writer->cancel();
        return result;
    }
    auto done = writer->finish();
    if (droppedVideo) *droppedVideo = writer->droppedVideoFrames();
    if (!done) {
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

} // namespace zavoro
