#pragma once
// The output settings every writer of the application takes: one value record for video
// (size, rate, codec, bit rate, colour) and the audio settings, in the writer-input form
// the recorders pass around, plus their translation onto our FFmpeg encoder settings.
// Everything here is a pure computation over values.

#include "core/ChoiceTypes.h"
#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaInfo.h"
#include "platform/av/MediaWriter.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace zavoro::capture {

// A video codec identifier (a four-character code), compared as text.
struct VideoCodecType {
    QString code;
    bool operator==(const VideoCodecType&) const = default;

    static VideoCodecType h264() { return {QStringLiteral("avc1")}; }
    static VideoCodecType hevc() { return {QStringLiteral("hvc1")}; }
    static VideoCodecType hevcWithAlpha() { return {QStringLiteral("muxa")}; }
    static VideoCodecType appleProRes4444() { return {QStringLiteral("ap4h")}; }
};

// The three colour tags of a writer input, by their standard names.
struct ColorProperties {
    QString colorPrimaries;   // "ITU_R_709_2" or "ITU_R_2020"
    QString transferFunction; // "ITU_R_709_2" or "ITU_R_2100_HLG"
    QString yCbCrMatrix;      // "ITU_R_709_2" or "ITU_R_2020"
    bool operator==(const ColorProperties&) const = default;
};

ColorProperties colorProperties(core::VideoColorMode mode);
// The same tags as the media layer's colour description (limited range).
platform::av::ColorTags colorTags(core::VideoColorMode mode);
// Tags a frame's colour description with the mode's primaries, transfer and matrix.
void applyColorAttachments(core::VideoColorMode mode, platform::av::ColorTags& frame);

// Options of an image-rendering context that works in the mode's colour space.
struct RenderContextOptions {
    platform::av::ColorTags workingColorSpace;
    platform::av::ColorTags outputColorSpace;
    bool cacheIntermediates = false;
    bool highQualityDownsample = false;
    std::optional<bool> allowLowPower;      // present (true) only without high quality
    std::optional<bool> priorityRequestLow; // likewise
    bool operator==(const RenderContextOptions&) const = default;
};
RenderContextOptions renderContextOptions(core::VideoColorMode mode, bool highQuality);

struct CompressionProperties {
    std::int64_t averageBitRate = 0;
    std::int64_t expectedSourceFrameRate = 0;
    std::int64_t maxKeyFrameInterval = 0;
    bool allowFrameReordering = false;
    bool usingHardwareAcceleratedVideoEncoder = true;
    bool realTime = true;
    std::array<std::int64_t, 2> dataRateLimits{0, 1}; // amount per that many seconds
    std::optional<QString> profileLevel;              // "HEVC_Main10_AutoLevel" for HEVC
    bool operator==(const CompressionProperties&) const = default;
};

struct VideoOutputSettings {
    VideoCodecType codec;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::optional<ColorProperties> colorProperties;
    std::optional<CompressionProperties> compressionProperties;
    bool operator==(const VideoOutputSettings&) const = default;
};

struct AudioOutputSettings {
    std::uint32_t formatID = 0; // 'lpcm' or 'aac '
    double sampleRate = 0;
    std::int64_t numberOfChannels = 0;
    // linear PCM only
    std::optional<int> linearPCMBitDepth;
    std::optional<bool> linearPCMIsFloat;
    std::optional<bool> linearPCMIsBigEndian;
    std::optional<bool> linearPCMIsNonInterleaved;
    // AAC only
    std::optional<std::int64_t> encoderBitRate;
    std::optional<int> encoderAudioQuality;
    bool operator==(const AudioOutputSettings&) const = default;
};

inline constexpr std::uint32_t kAudioFormatLinearPCM = 0x6C70636D; // 'lpcm'
inline constexpr std::uint32_t kAudioFormatMPEG4AAC = 0x61616320;  // 'aac '
inline constexpr int kAudioQualityMax = 127;

struct VideoWriterConfiguration {
    std::int64_t width;
    std::int64_t height;
    std::int64_t fps;
    VideoCodecType codec;
    std::int64_t bitrate;
    bool includeColorProperties;
    core::VideoColorMode colorMode;

    VideoOutputSettings videoSettings(bool isProRes) const;
    static CompressionProperties compressionProperties(const VideoCodecType& codec, std::int64_t bitrate,
                                                       std::int64_t fps, bool realTime);
    static AudioOutputSettings audioSettings(int channels, std::int64_t bitrate, int bitDepth, bool isLPCM,
                                             double sampleRate);
};

// The encoder settings of our writer for a video output. Codecs this system cannot encode
// (ProRes) give an "unsupported" error.
core::Expected<platform::av::VideoEncoderSettings, platform::av::AvError>
encoderSettings(const VideoOutputSettings& settings);
platform::av::AudioEncoderSettings encoderSettings(const AudioOutputSettings& settings);

} // namespace zavoro::capture
