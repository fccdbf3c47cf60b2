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

WhisperModel chosenModel(const AppSettingsStore& settings) {
    return whisper_model::shown(settings.whisperModel());
}

std::optional<QString> userModelFile(const AppSettingsStore& settings) {
    const std::optional<QString> path = settings.whisperModelPath();
    if (!path || path->isEmpty() || !QFileInfo::exists(*path)) return std::nullopt;
    return path;
}

std::optional<QString> modelFileInUse(const AppSettingsStore& settings, const WhisperModelManager& models) {
    if (auto own = userModelFile(settings)) return own;
    const WhisperModel model = chosenModel(settings);
    if (!models.isDownloaded(model)) return std::nullopt;
    return models.modelPath(model);
}

bool isModelInUse(const AppSettingsStore& settings, const WhisperModelManager& models, WhisperModel model) {
    if (!models.isDownloaded(model)) return false;
    const std::optional<QString> used = modelFileInUse(settings, models);
    return used && sameFile(*used, models.modelPath(model));
}

void removeModel(AppSettingsStore& settings, WhisperModelManager& models, WhisperModel model) {
    const std::optional<QString> path = settings.whisperModelPath();
    const bool named = path && !path->isEmpty() && sameFile(*path, models.modelPath(model));
    models.deleteModel(model);
    if (named) settings.setWhisperModelPath(std::nullopt);
}

} // namespace zavoro::speech
