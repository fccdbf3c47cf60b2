#pragma once
// The options of one export, chosen in the export panel and read unchanged by every stage,
// and the values derived from them: the output size, the video bit rate and the colour
// mode that is really rendered (HDR only with HEVC).

#include "core/ChoiceTypes.h"
#include "media/AudioCleanupService.h"
#include "platform/av/MediaWriter.h"

#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zavoro::exporting {

enum class AspectRatio { landscape16x9, portrait9x16, square1x1, classic4x3 };
enum class ExportQuality { sd720p, hd1080p, uhd4k };
inline constexpr std::array allAspectRatios{AspectRatio::landscape16x9, AspectRatio::portrait9x16,
                                            AspectRatio::square1x1, AspectRatio::classic4x3};
inline constexpr std::array allExportQualities{ExportQuality::sd720p, ExportQuality::hd1080p,
                                               ExportQuality::uhd4k};
// "16:9", "9:16", "1:1", "4:3" and "720p", "1080p", "4K"; the readers match exactly.
std::string_view rawValue(AspectRatio a);
std::string_view rawValue(ExportQuality q);
std::optional<AspectRatio> aspectRatioFromRaw(std::string_view text);
std::optional<ExportQuality> exportQualityFromRaw(std::string_view text);

struct ExportConfiguration {
    QString outputURL; // a local path
    core::VideoFormat format = core::VideoFormat::mp4;
    core::VideoCodec codec = core::VideoCodec::h264;
    core::VideoBitrate bitrateLevel = core::VideoBitrate::normal;
    std::optional<std::int64_t> overrideBitrate;
    int frameRate = 30;
    bool includeAudio = true;
    int audioBitrate = 192000;
    core::AudioCodec audioCodec = core::AudioCodec::aac;
    AspectRatio aspectRatio = AspectRatio::landscape16x9;
    ExportQuality quality = ExportQuality::hd1080p;
    bool fillToScreen = false;
    bool stabilizationEnabled = false, denoiseEnabled = false, autoEnhanceEnabled = false,
         lensCorrectionEnabled = false, sharpenEnabled = false;
    bool audioCleanupEnabled = false;
    media::AudioChannelMode audioChannelMode = media::AudioChannelMode::source;
    double stabilizationStrength = 0, denoiseStrength = 0, autoEnhanceStrength = 0,
           lensCorrectionStrength = 0, sharpenStrength = 0;
    double audioEchoReduction = 0, audioNoiseReduction = 0;
    core::VideoColorMode colorMode = core::VideoColorMode::sdr;

    // The recording rule for the output size, scaled by the level's and the codec's factor,
    // at least 4,000,000; an override that is positive and higher replaces it.
    std::int64_t exportBitrate(double width, double height) const;
    // The file's size for `seconds` of edit, in bytes: the video's bit rate, and the sound's
    // when it is included (24-bit PCM at 48 kHz stereo when that is what it writes), over 8. The
    // video's is the encoder's rate at the output size; given what the sources' content costs
    // (their bits per second for each pixel), the encoder spends no more than that content at
    // the output size takes, twice over for what the edit adds (zooms, overlays), and a still
    // screen comes out small.
    double expectedBytes(double seconds, std::optional<double> contentBitsPerPixel = std::nullopt) const;
    // HDR only with HEVC: H.264 always renders and tags SDR.
    core::VideoColorMode effectiveColorMode() const;
    // From the quality's base height and the aspect alone.
    QSize outputSize() const;

    platform::av::ContainerFormat container() const;
    platform::av::VideoCodec videoCodec() const;
    // The writer's video settings for the rendered movie: codec, High / Main / Main 10
    // profile, size, rate, bit rate, frame reordering and the effective colour tags.
    platform::av::VideoEncoderSettings encoderSettings(QSize size, std::int64_t bitRate) const;
    // The sound the export writes when it encodes any: 48 kHz stereo, AAC at `audioBitrate`,
    // or 24-bit linear PCM when that is chosen and the container is MOV (MP4 holds no PCM:
    // it gets AAC at the chosen rate).
    platform::av::AudioEncoderSettings audioEncoderSettings() const;
};

} // namespace zavoro::exporting
