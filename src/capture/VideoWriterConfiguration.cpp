/*
 * Turns a recording's size, rate, codec, bit rate and colour mode into writer settings, and those
 * into settings for the FFmpeg encoders. It works in two steps: videoSettings and audioSettings
 * fill plain records, then the two encoderSettings overloads translate such a record for the media
 * layer. The first step rejects nothing; codec and picture size are checked in the video overload,
 * which returns an error in place of settings. The steps are joined by text, so the transfer name
 * and profile prefix written in the first must match those tested in the second.
 */
#include "capture/VideoWriterConfiguration.h"

#include "platform/av/EncoderRecipes.h"

#include <algorithm>

namespace zavoro::capture {

ColorProperties colorProperties(core::VideoColorMode mode) {
    if (mode == core::VideoColorMode::hdr)
        return {QStringLiteral("ITU_R_2020"), QStringLiteral("ITU_R_2100_HLG"), QStringLiteral("ITU_R_2020")};
    return {QStringLiteral("ITU_R_709_2"), QStringLiteral("ITU_R_709_2"), QStringLiteral("ITU_R_709_2")};
}

platform::av::ColorTags colorTags(core::VideoColorMode mode) {
    return mode == core::VideoColorMode::hdr ? platform::av::ColorTags::hdrHlg()
                                             : platform::av::ColorTags::sdr();
}

// Overwrites just these three tags; whatever else the frame's description holds stays as it was.
void applyColorAttachments(core::VideoColorMode mode, platform::av::ColorTags& frame) {
    const platform::av::ColorTags t = colorTags(mode);
    frame.primaries = t.primaries;
    frame.transfer = t.transfer;
    frame.matrix = t.matrix;
}

RenderContextOptions renderContextOptions(core::VideoColorMode mode, bool highQuality) {
    RenderContextOptions o;
    o.workingColorSpace = colorTags(mode);
    o.outputColorSpace = colorTags(mode);
    o.cacheIntermediates = highQuality;
    o.highQualityDownsample = highQuality;
    // With high quality both options stay empty rather than false. The defaulted comparison tells
    // the two apart, so writing false here would make otherwise equal options differ.
    if (!highQuality) {
        o.allowLowPower = true;
        o.priorityRequestLow = true;
    }
    return o;
}

VideoOutputSettings VideoWriterConfiguration::videoSettings(bool isProRes) const {
    VideoOutputSettings s;
    s.codec = codec;
    s.width = width;
    s.height = height;
    if (includeColorProperties) {
        // HEVC with alpha is always tagged as standard range.
        if (codec == VideoCodecType::hevcWithAlpha())
            s.colorProperties = zavoro::capture::colorProperties(core::VideoColorMode::sdr);
        else if (!isProRes)
            s.colorProperties = zavoro::capture::colorProperties(colorMode);
    }
    // ProRes leaves without compression properties, so the bit rate and frame rate of the
    // configuration have no effect on it.
    if (isProRes || codec == VideoCodecType::appleProRes4444()) return s;
    s.compressionProperties = compressionProperties(codec, bitrate, fps, true);
    return s;
}

CompressionProperties VideoWriterConfiguration::compressionProperties(const VideoCodecType& codec,
                                                                      std::int64_t bitrate, std::int64_t fps,
                                                                      bool realTime) {
    CompressionProperties p;
    p.averageBitRate = bitrate;
    p.expectedSourceFrameRate = fps;
    // The interval counts frames, not seconds: at 60 fps it is 60 times the constant, so the time
    // between key frames stays the same at every frame rate.
    p.maxKeyFrameInterval = fps * platform::av::kRecordingKeyFrameSeconds;
    p.allowFrameReordering = false;
    p.usingHardwareAcceleratedVideoEncoder = true;
    p.realTime = realTime;
    // The pair reads as an amount and a number of seconds, here the peak for one second.
    // encoderSettings takes the two entries apart in this order.
    p.dataRateLimits = {platform::av::peakBitRate(bitrate), 1};
    if (codec == VideoCodecType::hevc() || codec == VideoCodecType::hevcWithAlpha())
        p.profileLevel = QStringLiteral("HEVC_Main10_AutoLevel");
    return p;
}

AudioOutputSettings VideoWriterConfiguration::audioSettings(int channels, std::int64_t bitrate, int bitDepth,
                                                            bool isLPCM, double sampleRate) {
    AudioOutputSettings a;
    a.sampleRate = sampleRate;
    a.numberOfChannels = channels;
    if (isLPCM) {
        a.formatID = kAudioFormatLinearPCM;
        // Only a depth of 32 gives float samples. Any other value, 16 included, becomes 24-bit
        // integer, and the bit rate argument is ignored for PCM.
        a.linearPCMBitDepth = bitDepth == 32 ? 32 : 24;
        a.linearPCMIsFloat = bitDepth == 32;
        a.linearPCMIsBigEndian = false;
        a.linearPCMIsNonInterleaved = false;
    } else {
        a.formatID = kAudioFormatMPEG4AAC;
        a.encoderBitRate = bitrate;
        a.encoderAudioQuality = kAudioQualityMax;
    }
    return a;
}

core::Expected<platform::av::VideoEncoderSettings, platform::av::AvError>
encoderSettings(const VideoOutputSettings& s) {
    platform::av::RecordingPicture picture;
    // The codec is tested before the size, so an unsupported codec is reported as such even when
    // the size is invalid too.
    if (s.codec == VideoCodecType::h264()) {
        picture.codec = platform::av::VideoCodec::h264;
    } else if (s.codec == VideoCodecType::hevc() || s.codec == VideoCodecType::hevcWithAlpha()) {
        // libx265 as FFmpeg drives it has no alpha layer: HEVC with alpha is written as plain HEVC.
        picture.codec = platform::av::VideoCodec::hevc;
    } else {
        return core::unexpected(platform::av::AvError{
            platform::av::AvErrorCode::unsupported, QString(),
            QStringLiteral("the codec %1 is not available on this system").arg(s.codec.code), 0});
    }
    // The upper bound also makes the narrowing to int below lossless, as the settings hold 64-bit
    // sizes.
    if (s.width <= 0 || s.height <= 0 || s.width > 16384 || s.height > 16384)
        return core::unexpected(platform::av::AvError{platform::av::AvErrorCode::invalidArgument, QString(),
                                                      QStringLiteral("invalid picture size"), 0});
    picture.width = static_cast<int>(s.width);
    picture.height = static_cast<int>(s.height);
    // Without colour properties the stream carries no colour tags.
    if (s.colorProperties) {
        // The transfer function alone decides between HDR and SDR; primaries and matrix are not
        // looked at. Its text must equal what colorProperties writes for hdr, or an HDR recording
        // would be tagged as SDR.
        const bool hdr = s.colorProperties->transferFunction == QLatin1String("ITU_R_2100_HLG");
        picture.colors = hdr ? platform::av::ColorTags::hdrHlg() : platform::av::ColorTags::sdr();
    }
    if (const auto& p = s.compressionProperties) {
        // Hardware acceleration: the software encoders have none; nothing to set.
        platform::av::RecordingRate rate;
        rate.averageBitRate = p->averageBitRate;
        // The rate is capped before it is narrowed to int: 60 stays 60, 5000 becomes 1000, and
        // zero or a negative rate becomes 0.
        rate.expectedFrameRate = p->expectedSourceFrameRate > 0
                                     ? int(std::min<std::int64_t>(p->expectedSourceFrameRate, 1000))
                                     : 0;
        rate.maxKeyFrameInterval = p->maxKeyFrameInterval;
        rate.frameReordering = p->allowFrameReordering;
        rate.realTime = p->realTime;
        rate.peakBitAmount = p->dataRateLimits[0];
        rate.peakSeconds = p->dataRateLimits[1];
        // HEVC Main 10 with the level chosen by the encoder.
        rate.main10 = p->profileLevel && p->profileLevel->startsWith(QLatin1String("HEVC_Main10"));
        picture.rate = rate;
    }
    return platform::av::recordingEncoder(picture);
}

platform::av::AudioEncoderSettings encoderSettings(const AudioOutputSettings& s) {
    platform::av::AudioEncoderSettings a;
    a.sampleRate = static_cast<int>(s.sampleRate);
    a.channels = static_cast<int>(s.numberOfChannels);
    if (s.formatID == kAudioFormatLinearPCM) {
        // A missing float flag counts as integer and a missing depth as 24, so bare PCM settings
        // give 24-bit samples. Every format other than linear PCM is treated as AAC.
        a.codec = s.linearPCMIsFloat.value_or(false) ? platform::av::AudioCodec::pcmF32
                                                     : platform::av::AudioCodec::pcmS24;
        if (!s.linearPCMIsFloat.value_or(false) && s.linearPCMBitDepth.value_or(24) == 16)
            a.codec = platform::av::AudioCodec::pcmS16;
    } else {
        // AAC at the given bit rate; "highest quality" is FFmpeg's AAC encoder default
        // search (two-loop), its best.
        a.codec = platform::av::AudioCodec::aac;
        a.bitRate = s.encoderBitRate.value_or(128000);
    }
    return a;
}

} // namespace zavoro::capture
