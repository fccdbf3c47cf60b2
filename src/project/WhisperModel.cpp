#include "project/WhisperModel.h"

#include <utility>

namespace zavoro::whisper_model {

std::string_view rawValue(WhisperModel model) {
    switch (model) {
    case WhisperModel::tiny:
        return "tiny";
    case WhisperModel::base:
        return "base";
    case WhisperModel::small:
        return "small";
    case WhisperModel::medium:
        return "medium";
    case WhisperModel::largeV3:
        return "large-v3";
    case WhisperModel::largeV3Turbo:
        return "large-v3-turbo";
    }
    return "base";
}

std::optional<WhisperModel> fromRawValue(std::string_view text) {
    for (WhisperModel model : allCases)
        if (text == rawValue(model)) return model;
    return std::nullopt;
}

std::optional<WhisperModel> fromRawValue(const QString& text) {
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
        return {"Base", 142};
    }();
    return QStringLiteral("%1 (%2 MB)").arg(QLatin1String(name)).arg(megabytes);
}

QString fileName(WhisperModel model) {
    return QStringLiteral("ggml-") + QString::fromLatin1(rawValue(model)) + QStringLiteral(".bin");
}

QUrl downloadURL(WhisperModel model) {
    return QUrl(QString::fromLatin1(downloadBase) + fileName(model), QUrl::StrictMode);
}

} // namespace zavoro::whisper_model
