#pragma once
// What the editor needs of the speech services: the sentences of a recording, and its
// subtitles translated into another language as SRT text. Answers come back once, on the
// GUI thread. `SpeechServices` is the implementation over the application's services.

#include "core/Expected.h"
#include "speech/SubtitleTranslation.h"
#include "speech/Transcription.h"

#include <QString>

#include <functional>
#include <vector>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services

namespace zavoro::speech {
class SubtitleTranslationService;
class TranscriptionService;
class WhisperModelManager;
} // namespace zavoro::speech

namespace zavoro::editor {

using TranscriptResult =
    core::Expected<std::vector<speech::TranscriptionSegment>, QString>; // error: user-facing text
using TranslationTextResult = core::Expected<QString, QString>;

class SubtitleSpeech {
public:
    virtual ~SubtitleSpeech() = default;
    // `extractFirst`: the file is a movie whose sound is extracted to a temporary file first;
    // that file is removed on every path.
    virtual void transcribe(const QString& file, bool extractFirst, std::function<void(double)> progress,
                            std::function<void(TranscriptResult)> done) = 0;
    virtual void translate(const QString& file, speech::SubtitleLanguage language,
                           std::function<void(double)> progress,
                           std::function<void(TranslationTextResult)> done) = 0;
};

class SpeechServices final : public SubtitleSpeech {
public:
    // Everything given must outlive this object.
    SpeechServices(speech::TranscriptionService& transcription,
                   speech::SubtitleTranslationService& translation, speech::WhisperModelManager& models,
                   services::AppSettingsStore& settings);
    // A transcription first starts the download of the chosen speech model when it is
    // missing and the user set no model file of their own; it does not wait for it (the
    // transcription service picks the engine that can run now).
    void transcribe(const QString& file, bool extractFirst, std::function<void(double)> progress,
                    std::function<void(TranscriptResult)> done) override;
    void translate(const QString& file, speech::SubtitleLanguage language,
                   std::function<void(double)> progress,
                   std::function<void(TranslationTextResult)> done) override;

private:
    void prepareModel();

    speech::TranscriptionService& transcription_;
    speech::SubtitleTranslationService& translation_;
    speech::WhisperModelManager& models_;
    services::AppSettingsStore& settings_;
};

} // namespace zavoro::editor
