#pragma once
// Runs the speech-model engine: a separate program with the command line of whisper-cli
// ("-m" model, "-f" audio, "-l" language, "-oj", "-of" output base), started directly
// with an argument list (never through a shell), asynchronously. It writes its result as
// JSON to the output base plus ".json" in the private temporary folder; the runner reads
// it back as segments and removes it on every path. The program's own output, which would
// hold the transcript, is discarded rather than shown or logged. Running programs are
// killed when the runner is destroyed (the application quits).
//
// The program is the one the preferences name under "whisperExecutablePath" when that is
// an executable file, otherwise "whisper-cli" found on PATH.

#include "core/Expected.h"
#include "speech/Transcription.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QProcess;

namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core

namespace zavoro::speech {

using SegmentsResult = core::Expected<std::vector<TranscriptionSegment>, SpeechFailure>;

class WhisperTranscriber : public QObject {
    Q_OBJECT
public:
    static constexpr const char* executablePathKey = "whisperExecutablePath";
    static constexpr const char* executableName = "whisper-cli";

    // `locate` gives the program's path, or an empty text when there is none; it is asked
    // on every call, so a changed preference takes effect at once.
    explicit WhisperTranscriber(std::function<QString()> locate, QObject* parent = nullptr);
    ~WhisperTranscriber() override;

    // The configured program when executable, else whisper-cli on PATH, else empty.
    static QString locateExecutable(const core::UserDefaults& defaults);

    bool isAvailable() const;

    // Calls `done` once, on this object's thread: the segments in the output's order, or
    // whisperUnavailable (no program), whisperFailed (exit status not 0, or killed), or
    // the start, read or decoding error.
    void transcribe(const QString& audioPath, const QString& modelPath, const QString& languageCode,
                    std::function<void(SegmentsResult)> done);

    // Reads the output document: {"segments": [{"start", "end", "text"}]}, or the
    // whisper-cli form {"transcription": [{"offsets": {"from", "to"} (ms), "text"}]}.
    static SegmentsResult decodeOutput(const QByteArray& document);

private:
    struct Run {
        QProcess* process;
        QString output;
    };
    std::function<QString()> locate_;
    std::vector<Run> running_;
};

} // namespace zavoro::speech
