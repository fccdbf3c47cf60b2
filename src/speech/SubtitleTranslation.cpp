#include "speech/SubtitleTranslation.h"

namespace zavoro::speech {

namespace subtitle_language {

QString rawValue(SubtitleLanguage language) {
    switch (language) {
    case SubtitleLanguage::english: return QStringLiteral("English");
    case SubtitleLanguage::turkish: return QStringLiteral("Turkish");
    case SubtitleLanguage::spanish: return QStringLiteral("Spanish");
    case SubtitleLanguage::french: return QStringLiteral("French");
    case SubtitleLanguage::german: return QStringLiteral("German");
    case SubtitleLanguage::italian: return QStringLiteral("Italian");
    case SubtitleLanguage::portuguese: return QStringLiteral("Portuguese");
    case SubtitleLanguage::russian: return QStringLiteral("Russian");
    case SubtitleLanguage::chinese: return QStringLiteral("Chinese");
    case SubtitleLanguage::japanese: return QStringLiteral("Japanese");
    case SubtitleLanguage::korean: return QStringLiteral("Korean");
    case SubtitleLanguage::arabic: return QStringLiteral("Arabic");
    case SubtitleLanguage::hindi: return QStringLiteral("Hindi");
    case SubtitleLanguage::dutch: return QStringLiteral("Dutch");
    case SubtitleLanguage::polish: return QStringLiteral("Polish");
    case SubtitleLanguage::swedish: return QStringLiteral("Swedish");
    }
    return QStringLiteral("English");
}

std::optional<SubtitleLanguage> fromRawValue(const QString& text) {
    for (SubtitleLanguage l : allCases)
        if (rawValue(l) == text) return l;
    return std::nullopt;
}

} // namespace subtitle_language

QString TranslationFailure::message() const {
    if (!kind) return detail;
    switch (*kind) {
    case SubtitleTranslationError::transcriptionFailed: return QStringLiteral("Transcription failed: ") + detail;
    case SubtitleTranslationError::apiError: return QStringLiteral("Translation failed: ") + detail;
    case SubtitleTranslationError::networkError: return QStringLiteral("Network error: ") + detail;
    case SubtitleTranslationError::decodingError: return QStringLiteral("Failed to parse response: ") + detail;
    case SubtitleTranslationError::notAuthenticated:
        return QStringLiteral("Please sign in to use AI subtitle translation");
    case SubtitleTranslationError::noAudioSource: return QStringLiteral("No audio available for transcription");
    case SubtitleTranslationError::fileTooLarge: return QStringLiteral("Audio file too large (max 4MB)");
    case SubtitleTranslationError::invalidFileType: return QStringLiteral("Invalid file type");
    case SubtitleTranslationError::invalidResponse: return QStringLiteral("Invalid response from server");
    }
    return detail;
}

} // namespace zavoro::speech
