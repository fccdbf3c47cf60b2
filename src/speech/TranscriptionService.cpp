/*
 * Routes each transcription to one of two engines and keeps track of the audio files made on the
 * way. transcribe() asks whisperModelFile() first: with a model file, the audio is decoded to a
 * WAV on workers_ and handed to whisper_; without one, recognizer_ gets the original file. An
 * engine that was chosen and then fails reports its failure, with no second attempt on the other.
 * temporaryFiles_ and undeliveredExtractions_ record files still in flight, so that the destructor
 * can remove what no callback has dealt with.
 */
#include "speech/TranscriptionService.h"

#include "core/ChoiceTypes.h"
#include "core/Files.h"
#include "core/Futures.h"
#include "core/JsonCoding.h"
#include "services/AppSettingsStore.h"
#include "speech/ModelChoice.h"
#include "speech/SpeechAudio.h"
#include "speech/WhisperModelManager.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

namespace zavoro::speech {

TranscriptionService::TranscriptionService(services::AppSettingsStore& settings, WhisperModelManager& models,
                                           WhisperTranscriber& whisper, RecognizerFactory recognizers,
                                           QObject* parent)
    : QObject(parent), settings_(settings), models_(models), whisper_(whisper),
      recognizers_(std::move(recognizers)) {
    currentLanguage_ = settings_.speechRecognitionLanguage();
    // An empty factory leaves recognizer_ null, and transcribeWithRecognizer() then answers
    // recognizerUnavailable.
    recognizer_ = recognizers_ ? recognizers_(currentLanguage_) : nullptr;
}

TranscriptionService::~TranscriptionService() {
    // The wait must come first: a worker may still be writing a WAV or an M4A, and it stores the
    // M4A's path in the shared string read below. Removing earlier would miss files that appear
    // afterwards.
    workers_.waitForDone();
    for (const QString& file : temporaryFiles_)
        QFile::remove(file);
    for (const auto& made : undeliveredExtractions_)
        if (!made->isEmpty()) QFile::remove(*made);
}

bool TranscriptionService::requestAuthorization() const {
    // The speech-model engine needs none, and neither does the local recogniser here.
    return true;
}

std::optional<QString> TranscriptionService::whisperModelFile() const {
    // The program is checked before the model, so a downloaded model without an executable still
    // sends transcribe() to the recogniser.
    if (!whisper_.isAvailable()) return std::nullopt;
    return modelFileInUse(settings_, models_);
}

bool TranscriptionService::isWhisperAvailable() const {
    return whisperModelFile().has_value();
}

QString TranscriptionService::whisperLanguageCode() const {
    const QByteArray raw = settings_.speechRecognitionLanguage().toUtf8();
    const auto language =
        core::fromRaw<core::SpeechRecognitionLanguage>(std::string_view(raw.constData(), raw.size()));
    // A stored value that matches no known language falls back to English instead of failing the
    // transcription.
    if (!language) return QStringLiteral("en");
    const std::string_view code = zavoro::core::whisperLanguageCode(*language);
    return QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()));
}

void TranscriptionService::extractAudio(const QString& videoPath,
                                        std::function<void(core::Expected<QString, SpeechFailure>)> done) {
    const auto folder = core::files::privateTempFolder();
    if (!folder) return done(core::unexpected(SpeechFailure::of(TranscriptionError::exportFailed)));
    // Shared by the worker, the member list and the continuation. The worker fills it before its
    // result is delivered, so a service destroyed in between still knows the path.
    auto made = std::make_shared<QString>();
    undeliveredExtractions_.push_back(made);
    core::thenOn(QtConcurrent::run(&workers_,
                                   [videoPath, folder = *folder, made] {
                                       auto result = extractAudioFile(videoPath, folder);
                                       if (result) *made = *result;
                                       return result;
                                   }),
                 this, [this, made, done = std::move(done)](core::Expected<QString, SpeechFailure> result) {
                     // From here the file belongs to the caller; if the entry stayed, the
                     // destructor would delete a file already handed over.
                     std::erase(undeliveredExtractions_, made);
                     done(std::move(result));
                 });
}

void TranscriptionService::transcribe(const QString& audioPath, std::function<void(double)> /*progress*/,
                                      std::function<void(SegmentsResult)> done) {
    if (auto model = whisperModelFile()) return transcribeWithWhisper(audioPath, *model, std::move(done));
    transcribeWithRecognizer(audioPath, std::move(done));
}

void TranscriptionService::transcribeWithWhisper(const QString& audioPath, const QString& modelFile,
                                                 std::function<void(SegmentsResult)> done) {
    // Language and model file are fixed before decoding starts, so a settings change during the
    // decode does not reach this run.
    const QString language = whisperLanguageCode();
    const auto folder = core::files::privateTempFolder();
    if (!folder)
        return done(core::unexpected(
            SpeechFailure::other(QStringLiteral("No private temporary folder is available"))));
    // The program reads 16 kHz WAV: the audio is decoded into a private copy first.
    const QString wav = *folder + QStringLiteral("/transcription_audio_") +
                        core::json::uuidQText(QUuid::createUuid()) + QStringLiteral(".wav");
    // Registered before the worker starts, so the destructor knows the path even if the decode
    // never reports back.
    temporaryFiles_.insert(wav);
    auto decode = [audioPath, wav]() -> core::Expected<void, SpeechFailure> {
        auto samples = decodeSpeechAudio(audioPath);
        if (!samples) return core::unexpected(samples.error());
        if (auto written = writeWavFile(wav, *samples, speechSampleRate); !written) {
            QFile::remove(wav);
            return core::unexpected(SpeechFailure::other(written.error()));
        }
        return {};
    };
    core::thenOn(
        QtConcurrent::run(&workers_, decode), this,
        [this, wav, modelFile, language, done = std::move(done)](core::Expected<void, SpeechFailure> ready) {
            if (!ready) {
                QFile::remove(wav);
                temporaryFiles_.erase(wav);
                return done(core::unexpected(ready.error()));
            }
            // whisper_ is not owned by the service and can answer after it is gone. The pointer
            // guards only the bookkeeping: the WAV is removed and `done` is called either way.
            QPointer<TranscriptionService> self(this);
            whisper_.transcribe(wav, modelFile, language, [self, wav, done](SegmentsResult result) {
                QFile::remove(wav);
                if (self) self->temporaryFiles_.erase(wav);
                done(std::move(result));
            });
        });
}

void TranscriptionService::transcribeWithRecognizer(const QString& audioPath,
                                                    std::function<void(SegmentsResult)> done) {
    // Comes first so that availability is judged on the recogniser that will do the work.
    updateRecognizerIfNeeded();
    if (!recognizer_ || !recognizer_->isAvailable())
        return done(core::unexpected(SpeechFailure::of(TranscriptionError::recognizerUnavailable)));
    recognizer_->cancel(); // an earlier transcription still running gets its own answer
    recognizer_->recognize(audioPath, [done = std::move(done)](RecognitionOutcome outcome) {
        if (!outcome) return done(core::unexpected(outcome.error()));
        done(makeSegments(outcome->words));
    });
}

// Runs at the start of each recogniser transcription. After the setting goes from "en-US" to
// "de-DE", the next call builds a new recogniser and later ones return early.
void TranscriptionService::updateRecognizerIfNeeded() {
    const QString language = settings_.speechRecognitionLanguage();
    if (language == currentLanguage_) return;
    currentLanguage_ = language;
    if (recognizer_) recognizer_->cancel();
    // The old recogniser answers its running call, if any, before it goes.
    if (recognizer_) recognizer_.release()->deleteLater();
    recognizer_ = recognizers_ ? recognizers_(language) : nullptr;
}

} // namespace zavoro::speech
