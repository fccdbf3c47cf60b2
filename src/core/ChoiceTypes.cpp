/*
 * Gives each choice enumerator its stored raw value and finds a usable choice for a stored value
 * that may match none. The toRaw overloads read small constant tables, or pick between two
 * literals, and the header's fromRaw templates parse by comparing the input with toRaw of each
 * case, so one spelling serves both directions. The shown functions build on fromRaw and add a
 * fallback. Frame rates and languages are instead looked up by enumerator position, which ties
 * their arrays to the declaration order. Nothing here holds mutable state, so calls need no order.
 */
#include "core/ChoiceTypes.h"

#include "core/RawValue.h"

#include <cmath>

namespace zavoro::core {

namespace {

constexpr std::array<RawCase<VideoBitrate>, 3> kVideoBitrates{{
    {VideoBitrate::performance, "performance"},
    {VideoBitrate::normal, "normal"},
    {VideoBitrate::ultra, "ultra"},
}};

constexpr std::array<RawCase<CameraResolution>, 3> kCameraResolutions{{
    {CameraResolution::sd, "480p"},
    {CameraResolution::hd, "720p"},
    {CameraResolution::fullHD, "1080p"},
}};

// The last text carries a suffix that the camera's table lacks: "1080p" parses as a
// CameraResolution but gives no value as a PreviewResolution.
constexpr std::array<RawCase<PreviewResolution>, 5> kPreviewResolutions{{
    {PreviewResolution::p360, "360p"},
    {PreviewResolution::p480, "480p"},
    {PreviewResolution::p540, "540p"},
    {PreviewResolution::p720, "720p"},
    {PreviewResolution::p1080, "1080p (Full)"},
}};

constexpr std::array<RawCase<CameraAspectRatio>, 5> kCameraAspectRatios{{
    {CameraAspectRatio::circle, "circle"},
    {CameraAspectRatio::fullscreen, "fullscreen"},
    {CameraAspectRatio::square, "square"},
    {CameraAspectRatio::mobile, "mobile"},
    {CameraAspectRatio::fourByThree, "4x3"},
}};

constexpr std::array<RawCase<RecordingType>, 3> kRecordingTypes{{
    {RecordingType::screen, "screen"},
    {RecordingType::cameraOnly, "me"},
    {RecordingType::iosDevice, "ios_device"},
}};

// Bits per second. Parsing matches these numbers exactly, so 12,000,001 is no case at all.
constexpr std::array<RawCase<CameraBitrate, std::int64_t>, 3> kCameraBitrates{{
    {CameraBitrate::low, 6'000'000},
    {CameraBitrate::normal, 12'000'000},
    {CameraBitrate::high, 20'000'000},
}};

} // namespace

std::string_view toRaw(VideoFormat v) {
    // Everything but mp4 takes the second text, so a further enumerator would read as "mov" until
    // it got a branch of its own. The other two-way overloads work the same way.
    return v == VideoFormat::mp4 ? "mp4" : "mov";
}
std::string_view toRaw(VideoCodec v) {
    return v == VideoCodec::h264 ? "h264" : "h265";
}

std::string_view toRaw(VideoBitrate v) {
    return rawValueIn(kVideoBitrates, v, {});
}

std::string_view toRaw(AudioCodec v) {
    return v == AudioCodec::aac ? "aac" : "lpcm";
}

std::string_view toRaw(CameraResolution v) {
    return rawValueIn(kCameraResolutions, v, {});
}

std::string_view toRaw(PreviewResolution v) {
    return rawValueIn(kPreviewResolutions, v, {});
}

std::string_view toRaw(ZoomMode) {
    return "Vuzev Adaz";
}
std::string_view toRaw(VideoColorMode v) {
    return v == VideoColorMode::sdr ? "sdr" : "hdr";
}

std::string_view toRaw(CameraAspectRatio v) {
    return rawValueIn(kCameraAspectRatios, v, {});
}

std::string_view toRaw(RecordingType v) {
    return rawValueIn(kRecordingTypes, v);
}

namespace {
// The index is an enumerator's position: fps50 is third in its enum, so index 2 gives 50.
// VideoFrameRate and PreviewFPS share this array and must both keep the order 24, 30, 50, 60. The
// index is not checked and has to lie in 0 to 3.
std::int64_t framesPerSecond(int index) {
    static constexpr std::array<std::int64_t, 4> rates{24, 30, 50, 60};
    return rates[static_cast<std::size_t>(index)];
}

struct LanguageInfo {
    std::string_view raw, name, code;
};

// In the declaration order of SpeechRecognitionLanguage.
constexpr std::array<LanguageInfo, 39> languages{{
    {"en-US", "English (US)", "en"},
    {"en-GB", "English (UK)", "en"},
    {"en-AU", "English (Australia)", "en"},
    {"en-CA", "English (Canada)", "en"},
    {"en-IN", "English (India)", "en"},
    {"en-IE", "English (Ireland)", "en"},
    {"en-NZ", "English (New Zealand)", "en"},
    {"en-ZA", "English (South Africa)", "en"},
    {"en-SG", "English (Singapore)", "en"},
    {"es-ES", "Spanish (Spain)", "es"},
    {"es-MX", "Spanish (Mexico)", "es"},
    {"fr-FR", "French", "fr"},
    {"de-DE", "German", "de"},
    {"it-IT", "Italian", "it"},
    {"pt-BR", "Portuguese (Brazil)", "pt"},
    {"ja-JP", "Japanese", "ja"},
    {"ko-KR", "Korean", "ko"},
    {"zh-CN", "Chinese (Simplified)", "zh"},
    {"zh-TW", "Chinese (Traditional)", "zh"},
    {"ru-RU", "Russian", "ru"},
    {"ar-SA", "Arabic", "ar"},
    {"hi-IN", "Hindi", "hi"},
    {"nl-NL", "Dutch", "nl"},
    {"pl-PL", "Polish", "pl"},
    {"tr-TR", "Turkish", "tr"},
    {"sv-SE", "Swedish", "sv"},
    {"nb-NO", "Norwegian", "no"},
    {"da-DK", "Danish", "da"},
    {"fi-FI", "Finnish", "fi"},
    {"th-TH", "Thai", "th"},
    {"vi-VN", "Vietnamese", "vi"},
    {"id-ID", "Indonesian", "id"},
    {"ms-MY", "Malay", "ms"},
    {"he-IL", "Hebrew", "he"},
    {"cs-CZ", "Czech", "cs"},
    {"el-GR", "Greek", "el"},
    {"ro-RO", "Romanian", "ro"},
    {"hu-HU", "Hungarian", "hu"},
    {"uk-UA", "Ukrainian", "uk"},
}};

// Row n belongs to enumerator n, for example french is 11 and finds "fr-FR". A language added or
// moved in the enum needs the same change in the table, or later languages get a neighbour's
// texts. A row left out at the end would still compile and yield empty texts.
const LanguageInfo& info(SpeechRecognitionLanguage l) {
    return languages[static_cast<std::size_t>(l)];
}
} // namespace

std::int64_t toRaw(VideoFrameRate v) {
    return framesPerSecond(static_cast<int>(v));
}
std::int64_t toRaw(PreviewFPS v) {
    return framesPerSecond(static_cast<int>(v));
}

std::int64_t toRaw(CameraBitrate v) {
    return rawValueIn(kCameraBitrates, v, 0);
}

std::string_view toRaw(SpeechRecognitionLanguage v) {
    return info(v).raw;
}
std::string_view displayName(SpeechRecognitionLanguage language) {
    return info(language).name;
}
// Not reversible: the nine English variants share "en", and both Chinese ones give "zh", so the
// regional choice is lost here.
std::string_view whisperLanguageCode(SpeechRecognitionLanguage language) {
    return info(language).code;
}

VideoBitrate shownVideoBitrate(std::string_view raw) {
    return fromRaw<VideoBitrate>(raw).value_or(VideoBitrate::ultra);
}

// An unknown rate is not rounded to a near one: 25 gives fps60, not fps24.
VideoFrameRate shownVideoFrameRate(std::int64_t raw) {
    return fromRaw<VideoFrameRate>(raw).value_or(VideoFrameRate::fps60);
}

// Matching is case-sensitive, so "HDR" also ends up as sdr.
VideoColorMode shownVideoColorMode(std::string_view raw) {
    return fromRaw<VideoColorMode>(raw).value_or(VideoColorMode::sdr);
}

AudioCodec shownAudioCodec(std::string_view raw) {
    return fromRaw<AudioCodec>(raw).value_or(AudioCodec::aac);
}

CameraBitrate shownCameraBitrate(std::int64_t raw) {
    return fromRaw<CameraBitrate>(raw).value_or(CameraBitrate::high);
}

CameraResolution shownCameraResolution(std::string_view raw) {
    return fromRaw<CameraResolution>(raw).value_or(CameraResolution::hd);
}

// Expects the full tag such as "de-DE"; the short code "de" matches no row and falls back to
// English (US).
SpeechRecognitionLanguage shownSpeechRecognitionLanguage(std::string_view raw) {
    return fromRaw<SpeechRecognitionLanguage>(raw).value_or(SpeechRecognitionLanguage::english);
}

// At 1920 × 1080, normal and 60 fps: 2,073,600 pixels × 0.18 × 60 is about 22.4 Mbit/s, inside the
// limits. Performance at 640 × 360 and 30 fps comes to about 0.83 Mbit/s and is raised to
// 5,000,000; ultra at 7680 × 4320 and 60 fps comes to about 597 Mbit/s and is cut to 500,000,000.
std::int64_t bitsPerSecond(VideoBitrate level, std::int64_t width, std::int64_t height,
                           std::int64_t frameRate) {
    constexpr std::int64_t lowest = 5'000'000;
    constexpr std::int64_t highest = 500'000'000;
    const double factor = level == VideoBitrate::performance ? 0.12
                          : level == VideoBitrate::normal    ? 0.18
                                                             : 0.3;
    const std::int64_t pixels = width * height;
    // Formed in this order on purpose: the result may differ in the last bit from a
    // direct product, and stored figures were made this way.
    const double bits = static_cast<double>(pixels) * factor * (static_cast<double>(frameRate) / 60.0) * 60.0;
    // Compare before converting, so an absurd size never overflows the conversion.
    if (!(bits >= static_cast<double>(lowest))) return lowest;
    if (bits >= static_cast<double>(highest)) return highest;
    return static_cast<std::int64_t>(std::trunc(bits));
}

} // namespace zavoro::core
