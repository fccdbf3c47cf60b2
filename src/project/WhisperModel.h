#pragma once
// The catalogue of downloadable speech-recognition models (ggml files for the whisper
// transcriber). Holds no state and touches no file or network itself.

#include <QString>
#include <QUrl>

#include <array>
#include <optional>
#include <string_view>

namespace zavoro::project {

enum class WhisperModel { tiny, base, small, medium, largeV3, largeV3Turbo };

namespace whisper_model {

inline constexpr std::array<WhisperModel, 6> allCases{WhisperModel::tiny,    WhisperModel::base,
                                                      WhisperModel::small,   WhisperModel::medium,
                                                      WhisperModel::largeV3, WhisperModel::largeV3Turbo};

// Where the model files are published; the file name follows directly.
inline constexpr std::string_view downloadBase = "https://huggingface.co/ggerganov/whisper.cpp/resolve/main/";

// "tiny", "base", "small", "medium", "large-v3", "large-v3-turbo".
std::string_view rawValue(WhisperModel model);
// Exactly one of the raw values (case-sensitive, nothing trimmed), else none.
std::optional<WhisperModel> fromRawValue(std::string_view text);
std::optional<WhisperModel> fromRawValue(const QString& text);
inline std::optional<WhisperModel> fromRawValue(const char* text) {
    return fromRawValue(std::string_view(text));
}
// The model a stored raw value stands for wherever it is shown or used: base for any text
// that names no model.
WhisperModel shown(const QString& text);
// The name and the download size: "Tiny (75 MB)", "Base (142 MB)", ... "Large v3 Turbo (1600 MB)".
QString displayName(WhisperModel model);

// The model's identity: its raw value.
inline QString id(WhisperModel model) {
    return QString::fromLatin1(rawValue(model));
}
// "ggml-" + raw value + ".bin".
QString fileName(WhisperModel model);
// The secure address the model file is downloaded from.
QUrl downloadURL(WhisperModel model);

} // namespace whisper_model

} // namespace zavoro::project
