/*
 * Works out which Whisper model file speech recognition uses and keeps the settings in step when a
 * model is deleted. A file named by the user in the settings wins over the chosen model, which
 * counts only once it is downloaded.
 */
#include "speech/ModelChoice.h"

#include "services/AppSettingsStore.h"
#include "speech/WhisperModelManager.h"

#include <QDir>
#include <QFileInfo>

namespace zavoro::speech {

namespace {

// The same file by its resolved path when both exist (a linked folder on the way counts as
// the same), else by the cleaned absolute paths.
bool sameFile(const QString& a, const QString& b) {
    const QFileInfo x(a), y(b);
    if (x.exists() && y.exists()) return x.canonicalFilePath() == y.canonicalFilePath();
    return QDir::cleanPath(x.absoluteFilePath()) == QDir::cleanPath(y.absoluteFilePath());
}

} // namespace

project::WhisperModel chosenModel(const services::AppSettingsStore& settings) {
    return project::whisper_model::shown(settings.whisperModel());
}

std::optional<QString> userModelFile(const services::AppSettingsStore& settings) {
    const std::optional<QString> path = settings.whisperModelPath();
    // A path whose file has disappeared is treated as unset, so modelFileInUse falls back to the
    // chosen model.
    if (!path || path->isEmpty() || !QFileInfo::exists(*path)) return std::nullopt;
    return path;
}

std::optional<QString> modelFileInUse(const services::AppSettingsStore& settings,
                                      const WhisperModelManager& models) {
    if (auto own = userModelFile(settings)) return own;
    const project::WhisperModel model = chosenModel(settings);
    if (!models.isDownloaded(model)) return std::nullopt;
    return models.modelPath(model);
}

bool isModelInUse(const services::AppSettingsStore& settings, const WhisperModelManager& models,
                  project::WhisperModel model) {
    if (!models.isDownloaded(model)) return false;
    const std::optional<QString> used = modelFileInUse(settings, models);
    // Compares files, not choices: a model that is not the chosen one is still in use when the
    // user's own path leads to its file.
    return used && sameFile(*used, models.modelPath(model));
}

void removeModel(services::AppSettingsStore& settings, WhisperModelManager& models,
                 project::WhisperModel model) {
    const std::optional<QString> path = settings.whisperModelPath();
    // Decided before the deletion, because sameFile resolves links only while both files exist;
    // afterwards a path through a linked folder would no longer match and would stay in the
    // settings.
    const bool named = path && !path->isEmpty() && sameFile(*path, models.modelPath(model));
    models.deleteModel(model);
    if (named) settings.setWhisperModelPath(std::nullopt);
}

} // namespace zavoro::speech
