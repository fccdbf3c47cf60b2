#pragma once
// A recording whose capture has ended and whose file is still to be completed. Completing it
// blocks while the writer encodes what is still queued and turns the fragmented file into a
// regular one (seconds, when the encoder had fallen behind), so a recorder's stop ends the
// capture on the main thread and leaves this step to a worker thread.

#include "capture/CaptureError.h"
#include "platform/av/CaptureWriter.h"

#include <memory>

namespace zavoro::capture {

class UnfinishedRecording {
public:
    UnfinishedRecording() = default; // nothing was recording: finishes as noMedia
    // `warning`: what a recorded file's result tells the user (see RecordingResult).
    UnfinishedRecording(std::unique_ptr<platform::av::CaptureWriter> writer, bool anyMedia, QString path,
                        QString warning = {})
        : writer_(std::move(writer)), anyMedia_(anyMedia), path_(std::move(path)),
          warning_(std::move(warning)) {}

    // Any thread, once: `recorded` with the path, `failed` with the writer's error, or
    // `noMedia` (and the file dropped) when nothing reached it.
    RecordingResult finish();

private:
    std::unique_ptr<platform::av::CaptureWriter> writer_;
    bool anyMedia_ = false;
    QString path_;
    QString warning_;
};

} // namespace zavoro::capture
