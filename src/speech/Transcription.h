#pragma once
// The transcription format: timed sentences with their words, the failures of
// transcription and of speech-model handling, and the rule that builds sentences from a
// recogniser's words.

#include "speech/CodedFailure.h"

#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace zavoro::speech {

struct TranscriptionWord {
    QString text;         // as the recogniser wrote it, punctuation attached, untrimmed
    double startTime = 0; // seconds from the start of the audio
    double endTime = 0;   // start plus the word's duration
    bool operator==(const TranscriptionWord&) const = default;
};

// Keys "text", "startTime", "endTime"; all three required when reading.
void to_json(nlohmann::json& j, const TranscriptionWord& w);
void from_json(const nlohmann::json& j, TranscriptionWord& w);

struct TranscriptionSegment {
    QUuid id = QUuid::createUuid();
    QString text;
    double startTime = 0;
    double endTime = 0;
    float confidence = 1.0f;              // 0 to 1; 1 for every segment of the speech-model engine
    std::vector<TranscriptionWord> words; // empty for segments of the speech-model engine
};

enum class TranscriptionError {
    recognizerUnavailable,
    noAudioTrack,
    exportFailed,
    notAuthorized,
    whisperUnavailable,
    whisperFailed,
    whisperModelDownloadFailed,
};

// The user-facing message of each case.
QString errorDescription(TranscriptionError error);

// A failure of a speech operation: one of the cases above, or another error (starting the
// executable, reading or decoding its output, decoding the audio) with its own message.
using SpeechFailure = CodedFailure<TranscriptionError>;

// One word as a recogniser delivers it.
struct RecognizedWord {
    QString text;
    double timestamp = 0; // seconds
    double duration = 0;  // seconds
    float confidence = 0; // 0 to 1
};

// Sentences from a final recognition result, in order: a sentence closes after its 8th
// word, or after a word ending in ".", "?" or "!"; it lasts at least 1.5 s; its text is
// the words joined by spaces and trimmed of spaces and tabs; its confidence is that of
// its last word. No words give no sentences.
std::vector<TranscriptionSegment> makeSegments(const std::vector<RecognizedWord>& words);

} // namespace zavoro::speech
