#pragma once
// The choices a user makes for recordings, the camera, the editor's preview, zooming and
// speech recognition, with the raw values the preferences keep for them.
//
// Parsing is exact (case-sensitive, whole text or whole number, no trimming) and gives no
// value for anything else; callers pick their own fallback.
//
//   toRaw(VideoFormat::mov)            -> "mov"
//   fromRaw<VideoFormat>("mov")        -> VideoFormat::mov
//   fromRaw<VideoFrameRate>(60)        -> VideoFrameRate::fps60
//   allCases<PreviewResolution>()      -> every case in declaration order

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace zavoro::core {

enum class VideoFormat { mp4, mov };
enum class VideoCodec { h264, h265 };
enum class VideoBitrate { performance, normal, ultra };
enum class AudioCodec { aac, lpcm };
enum class VideoFrameRate { fps24, fps30, fps50, fps60 };
enum class CameraResolution { sd, hd, fullHD };
enum class CameraBitrate { low, normal, high };
enum class PreviewResolution { p360, p480, p540, p720, p1080 };
enum class PreviewFPS { fps24, fps30, fps50, fps60 };
enum class ZoomMode { magic };
enum class VideoColorMode { sdr, hdr };
enum class CameraAspectRatio { circle, fullscreen, square, mobile, fourByThree };
// What a project was recorded from: a display, window or area ("screen"), the camera alone
// ("me"), or a connected device ("ios_device").
enum class RecordingType { screen, cameraOnly, iosDevice };

enum class SpeechRecognitionLanguage {
    english,
    englishUK,
    englishAustralia,
    englishCanada,
    englishIndia,
    englishIreland,
    englishNewZealand,
    englishSouthAfrica,
    englishSingapore,
    spanish,
    spanishMexico,
    french,
    german,
    italian,
    portuguese,
    japanese,
    korean,
    chinese,
    chineseTaiwan,
    russian,
    arabic,
    hindi,
    dutch,
    polish,
    turkish,
    swedish,
    norwegian,
    danish,
    finnish,
    thai,
    vietnamese,
    indonesian,
    malay,
    hebrew,
    czech,
    greek,
    romanian,
    hungarian,
    ukrainian
};

// Text raw values.
std::string_view toRaw(VideoFormat v);
std::string_view toRaw(VideoCodec v);
std::string_view toRaw(VideoBitrate v);
std::string_view toRaw(AudioCodec v);
std::string_view toRaw(CameraResolution v);
std::string_view toRaw(PreviewResolution v);
std::string_view toRaw(ZoomMode v);
std::string_view toRaw(VideoColorMode v);
std::string_view toRaw(CameraAspectRatio v);
std::string_view toRaw(RecordingType v);
std::string_view toRaw(SpeechRecognitionLanguage v);
// Integer raw values.
std::int64_t toRaw(VideoFrameRate v);
std::int64_t toRaw(CameraBitrate v);
std::int64_t toRaw(PreviewFPS v);

namespace choice_detail {
template <class E> struct Cases;
#define ZAVORO_CHOICE_CASES(Type, listed_, ...)                                                              \
    template <> struct Cases<Type> {                                                                         \
        static constexpr bool listed = listed_;                                                              \
        static constexpr std::array values{__VA_ARGS__};                                                     \
    };
ZAVORO_CHOICE_CASES(VideoFormat, true, VideoFormat::mp4, VideoFormat::mov)
ZAVORO_CHOICE_CASES(VideoCodec, false, VideoCodec::h264, VideoCodec::h265)
ZAVORO_CHOICE_CASES(VideoBitrate, true, VideoBitrate::performance, VideoBitrate::normal, VideoBitrate::ultra)
ZAVORO_CHOICE_CASES(AudioCodec, true, AudioCodec::aac, AudioCodec::lpcm)
ZAVORO_CHOICE_CASES(VideoFrameRate, true, VideoFrameRate::fps24, VideoFrameRate::fps30, VideoFrameRate::fps50,
                    VideoFrameRate::fps60)
ZAVORO_CHOICE_CASES(CameraResolution, true, CameraResolution::sd, CameraResolution::hd,
                    CameraResolution::fullHD)
ZAVORO_CHOICE_CASES(CameraBitrate, true, CameraBitrate::low, CameraBitrate::normal, CameraBitrate::high)
ZAVORO_CHOICE_CASES(PreviewResolution, true, PreviewResolution::p360, PreviewResolution::p480,
                    PreviewResolution::p540, PreviewResolution::p720, PreviewResolution::p1080)
ZAVORO_CHOICE_CASES(PreviewFPS, true, PreviewFPS::fps24, PreviewFPS::fps30, PreviewFPS::fps50,
                    PreviewFPS::fps60)
ZAVORO_CHOICE_CASES(ZoomMode, true, ZoomMode::magic)
ZAVORO_CHOICE_CASES(VideoColorMode, true, VideoColorMode::sdr, VideoColorMode::hdr)
ZAVORO_CHOICE_CASES(CameraAspectRatio, true, CameraAspectRatio::circle, CameraAspectRatio::fullscreen,
                    CameraAspectRatio::square, CameraAspectRatio::mobile, CameraAspectRatio::fourByThree)
ZAVORO_CHOICE_CASES(RecordingType, false, RecordingType::screen, RecordingType::cameraOnly,
                    RecordingType::iosDevice)
#undef ZAVORO_CHOICE_CASES

template <> struct Cases<SpeechRecognitionLanguage> {
    using L = SpeechRecognitionLanguage;
    static constexpr bool listed = true;
    static constexpr std::array values{L::english,
                                       L::englishUK,
                                       L::englishAustralia,
                                       L::englishCanada,
                                       L::englishIndia,
                                       L::englishIreland,
                                       L::englishNewZealand,
                                       L::englishSouthAfrica,
                                       L::englishSingapore,
                                       L::spanish,
                                       L::spanishMexico,
                                       L::french,
                                       L::german,
                                       L::italian,
                                       L::portuguese,
                                       L::japanese,
                                       L::korean,
                                       L::chinese,
                                       L::chineseTaiwan,
                                       L::russian,
                                       L::arabic,
                                       L::hindi,
                                       L::dutch,
                                       L::polish,
                                       L::turkish,
                                       L::swedish,
                                       L::norwegian,
                                       L::danish,
                                       L::finnish,
                                       L::thai,
                                       L::vietnamese,
                                       L::indonesian,
                                       L::malay,
                                       L::hebrew,
                                       L::czech,
                                       L::greek,
                                       L::romanian,
                                       L::hungarian,
                                       L::ukrainian};
};

template <class E> inline constexpr bool isText = std::is_same_v<decltype(toRaw(E{})), std::string_view>;
} // namespace choice_detail

// Every case in declaration order (VideoCodec offers no such list).
template <class E>
requires choice_detail::Cases<E>::listed std::span<const E> allCases() {
    return choice_detail::Cases<E>::values;
}

template <class E>
requires choice_detail::isText<E> std::optional<E> fromRaw(std::string_view raw) {
    for (E e : choice_detail::Cases<E>::values)
        if (toRaw(e) == raw) return e;
    return std::nullopt;
}

template <class E>
requires(!choice_detail::isText<E>) std::optional<E> fromRaw(std::int64_t raw) {
    for (E e : choice_detail::Cases<E>::values)
        if (toRaw(e) == raw) return e;
    return std::nullopt;
}

// Target video bit rate for a frame size, frame rate and quality level: pixels times the
// level's bits per pixel and frame (0.12, 0.18, 0.3) times the frame rate, truncated and
// kept between 5,000,000 and 500,000,000 bit/s.
std::int64_t bitsPerSecond(VideoBitrate level, std::int64_t width, std::int64_t height,
                           std::int64_t frameRate);

// What a stored recording choice stands for when it is none of the offered ones: one fallback
// per setting, for every reader. The stored value itself is kept until the user picks.
VideoBitrate shownVideoBitrate(std::string_view raw);         // anything else: ultra
VideoFrameRate shownVideoFrameRate(std::int64_t raw);         // anything else: 60
VideoColorMode shownVideoColorMode(std::string_view raw);     // anything but "hdr": SDR
AudioCodec shownAudioCodec(std::string_view raw);             // anything but "lpcm": AAC
CameraBitrate shownCameraBitrate(std::int64_t raw);           // anything but 6 or 12 Mbit/s: 20 Mbit/s
CameraResolution shownCameraResolution(std::string_view raw); // anything else: 720p
SpeechRecognitionLanguage shownSpeechRecognitionLanguage(std::string_view raw); // anything else: English (US)

// The name shown in the language picker, and the two-letter code handed to the
// speech-model transcriber ("no" for Norwegian, whose locale is "nb-NO").
std::string_view displayName(SpeechRecognitionLanguage language);
std::string_view whisperLanguageCode(SpeechRecognitionLanguage language);

} // namespace zavoro::core
