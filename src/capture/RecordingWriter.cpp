#include "capture/RecordingWriter.h"

namespace zavoro {

Expected<std::unique_ptr<av::CaptureWriter>, av::AvError>
startRecordingWriter(const QString& path, av::ContainerFormat container,
                     std::optional<av::VideoEncoderSettings> video,
                     std::optional<av::AudioEncoderSettings> audio, av::CaptureWriterLimits limits) {
    av::WriterSettings ws;
    ws.path = path;
    ws.container = container;
    ws.fragmented = container != av::ContainerFormat::caf;
    ws.maxFragmentMs = 500;
    if (video) {
        video->tune = QStringLiteral("zerolatency"); // no reordering, no look-ahead
        // Keeps pace on a busy machine; where even the faster x265 cannot, it changes to one that
        // holds at most one picture back, so what is on disk stays within a second of the screen.
        video->fasterFallback = true;
        video->leanFallback = true;
    }
    ws.video = std::move(video);
    ws.audio = std::move(audio);
    return av::CaptureWriter::start(ws, limits);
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
        result.status = RecordingResult::Status::failed;
        result.error = done.error().description();
        return result;
    }
    result.status = RecordingResult::Status::recorded;
    result.path = path;
    return result;
}

} // namespace zavoro
