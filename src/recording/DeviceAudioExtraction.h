#pragma once
// Copies the sound track of a device recording's main video into the project's microphone
// file: AAC in "microphone.m4a", or 16-bit linear PCM at 48 kHz in two channels in
// "microphone.caf". A copy that does not reach the end of the track (a read error, or a
// track that ends early) is a failure, and its partial file is removed.

#include "recording/RecordingError.h"

#include "core/Expected.h"

#include <QFuture>
#include <QString>

#include <cstdint>
#include <optional>

namespace zavoro::recording {

// Blocking: call off the GUI thread. Replaces any file at `output`.
core::Expected<void, RecordingError> extractAudioTrack(const QString& source, const QString& output,
                                                       bool lpcm, std::int64_t audioBitrate);

// On the media-check worker; the future gives the written file's name, or none when the copy
// failed (the failure is logged).
QFuture<std::optional<QString>> extractDeviceAudio(const QString& source, const QString& projectFolder,
                                                   bool lpcm, std::int64_t audioBitrate);

} // namespace zavoro::recording
