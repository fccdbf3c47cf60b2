#pragma once
// The target languages of subtitle translation and the failures the translation service
// raises itself, with their messages for the user.

#include <QString>

#include <array>
#include <optional>

namespace zavoro::speech {

enum class SubtitleLanguage {
    english,
    turkish,
    spanish,
    french,
    german,
    italian,
    portuguese,
    russian,
    chinese,
    japanese,
    korean,
    arabic,
    hindi,
    dutch,
    polish,
    swedish,
};

namespace subtitle_language {
inline constexpr std::array<SubtitleLanguage, 16> allCases{
    SubtitleLanguage::english,    SubtitleLanguage::turkish, SubtitleLanguage::spanish,
    SubtitleLanguage::french,     SubtitleLanguage::german,  SubtitleLanguage::italian,
    SubtitleLanguage::portuguese, SubtitleLanguage::russian, SubtitleLanguage::chinese,
    SubtitleLanguage::japanese,   SubtitleLanguage::korean,  SubtitleLanguage::arabic,
    SubtitleLanguage::hindi,      SubtitleLanguage::dutch,   SubtitleLanguage::polish,
    SubtitleLanguage::swedish};
// "English", "Turkish", ...: the identifier, the menu text and the text sent to the service.
QString rawValue(SubtitleLanguage language);
inline QString displayName(SubtitleLanguage language) {
    return rawValue(language);
}
// Exactly one of the raw values (case-sensitive), else none.
std::optional<SubtitleLanguage> fromRawValue(const QString& text);
} // namespace subtitle_language

enum class SubtitleTranslationError {
    transcriptionFailed, // payload: what failed
    apiError,            // payload: the service's message
    networkError,        // payload: the network's description
    decodingError,       // payload: the decoder's description
    notAuthenticated,
    noAudioSource,
    fileTooLarge,
    invalidFileType,
    invalidResponse,
};

// A failed translation: one of the service's own errors with its payload, or an error of
// the transcription, file access or network passed on with its own message.
struct TranslationFailure {
    std::optional<SubtitleTranslationError> kind;
    QString detail;

    static TranslationFailure of(SubtitleTranslationError k, QString payload = {}) {
        return {k, std::move(payload)};
    }
    static TranslationFailure passOn(QString message) { return {std::nullopt, std::move(message)}; }
    bool is(SubtitleTranslationError k) const { return kind == k; }
    // The text shown to the user.
    QString message() const;
};

} // namespace zavoro::speech
