/*
 * Maps subtitle languages to and from their fixed English names through one table, and turns a
 * TranslationFailure into the text the user sees. A failure with a kind gets that kind's wording,
 * with the payload added where there is one; a failure without a kind shows its detail unchanged.
 */
#include "speech/SubtitleTranslation.h"

#include "core/RawValue.h"

namespace zavoro::speech {

namespace subtitle_language {

namespace {
// Both directions read this table, so a new language needs a row here as well as a place in the
// enum and in allCases, and both array sizes must grow with it.
constexpr std::array<core::RawCase<SubtitleLanguage, QStringView>, 16> kRawValues{{
    {SubtitleLanguage::english, u"English"},
    {SubtitleLanguage::turkish, u"Turkish"},
    {SubtitleLanguage::spanish, u"Spanish"},
    {SubtitleLanguage::french, u"French"},
    {SubtitleLanguage::german, u"German"},
    {SubtitleLanguage::italian, u"Italian"},
    {SubtitleLanguage::portuguese, u"Portuguese"},
    {SubtitleLanguage::russian, u"Russian"},
    {SubtitleLanguage::chinese, u"Chinese"},
    {SubtitleLanguage::japanese, u"Japanese"},
    {SubtitleLanguage::korean, u"Korean"},
    {SubtitleLanguage::arabic, u"Arabic"},
    {SubtitleLanguage::hindi, u"Hindi"},
    {SubtitleLanguage::dutch, u"Dutch"},
    {SubtitleLanguage::polish, u"Polish"},
    {SubtitleLanguage::swedish, u"Swedish"},
}};
} // namespace

QString rawValue(SubtitleLanguage language) {
    return rawValueIn(kRawValues, language).toString();
}

std::optional<SubtitleLanguage> fromRawValue(const QString& text) {
    return caseFromRaw(kRawValues, text);
}

} // namespace subtitle_language

QString TranslationFailure::message() const {
    // Errors passed on from elsewhere carry a finished message, so no prefix is added.
    if (!kind) return detail;
    // Having no default lets the compiler warn about an enumerator left out. An apiError with
    // "Server error" reads "Translation failed: Server error".
    switch (*kind) {
    case SubtitleTranslationError::transcriptionFailed:
        return QStringLiteral("Transcription failed: ") + detail;
    case SubtitleTranslationError::apiError:
        return QStringLiteral("Translation failed: ") + detail;
    case SubtitleTranslationError::networkError:
        return QStringLiteral("Network error: ") + detail;
    case SubtitleTranslationError::decodingError:
        return QStringLiteral("Failed to parse response: ") + detail;
    case SubtitleTranslationError::notAuthenticated:
        return QStringLiteral("Please sign in to use AI subtitle translation");
    case SubtitleTranslationError::noAudioSource:
        return QStringLiteral("No audio available for transcription");
    case SubtitleTranslationError::fileTooLarge:
        return QStringLiteral("Audio file too large (max 4MB)");
    case SubtitleTranslationError::invalidFileType:
        return QStringLiteral("Invalid file type");
    case SubtitleTranslationError::invalidResponse:
        return QStringLiteral("Invalid response from server");
    }
    // Reached only by a value that is none of the enumerators.
    return detail;
}

} // namespace zavoro::speech
