/*
 * Checks how capture settings become encoder settings, first as plain values and then in encoded
 * files. A configuration yields video or audio settings, encoderSettings turns those into what the
 * media writer takes, and the last test writes short movies and reads the result back with ffprobe
 * and from the raw bytes. The tests share no state beyond the config helper. ProRes is followed up
 * to the point where encoderSettings refuses it.
 */
#include "capture/VideoWriterConfiguration.h"
#include "platform/av/AvFixtures.h"
#include "platform/av/MediaWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {
// Fixes the size at 1920x1080, which the settings table expects back unchanged. The colors flag
// says whether colour tags are wanted at all and mode says which, so a mode passed with colors
// false must leave no tags.
zavoro::capture::VideoWriterConfiguration config(zavoro::capture::VideoCodecType codec, bool colors,
                                                 zavoro::core::VideoColorMode mode, std::int64_t fps = 30,
                                                 std::int64_t bitrate = 10'000'000) {
    return capture::VideoWriterConfiguration{1920, 1080, fps, std::move(codec), bitrate, colors, mode};
}
} // namespace

TEST(VideoWriterConfiguration, VideoSettingsFollowCodecAndFlags) {
    struct Case {
        const char* name;
        zavoro::capture::VideoWriterConfiguration c;
        bool isProRes;
        // The expected set may differ from the mode passed in; nullopt means the settings must
        // carry no colour properties.
        std::optional<zavoro::core::VideoColorMode> colors; // which tags are present
        bool compression;
        // Looked at just when compression properties exist, so its value has no effect in the rows
        // that expect none.
        bool main10;
    };
    // The ProRes flag and the codec are varied separately. The flag drops the compression
    // properties whatever the codec, and with H.264 the colour tags too; the ProRes codec without
    // the flag drops compression but keeps its HDR tags. HEVC with alpha gets SDR tags even when
    // HDR is asked for.
    const Case cases[] = {
        {"hevc alpha hdr",
         config(zavoro::capture::VideoCodecType::hevcWithAlpha(), true, zavoro::core::VideoColorMode::hdr),
         false, zavoro::core::VideoColorMode::sdr, true, true},
        {"prores flag h264",
         config(zavoro::capture::VideoCodecType::h264(), true, zavoro::core::VideoColorMode::hdr), true,
         std::nullopt, false, false},
        {"prores flag hevc alpha",
         config(zavoro::capture::VideoCodecType::hevcWithAlpha(), true, zavoro::core::VideoColorMode::hdr),
         true, zavoro::core::VideoColorMode::sdr, false, false},
        {"prores codec",
         config(zavoro::capture::VideoCodecType::appleProRes4444(), true, zavoro::core::VideoColorMode::hdr),
         false, zavoro::core::VideoColorMode::hdr, false, false},
        {"h264 sdr", config(zavoro::capture::VideoCodecType::h264(), true, zavoro::core::VideoColorMode::sdr),
         false, zavoro::core::VideoColorMode::sdr, true, false},
        {"h264 hdr", config(zavoro::capture::VideoCodecType::h264(), true, zavoro::core::VideoColorMode::hdr),
         false, zavoro::core::VideoColorMode::hdr, true, false},
        {"hevc sdr", config(zavoro::capture::VideoCodecType::hevc(), true, zavoro::core::VideoColorMode::sdr),
         false, zavoro::core::VideoColorMode::sdr, true, true},
        {"no colours",
         config(zavoro::capture::VideoCodecType::hevcWithAlpha(), false, zavoro::core::VideoColorMode::hdr),
         false, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        const zavoro::capture::VideoOutputSettings s = c.c.videoSettings(c.isProRes);
        EXPECT_EQ(s.codec, c.c.codec) << c.name;
        EXPECT_EQ(s.width, 1920) << c.name;
        EXPECT_EQ(s.height, 1080) << c.name;
        EXPECT_EQ(s.colorProperties.has_value(), c.colors.has_value()) << c.name;
        // EXPECT_EQ does not end the test, so a missing value reaches this point; the check keeps
        // an empty optional from being dereferenced after the mismatch is reported.
        if (c.colors && s.colorProperties) {
            // Compares with the production function, so this proves which set was chosen, not what
            // the tags contain.
            EXPECT_EQ(*s.colorProperties, zavoro::capture::colorProperties(*c.colors)) << c.name;
        }
        EXPECT_EQ(s.compressionProperties.has_value(), c.compression) << c.name;
        if (s.compressionProperties) {
            // Tests presence alone; the profile name itself is checked on an encoded file further
            // down.
            EXPECT_EQ(s.compressionProperties->profileLevel.has_value(), c.main10) << c.name;
        }
    }
}

TEST(VideoWriterConfiguration, CompressionAndAudioValues) {
    // The expected numbers follow from the arguments: 60 frames per second gives a key frame
    // interval of 120, two seconds, and 10,000,000 bits gives a limit of 15,000,000, one and a
    // half times the average, over 1 second.
    const auto p = zavoro::capture::VideoWriterConfiguration::compressionProperties(
        zavoro::capture::VideoCodecType::h264(), 10'000'000, 60, true);
    EXPECT_EQ(p.averageBitRate, 10'000'000);
    EXPECT_EQ(p.expectedSourceFrameRate, 60);
    EXPECT_EQ(p.maxKeyFrameInterval, 120);
    EXPECT_FALSE(p.allowFrameReordering);
    EXPECT_TRUE(p.usingHardwareAcceleratedVideoEncoder);
    EXPECT_TRUE(p.realTime);
    EXPECT_EQ(p.dataRateLimits, (std::array<std::int64_t, 2>{15'000'000, 1}));
    EXPECT_FALSE(p.profileLevel);
    // An odd bit rate shows the rounding: 3 times 1.5 is 4.5, and the limit drops the fraction to
    // 4.
    EXPECT_EQ(zavoro::capture::VideoWriterConfiguration::compressionProperties(
                  zavoro::capture::VideoCodecType::hevc(), 3, 30, true)
                  .dataRateLimits[0],
              4);

    // A requested depth of 16 yields 24-bit integer samples, and the bit rate of 999 is discarded
    // because linear PCM has no encoder bit rate.
    const auto pcm16 = zavoro::capture::VideoWriterConfiguration::audioSettings(2, 999, 16, true, 48000);
    EXPECT_EQ(pcm16.formatID, zavoro::capture::kAudioFormatLinearPCM);
    EXPECT_EQ(pcm16.linearPCMBitDepth, 24);
    EXPECT_EQ(pcm16.linearPCMIsFloat, false);
    EXPECT_EQ(pcm16.linearPCMIsBigEndian, false);
    EXPECT_EQ(pcm16.linearPCMIsNonInterleaved, false);
    EXPECT_FALSE(pcm16.encoderBitRate);
    // A depth of 32 switches from integer to float samples, which must also select a different PCM
    // codec.
    const auto pcm32 = zavoro::capture::VideoWriterConfiguration::audioSettings(2, 999, 32, true, 44100);
    EXPECT_EQ(pcm32.linearPCMBitDepth, 32);
    EXPECT_EQ(pcm32.linearPCMIsFloat, true);
    EXPECT_EQ(pcm32.sampleRate, 44100);
    EXPECT_EQ(encoderSettings(pcm32).codec, platform::av::AudioCodec::pcmF32);
    EXPECT_EQ(encoderSettings(pcm16).codec, platform::av::AudioCodec::pcmS24);
    // With the linear flag off the bit depth must not matter: 16 and 32 give equal settings.
    const auto aac = zavoro::capture::VideoWriterConfiguration::audioSettings(2, 256000, 16, false, 48000);
    EXPECT_EQ(aac, zavoro::capture::VideoWriterConfiguration::audioSettings(2, 256000, 32, false, 48000));
    EXPECT_EQ(aac.formatID, zavoro::capture::kAudioFormatMPEG4AAC);
    EXPECT_EQ(aac.encoderBitRate, 256000);
    EXPECT_EQ(aac.encoderAudioQuality, 127);
    EXPECT_FALSE(aac.linearPCMBitDepth);
    EXPECT_EQ(encoderSettings(aac).codec, platform::av::AudioCodec::aac);
    EXPECT_EQ(encoderSettings(aac).bitRate, 256000);
}

TEST(VideoColorMode, RawValuesAndTags) {
    EXPECT_EQ(zavoro::core::fromRaw<zavoro::core::VideoColorMode>("hdr"), zavoro::core::VideoColorMode::hdr);
    // Raw values match by exact case, so the upper-case spelling yields no value.
    EXPECT_FALSE(zavoro::core::fromRaw<zavoro::core::VideoColorMode>("HDR"));
    EXPECT_FALSE(zavoro::core::fromRaw<zavoro::core::VideoColorMode>(""));
    EXPECT_EQ(zavoro::capture::colorProperties(zavoro::core::VideoColorMode::hdr).transferFunction,
              "ITU_R_2100_HLG");
    platform::av::ColorTags t;
    zavoro::capture::applyColorAttachments(zavoro::core::VideoColorMode::hdr, t);
    EXPECT_EQ(t.primaries, platform::av::ColorPrimaries::bt2020);
    EXPECT_EQ(t.transfer, platform::av::TransferFunction::hlg);
    EXPECT_EQ(t.matrix, platform::av::ColorMatrix::bt2020);
    const auto low = zavoro::capture::renderContextOptions(zavoro::core::VideoColorMode::sdr, false);
    EXPECT_EQ(low.allowLowPower, true);
    EXPECT_FALSE(low.cacheIntermediates);
    EXPECT_FALSE(
        zavoro::capture::renderContextOptions(zavoro::core::VideoColorMode::sdr, true).allowLowPower);
}

TEST(VideoWriterConfiguration, ProResIsNotAvailable) {
    const auto s =
        config(zavoro::capture::VideoCodecType::appleProRes4444(), true, zavoro::core::VideoColorMode::sdr)
            .videoSettings(true);
    // Building the settings succeeds; the refusal comes from this conversion, as an error value.
    auto e = encoderSettings(s);
    // Must stop the test on failure, since error() may be read only when there is no value.
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error().code, platform::av::AvErrorCode::unsupported);
}

// The settings reach the encoders: x264 and x265 record their options in the stream.
TEST(VideoWriterConfiguration, EncodesWithTheMappedOptions) {
    QTemporaryDir dir;
    struct Case {
        zavoro::capture::VideoCodecType codec;
        zavoro::core::VideoColorMode mode;
        const char* profile;
        const char* pixFmt;
        const char* transfer;
    };
    for (const Case& c : {Case{zavoro::capture::VideoCodecType::h264(), zavoro::core::VideoColorMode::sdr,
                               "High", "yuv420p", "bt709"},
                          Case{zavoro::capture::VideoCodecType::hevc(), zavoro::core::VideoColorMode::hdr,
                               "Main 10", "yuv420p10le", "arib-std-b67"}}) {
        // At 30 frames per second and 1,000,000 bits, the file should show a key interval of 60
        // and a peak rate of 1,500,000 bits, which the encoders write as 1500 kilobits.
        zavoro::capture::VideoWriterConfiguration cfg{160, 90, 30, c.codec, 1'000'000, true, c.mode};
        auto enc = encoderSettings(cfg.videoSettings(false));
        ASSERT_TRUE(enc);
        const QString path = dir.filePath(c.codec.code + ".mov");
        auto w = platform::av::MediaWriter::create(
            {path, platform::av::ContainerFormat::mov, false, *enc, std::nullopt});
        ASSERT_TRUE(w) << w.error().description().toStdString();
        // Five frames are too few to show a 60-frame key interval, so the options are read from
        // the encoder's own text rather than from the frames.
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(w->writeVideo(test::numberedFrame(160, 90, i), platform::av::MediaTime(i, 30)));
        // Finishing comes before probing because a MOV file cannot be read until its index is
        // written.
        ASSERT_TRUE(w->finish());
        const QJsonObject v = test::probeStream(test::ffprobe(path), "video");
        EXPECT_EQ(v.value("profile").toString(), c.profile);
        EXPECT_EQ(v.value("pix_fmt").toString(), c.pixFmt);
        // ffprobe reports the HLG transfer function as arib-std-b67.
        EXPECT_EQ(v.value("color_transfer").toString(), c.transfer);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The two encoders spell the rate options differently, x264 with underscores and x265 with
        // hyphens. The trailing space in each pattern ends the number, so keyint=600 would not
        // pass for keyint=60.
        if (c.codec == zavoro::capture::VideoCodecType::h264()) {
            EXPECT_TRUE(bytes.contains("keyint=60 ")) << "key frames every two seconds";
            EXPECT_TRUE(bytes.contains("bframes=0 "));
            EXPECT_TRUE(bytes.contains("vbv_maxrate=1500 vbv_bufsize=1500 "));
        } else {
            EXPECT_TRUE(bytes.contains("keyint=60 "));
            EXPECT_TRUE(bytes.contains("bframes=0 "));
            EXPECT_TRUE(bytes.contains("vbv-maxrate=1500 vbv-bufsize=1500 "));
        }
    }
}
