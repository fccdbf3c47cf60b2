/*
 * Adapts the callback answers of the speech services to the editor's results, replacing each
 * service error with its text. A transcription starts any needed model download, checks
 * authorization, extracts the sound if asked, then recognises it; a translation is a single call.
 * The callbacks hold the caller's functions and the transcription service, not this object.
 */
#include "editor/SubtitleSpeech.h"

#include "project/WhisperModel.h"
#include "services/AppSettingsStore.h"
#include "speech/ModelChoice.h"
#include "speech/SubtitleTranslationService.h"
#include "speech/TranscriptionService.h"
#include "speech/WhisperModelManager.h"

#include <QFile>

#include <memory>

namespace zavoro::editor {

SpeechServices::SpeechServices(speech::TranscriptionService& transcription,
                               speech::SubtitleTranslationService& translation,
                               speech::WhisperModelManager& models, services::AppSettingsStore& settings)
    : transcription_(transcription), translation_(translation), models_(models), settings_(settings) {}

void SpeechServices::prepareModel() {
    if (speech::userModelFile(settings_)) return; // the user's own model file
    const project::WhisperModel model = speech::chosenModel(settings_);
    // A model already downloaded or on its way is left alone, so repeated transcriptions do not
    // start the same download again.
    if (!models_.isDownloaded(model) && !models_.downloading().count(model)) models_.downloadModel(model);
}

void SpeechServices::transcribe(const QString& file, bool extractFirst, std::function<void(double)> progress,
                                std::function<void(TranscriptResult)> done) {
    auto& service = transcription_;
    // Both routes below end here. `temporary` tells the extracted file, which is deleted, from the
    // user's own recording, which must stay.
    const auto run = [&service, done](const QString& audio, bool temporary) {
        service.transcribe(audio, {}, [done, audio, temporary](speech::SegmentsResult result) {
            if (temporary) QFile::remove(audio); // the extracted sound goes on every path
            if (!result) return done(core::unexpected(result.error().message));
            done(std::move(*result));
        });
    };
    prepareModel();
    // Checked before extraction, so a refusal leaves no temporary file. The refusal calls `done`
    // before this method returns, so the caller must be ready for it by then.
    if (!service.requestAuthorization())
        return done(core::unexpected(speech::errorDescription(speech::TranscriptionError::notAuthorized)));
    if (progress) progress(0.1);
    if (!extractFirst) {
        if (progress) progress(0.3);
        return run(file, false);
    }
    service.extractAudio(file, [run, progress, done](core::Expected<QString, speech::SpeechFailure> audio) {
        if (!audio) return done(core::unexpected(audio.error().message));
        if (progress) progress(0.3);
        run(*audio, true);
    });
}

void SpeechServices::translate(const QString& file, speech::SubtitleLanguage language,
                               std::function<void(double)> progress,
                               std::function<void(TranslationTextResult)> done) {
    translation_.translate(file, language, std::move(progress), [done](speech::TranslationResult result) {
        if (!result) return done(core::unexpected(result.error().message()));
        done(std::move(result->srt));
    });
}

} // namespace zavoro::editor
