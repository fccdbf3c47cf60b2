/*
 * Turns the options of one export into the sizes, rates and settings its encoders need, and maps
 * the aspect and quality choices to and from text through one table each. The size comes first:
 * outputSize depends on quality and aspect alone, and the estimate in expectedBytes builds on it
 * and on exportBitrate. Codec and container then limit the other choices: HDR needs HEVC and PCM
 * needs MOV. The methods are const and work from the configuration's fields and their arguments,
 * so they can be called in any order.
 */
#include "export/ExportConfiguration.h"

#include "core/RawValue.h"
#include "platform/av/EncoderRecipes.h"

#include <array>
#include <cmath>

namespace zavoro::exporting {

namespace {
// Writing and reading share this table, so a changed text affects both directions, and text stored
// with the old spelling no longer matches.
constexpr std::array<core::RawCase<AspectRatio>, 4> kAspectRatios{{
    {AspectRatio::landscape16x9, "16:9"},
    {AspectRatio::portrait9x16, "9:16"},
    {AspectRatio::square1x1, "1:1"},
    {AspectRatio::classic4x3, "4:3"},
}};

constexpr std::array<core::RawCase<ExportQuality>, 3> kQualities{{
    {ExportQuality::sd720p, "720p"},
    {ExportQuality::hd1080p, "1080p"},
    {ExportQuality::uhd4k, "4K"},
}};
} // namespace

std::string_view rawValue(AspectRatio a) {
    return rawValueIn(kAspectRatios, a, {});
}

std::string_view rawValue(ExportQuality q) {
    return rawValueIn(kQualities, q, {});
}

std::optional<AspectRatio> aspectRatioFromRaw(std::string_view text) {
    return caseFromRaw(kAspectRatios, text);
}

std::optional<ExportQuality> exportQualityFromRaw(std::string_view text) {
    return caseFromRaw(kQualities, text);
}

std::int64_t ExportConfiguration::exportBitrate(double width, double height) const {
    const std::int64_t base = bitsPerSecond(bitrateLevel, static_cast<std::int64_t>(width),
                                            static_cast<std::int64_t>(height), frameRate);
    // The level is passed to bitsPerSecond and then scales its result again here. With a base of
    // 10,000,000, the normal level and H.265 give about 10,000,000 * 0.75 * 0.92 = 6,900,000.
    const double level = bitrateLevel == core::VideoBitrate::performance ? 0.7
                         : bitrateLevel == core::VideoBitrate::normal    ? 0.75
                                                                         : 0.8;
    const double codecFactor = codec == core::VideoCodec::h265 ? 0.92 : 1.0;
    const double scaled = static_cast<double>(base) * level * codecFactor;
    std::int64_t candidate = static_cast<std::int64_t>(scaled);
    if (candidate < 4'000'001) candidate = 4'000'000;
    // An override can raise the rate but not lower it: 3,000,000 against a candidate of 4,000,000
    // leaves 4,000,000, while 12,000,000 wins. Zero or a negative value counts as no override.
    if (overrideBitrate && *overrideBitrate > 0) return std::max(*overrideBitrate, candidate);
    return candidate;
}

double ExportConfiguration::expectedBytes(double seconds, std::optional<double> contentBitsPerPixel) const {
    // Zero stands for "no estimate"; roomProblem skips its disk check for it.
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    const QSize size = outputSize();
    double bitsPerSecond = double(exportBitrate(size.width(), size.height()));
    // The encoder aims at its rate but spends only what the pictures need.
    constexpr double editMargin = 2;
    // This cap may fall below the floor of exportBitrate: 0.5 bits per pixel at 1920x1080 gives 2
    // * 0.5 * 2,073,600 = 2,073,600 bits per second.
    if (contentBitsPerPixel && std::isfinite(*contentBitsPerPixel) && *contentBitsPerPixel > 0)
        bitsPerSecond =
            std::min(bitsPerSecond, editMargin * *contentBitsPerPixel * double(size.width()) * size.height());
    if (includeAudio) {
        const platform::av::AudioEncoderSettings sound = audioEncoderSettings();
        // PCM costs a fixed 48000 * 2 * 24 = 2,304,000 bits per second. Its bitRate field still
        // holds the AAC choice, so it cannot be used here.
        bitsPerSecond +=
            sound.codec == platform::av::AudioCodec::pcmS24 ? 48000.0 * 2 * 24 : double(sound.bitRate);
    }
    return bitsPerSecond * seconds / 8;
}

core::VideoColorMode ExportConfiguration::effectiveColorMode() const {
    return codec == core::VideoCodec::h265 ? colorMode : core::VideoColorMode::sdr;
}

QSize ExportConfiguration::outputSize() const {
    // The base is the short side. For 1080 the long side is 1920 at 16:9 and 1440 at 4:3.
    const double b = quality == ExportQuality::sd720p ? 720 : quality == ExportQuality::hd1080p ? 1080 : 2160;
    const int wide = static_cast<int>(std::round(b * 16 / 9));
    const int base = static_cast<int>(b);
    switch (aspectRatio) {
    case AspectRatio::landscape16x9:
        return {wide, base};
    case AspectRatio::portrait9x16:
        return {base, wide};
    case AspectRatio::square1x1:
        return {base, base};
    case AspectRatio::classic4x3:
        return {static_cast<int>(std::round(b * 4 / 3)), base};
    }
    return {wide, base};
}

platform::av::ContainerFormat ExportConfiguration::container() const {
    return format == core::VideoFormat::mov ? platform::av::ContainerFormat::mov
                                            : platform::av::ContainerFormat::mp4;
}

platform::av::VideoCodec ExportConfiguration::videoCodec() const {
    return codec == core::VideoCodec::h265 ? platform::av::VideoCodec::hevc : platform::av::VideoCodec::h264;
}

platform::av::VideoEncoderSettings ExportConfiguration::encoderSettings(QSize size,
                                                                        std::int64_t bitRate) const {
    // Takes the effective colour mode, not the chosen one, so H.264 with HDR chosen is still set
    // up as SDR.
    return platform::av::exportEncoder(videoCodec(), size.width(), size.height(), frameRate, bitRate,
                                       effectiveColorMode() == core::VideoColorMode::hdr);
}

platform::av::AudioEncoderSettings ExportConfiguration::audioEncoderSettings() const {
    platform::av::AudioEncoderSettings a;
    const bool pcm =
        audioCodec == core::AudioCodec::lpcm && container() == platform::av::ContainerFormat::mov;
    a.codec = pcm ? platform::av::AudioCodec::pcmS24 : platform::av::AudioCodec::aac;
    a.sampleRate = 48000;
    a.channels = 2;
    a.bitRate = audioBitrate;
    return a;
}

} // namespace zavoro::exporting
