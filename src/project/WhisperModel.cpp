/*
 * Turns a speech model into its stored text, label, file name and download address, and stored
 * text back into a model. One table carries both directions, and the file name and address are
 * built from its text, so changing an entry there also changes which file is asked for.
 */
#include "project/WhisperModel.h"

#include "core/RawValue.h"

#include <utility>

namespace zavoro::project::whisper_model {

namespace {
constexpr std::array<core::RawCase<WhisperModel>, 6> kRawValues{{
    {WhisperModel::tiny, "tiny"},
    {WhisperModel::base, "base"},
    {WhisperModel::small, "small"},
    {WhisperModel::medium, "medium"},
    {WhisperModel::largeV3, "large-v3"},
    {WhisperModel::largeV3Turbo, "large-v3-turbo"},
}};
} // namespace

std::string_view rawValue(WhisperModel model) {
    return rawValueIn(kRawValues, model, "base");
}

std::optional<WhisperModel> fromRawValue(std::string_view text) {
    return caseFromRaw(kRawValues, text);
}

std::optional<WhisperModel> fromRawValue(const QString& text) {
    // The view points into these bytes, so they need a name that lives until the lookup is done.
    const QByteArray utf8 = text.toUtf8();
    return fromRawValue(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

WhisperModel shown(const QString& text) {
    return fromRawValue(text).value_or(WhisperModel::base);
}

QString displayName(WhisperModel model) {
    const auto [name, megabytes] = [model]() -> std::pair<const char*, int> {
        switch (model) {
        case WhisperModel::tiny:
            return {"Tiny", 75};
        case WhisperModel::base:
            return {"Base", 142};
        case WhisperModel::small:
            return {"Small", 466};
        case WhisperModel::medium:
            return {"Medium", 1460};
        case WhisperModel::largeV3:
            return {"Large v3", 3100};
        case WhisperModel::largeV3Turbo:
            return {"Large v3 Turbo", 1600};
        }
        // Reached only by a value outside the enumerators, such as one cast from an integer.
        return {"Base", 142};
    }();
    return QStringLiteral("%1 (%2 MB)").arg(QLatin1String(name)).arg(megabytes);
}

QString fileName(WhisperModel model) {
    return QStringLiteral("ggml-") + QString::fromLatin1(rawValue(model)) + QStringLiteral(".bin");
}

// largeV3Turbo gives the base address followed by "ggml-large-v3-turbo.bin"; the base must end in
// a slash, as nothing is put between them.
QUrl downloadURL(WhisperModel model) {
    return QUrl(QString::fromLatin1(downloadBase) + fileName(model), QUrl::StrictMode);
}

} // namespace zavoro::project::whisper_model
