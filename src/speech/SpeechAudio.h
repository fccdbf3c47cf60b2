#pragma once
// The sound of recordings for the speech engines, through the media layer: a video's
// audio as an M4A file, and any file's audio decoded for recognition. These block:
// run them on a worker thread.

#include "core/Expected.h"
#include "speech/Transcription.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace zavoro::speech {

// The rate the recognisers listen at.
inline constexpr int speechSampleRate = 16000;

// Writes the first audio stream of `videoPath` as AAC into a new file
// "transcription_audio_<UUID>.m4a" in `folder` and gives its path. No audio stream fails
// with noAudioTrack, a failed encoding with exportFailed; other media errors keep their
// own message. Nothing is left behind on failure.
core::Expected<QString, SpeechFailure> extractAudioFile(const QString& videoPath, const QString& folder);

// The file's first audio stream as 16 kHz mono 16-bit samples.
core::Expected<std::vector<std::int16_t>, SpeechFailure> decodeSpeechAudio(const QString& path);

// A 16-bit mono WAV file of the samples, created exclusively (an existing file fails).
core::Expected<void, QString> writeWavFile(const QString& path, const std::vector<std::int16_t>& samples,
                                           int sampleRate);

} // namespace zavoro::speech
