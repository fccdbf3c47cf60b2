#pragma once
// The writer every recorder records into, and the outcome of finishing it. A recording is
// fragmented (MOV, MP4, M4A: a fragment at least every half second, written at once; CAF is
// written plain) and its video encoder holds at most a few pictures back, so a crash loses
// about the last second. A file that cannot be written further (a full disk) keeps what
// reached the disk: up to its last complete fragment, moved into place at once.

#include "capture/CaptureError.h"
#include "capture/VideoWriterConfiguration.h"
#include "core/Expected.h"
#include "platform/av/CaptureWriter.h"

#include <memory>
#include <optional>

namespace zavoro::capture {

// What a recorder of `domain` reports when its file cannot be written further: "Recording
// stopped: the disk is full" for a full disk (or a used-up quota), otherwise what failed.
CaptureError recordingStopped(const QString& domain, const platform::av::AvError& error);

// `onFailure`: see CaptureWriter::FailureCallback.
core::Expected<std::unique_ptr<platform::av::CaptureWriter>, platform::av::AvError>
startRecordingWriter(const QString& path, platform::av::ContainerFormat container,
                     std::optional<platform::av::VideoEncoderSettings> video,
                     std::optional<platform::av::AudioEncoderSettings> audio,
                     platform::av::CaptureWriterLimits limits = {},
                     platform::av::CaptureWriter::FailureCallback onFailure = {});

// Finishes the writer: `recorded` with `path` (also when a write failure cut it short: then
// with that error), `failed` with the writer's error when no file is left, or `noMedia` (and
// the file dropped) when nothing reached it. `droppedVideo` receives the pictures the writer
// dropped in all.
RecordingResult finishRecording(std::unique_ptr<platform::av::CaptureWriter> writer, bool anyMedia,
                                const QString& path, std::int64_t* droppedVideo = nullptr);

} // namespace zavoro::capture
