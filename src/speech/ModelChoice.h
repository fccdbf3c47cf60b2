#pragma once
// Which speech-model file transcription reads, decided in one place for the transcription
// service, the editor's model preparation and the settings views: the file the user named in
// "whisperModelPath" while it exists, otherwise the chosen model's file once it is downloaded.
// Downloading a model never names a file; removing a model forgets a named path that was
// that model's file.

#include "project/WhisperModel.h"

#include <QString>

#include <optional>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services

namespace zavoro::speech {

class WhisperModelManager;

// The chosen model ("whisperModel"; base for a value that names none).
project::WhisperModel chosenModel(const services::AppSettingsStore& settings);
// The file the user named, when the path is set and something exists there.
std::optional<QString> userModelFile(const services::AppSettingsStore& settings);
// The file transcription reads, if any.
std::optional<QString> modelFileInUse(const services::AppSettingsStore& settings,
                                      const WhisperModelManager& models);
// Whether transcription reads `model`'s own file.
bool isModelInUse(const services::AppSettingsStore& settings, const WhisperModelManager& models,
                  project::WhisperModel model);
// Removes the model's file and, when "whisperModelPath" names that file, the path too.
void removeModel(services::AppSettingsStore& settings, WhisperModelManager& models,
                 project::WhisperModel model);

} // namespace zavoro::speech
