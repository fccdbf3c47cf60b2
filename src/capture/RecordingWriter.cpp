#include "capture/RecordingWriter.h"

#include <algorithm>
#include <thread>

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
        video->fasterFallback = true;                // keeps pace on a busy machine
        // x265 keeps few cores busy with one picture at a time (its rows wait on each other,
        // the more so on a busy machine): with a backlog, a few pictures are encoded at once.
        if (video->codec == av::VideoCodec::hevc)
            video->fasterFrameThreads = std::clamp(int(std::thread::hardware_concurrency()) / 4, 2, 4);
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
