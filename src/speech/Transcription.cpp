/*
 * Turns recognised words into timed sentences, stores single words as JSON and gives each
 * transcription error its text for the user. Sentences are built in one pass that gathers words
 * until a limit or a closing mark is met.
 */
#include "speech/Transcription.h"

#include "core/JsonCoding.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace zavoro::speech {

void to_json(nlohmann::json& j, const TranscriptionWord& w) {
    j = nlohmann::json{{"text", w.text.toStdString()},
                       {"startTime", core::json::finiteOr(w.startTime, 0)},
                       {"endTime", core::json::finiteOr(w.endTime, 0)}};
}

void from_json(const nlohmann::json& j, TranscriptionWord& w) {
    // These keys must stay the same as those written by to_json, or saved words can no longer be
    // read.
    w.text = core::json::asQString(core::json::required(j, "text"), "text");
    w.startTime = core::json::requiredDouble(j, "startTime");
    w.endTime = core::json::requiredDouble(j, "endTime");
}

QString errorDescription(TranscriptionError error) {
    switch (error) {
    case TranscriptionError::recognizerUnavailable:
        return QStringLiteral("Speech recognition is not available");
    case TranscriptionError::noAudioTrack:
        return QStringLiteral("The video does not contain an audio track");
    case TranscriptionError::exportFailed:
        return QStringLiteral("Failed to extract audio from video");
    case TranscriptionError::notAuthorized:
        return QStringLiteral("Speech recognition is not authorized. Please enable it in System Settings > "
                              "Privacy & Security > Speech Recognition");
    case TranscriptionError::whisperUnavailable:
        return QStringLiteral("Whisper engine is not available");
    case TranscriptionError::whisperFailed:
        return QStringLiteral("Whisper transcription failed");
    case TranscriptionError::whisperModelDownloadFailed:
        return QStringLiteral("Failed to download transcription model");
    }
    // Reached only by a value outside the cases above. With no default case, a compiler can warn
    // when a new error has no text.
    return {};
}

namespace {

constexpr std::size_t maxWordsPerSentence = 8;
constexpr double minimumSentenceSeconds = 1.5;

QString trimSpacesAndTabs(const QString& text) {
    qsizetype begin = 0, end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // The bounds are tested before the character is read, so blank or empty text ends as an empty
    // string. Line breaks are kept.
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool endsSentence(const QString& word) {
    // Only the last character counts: "3.5" leaves the sentence open, "end." closes it.
    return word.endsWith(QLatin1Char('.')) || word.endsWith(QLatin1Char('?')) ||
           word.endsWith(QLatin1Char('!'));
}

} // namespace

std::vector<TranscriptionSegment> makeSegments(const std::vector<RecognizedWord>& words) {
    std::vector<TranscriptionSegment> out;
    // Points into the caller's list, which stays unchanged during the call.
    std::vector<const RecognizedWord*> open;
    QString text;
    // Needs at least one open word, as it reads the first and the last.
    auto close = [&] {
        const RecognizedWord& first = *open.front();
        const RecognizedWord& last = *open.back();
        TranscriptionSegment s;
        s.startTime = first.timestamp;
        // A short sentence is stretched to 1.5 seconds: from 2.0 with the last word ending at 2.9,
        // it ends at 3.5. The words keep their own times.
        s.endTime =
            s.startTime + std::max(minimumSentenceSeconds, last.timestamp + last.duration - s.startTime);
        s.text = trimSpacesAndTabs(text);
        s.confidence = last.confidence;
        for (const RecognizedWord* w : open)
            s.words.push_back({w->text, w->timestamp, w->timestamp + w->duration});
        out.push_back(std::move(s));
        open.clear();
        text.clear();
    };
    for (const RecognizedWord& word : words) {
        open.push_back(&word);
        if (!text.isEmpty()) text += QLatin1Char(' ');
        text += word.text;
        // Twenty words without closing marks become sentences of 8, 8 and 4, the last closed after
        // the loop.
        if (open.size() >= maxWordsPerSentence || endsSentence(word.text)) close();
    }
    if (!open.empty()) close();
    return out;
}

} // namespace zavoro::speech
