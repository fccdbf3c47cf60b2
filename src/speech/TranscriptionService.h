#pragma once
// Turns the sound of a recording into timed sentences for subtitles, with two engines
// tried in a fixed order: the speech-model program on a downloaded or user-chosen model
// file, and, only when that cannot run at all, the local recogniser of the chosen
// language. Also extracts a video's sound into an M4A file.
//
// Lives on the GUI thread; decoding, extraction and recognition run on worker threads
// and every callback comes back on the GUI thread, exactly once per call. Temporary
// audio made for the engines lies in the private temporary folder and is removed on
// every path; transcripts are never logged.

#include "core/Expected.h"
#include "speech/SpeechRecognizer.h"
#include "speech/Transcription.h"
#include "speech/WhisperTranscriber.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services

namespace zavoro::speech {

class WhisperModelManager;

class TranscriptionService : public QObject {
    Q_OBJECT
public:
    // Reads the language setting and makes its recogniser. All references must outlive
    // the service.
    TranscriptionService(services::AppSettingsStore& settings, WhisperModelManager& models,
                         WhisperTranscriber& whisper, RecognizerFactory recognizers,
                         QObject* parent = nullptr);
    ~TranscriptionService() override;

    // True at once when the speech-model engine can run; otherwise whether the local
    // recogniser may be used, which on this system needs no authorisation.
    bool requestAuthorization() const;

    // A new "transcription_audio_<UUID>.m4a" in the private temporary folder holding the
    // video's sound; the caller owns the file and removes it.
    void extractAudio(const QString& videoPath,
                      std::function<void(core::Expected<QString, SpeechFailure>)> done);

    // Sentences of the audio file, in time order. `progress` is accepted and not called.
    void transcribe(const QString& audioPath, std::function<void(double)> progress,
                    std::function<void(SegmentsResult)> done);

    bool isWhisperAvailable() const;
    QString currentLanguage() const { return currentLanguage_; }
    const SpeechRecognizer* recognizer() const { return recognizer_.get(); }

private:
    // The model file the speech-model engine would read, or none when it cannot run.
    std::optional<QString> whisperModelFile() const;
    QString whisperLanguageCode() const;
    void transcribeWithWhisper(const QString& audioPath, const QString& modelFile,
                               std::function<void(SegmentsResult)> done);
    void transcribeWithRecognizer(const QString& audioPath, std::function<void(SegmentsResult)> done);
    void updateRecognizerIfNeeded();

    services::AppSettingsStore& settings_;
    WhisperModelManager& models_;
    WhisperTranscriber& whisper_;
    RecognizerFactory recognizers_;
    std::unique_ptr<SpeechRecognizer> recognizer_;
    QString currentLanguage_ = QStringLiteral("en-US");
    QThreadPool workers_;
    std::set<QString> temporaryFiles_; // removed by their call, or here when the service goes first
    // Extractions whose file was not handed to their caller yet: the path, once the worker
    // wrote it; a file never handed over (the service went first) is removed here.
    std::vector<std::shared_ptr<QString>> undeliveredExtractions_;
};

} // namespace zavoro::speech
