#include "core/ChoiceTypes.h"
#include "support/StoredTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace zavoro;

TEST(ChoiceTypes, BitsPerSecondFollowsTheRuleAndClamps) {
    struct Case {
        VideoBitrate level;
        std::int64_t width, height, fps, expected;
    };
    const Case cases[] = {
        {VideoBitrate::performance, 1920, 1080, 60, 14'929'920},
        {VideoBitrate::normal, 1920, 1080, 60, 22'394'880},
        {VideoBitrate::ultra, 1920, 1080, 60, 37'324'800},
        {VideoBitrate::performance, 1280, 720, 30, 5'000'000}, // 3,317,760 raised
        {VideoBitrate::ultra, 7680, 4320, 60, 500'000'000},    // 597,196,800 lowered
        {VideoBitrate::ultra, 0, 1080, 60, 5'000'000},
        {VideoBitrate::normal, 2560, 1440, 30, 19'906'560},
        {VideoBitrate::ultra, 1'000'000'000, 1'000'000'000, 60, 500'000'000}, // no overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "@" + std::to_string(c.fps));
        EXPECT_EQ(bitsPerSecond(c.level, c.width, c.height, c.fps), c.expected);
    }
}

TEST(ChoiceTypes, ParsingIsExact) {
    EXPECT_EQ(fromRaw<VideoFormat>("mov"), VideoFormat::mov);
    EXPECT_FALSE(fromRaw<VideoFormat>("MOV"));
    EXPECT_FALSE(fromRaw<VideoFormat>("mov "));
    EXPECT_EQ(fromRaw<PreviewResolution>("1080p (Full)"), PreviewResolution::p1080);
    EXPECT_FALSE(fromRaw<PreviewResolution>("1080p"));
    EXPECT_EQ(fromRaw<CameraResolution>("1080p"), CameraResolution::fullHD);
    EXPECT_EQ(fromRaw<ZoomMode>("Vuzev Adaz"), ZoomMode::magic);
    EXPECT_FALSE(fromRaw<ZoomMode>("magic"));
    EXPECT_EQ(fromRaw<CameraBitrate>(20'000'000), CameraBitrate::high);
    EXPECT_FALSE(fromRaw<CameraBitrate>(3'000'000));
    EXPECT_FALSE(fromRaw<VideoFrameRate>(25));
    EXPECT_FALSE(fromRaw<PreviewFPS>(25));
    EXPECT_EQ(fromRaw<PreviewFPS>(50), PreviewFPS::fps50);
    EXPECT_EQ(fromRaw<CameraAspectRatio>("4x3"), CameraAspectRatio::fourByThree);
    EXPECT_FALSE(fromRaw<CameraAspectRatio>("fourByThree"));
    EXPECT_EQ(fromRaw<VideoColorMode>("hdr"), VideoColorMode::hdr);
    EXPECT_EQ(fromRaw<VideoCodec>("h264"), VideoCodec::h264);
    EXPECT_EQ(fromRaw<AudioCodec>("lpcm"), AudioCodec::lpcm);
}

TEST(ChoiceTypes, SpeechLanguagesAreDistinctAndNorwegianUsesNo) {
    const auto all = allCases<SpeechRecognitionLanguage>();
    ASSERT_EQ(all.size(), 39u);
    std::set<std::string_view> raws, names;
    for (auto l : all) {
        EXPECT_EQ(fromRaw<SpeechRecognitionLanguage>(toRaw(l)), l);
        EXPECT_EQ(whisperLanguageCode(l).size(), 2u);
        raws.insert(toRaw(l));
        names.insert(displayName(l));
    }
    EXPECT_EQ(raws.size(), 39u);
    EXPECT_EQ(names.size(), 39u) << "the picker needs a distinct name for every language";
    EXPECT_EQ(fromRaw<SpeechRecognitionLanguage>("nb-NO"), SpeechRecognitionLanguage::norwegian);
    EXPECT_EQ(whisperLanguageCode(SpeechRecognitionLanguage::norwegian), "no");
    EXPECT_FALSE(fromRaw<SpeechRecognitionLanguage>("no-NO"));
    EXPECT_FALSE(fromRaw<SpeechRecognitionLanguage>("nn-NO"));
    EXPECT_EQ(toRaw(allCases<PreviewResolution>().back()), "1080p (Full)");
}

TEST(ChoiceTypes, StoredTextsOfTheRecordingChoices) {
    const auto toText = [](auto value) { return toRaw(value); };
    const auto read = []<class E>(E) { return [](std::string_view text) { return fromRaw<E>(text); }; };
    const std::pair<VideoBitrate, std::string_view> bitrates[] = {{VideoBitrate::performance, "performance"},
                                                                  {VideoBitrate::normal, "normal"},
                                                                  {VideoBitrate::ultra, "ultra"}};
    test::expectStoredTexts(bitrates, read(VideoBitrate{}), toText);
    const std::pair<CameraResolution, std::string_view> cameras[] = {
        {CameraResolution::sd, "480p"}, {CameraResolution::hd, "720p"}, {CameraResolution::fullHD, "1080p"}};
    test::expectStoredTexts(cameras, read(CameraResolution{}), toText);
    const std::pair<PreviewResolution, std::string_view> previews[] = {
        {PreviewResolution::p360, "360p"},
        {PreviewResolution::p480, "480p"},
        {PreviewResolution::p540, "540p"},
        {PreviewResolution::p720, "720p"},
        {PreviewResolution::p1080, "1080p (Full)"}};
    test::expectStoredTexts(previews, read(PreviewResolution{}), toText);
    const std::pair<CameraAspectRatio, std::string_view> shapes[] = {
        {CameraAspectRatio::circle, "circle"},
        {CameraAspectRatio::fullscreen, "fullscreen"},
        {CameraAspectRatio::square, "square"},
        {CameraAspectRatio::mobile, "mobile"},
        {CameraAspectRatio::fourByThree, "4x3"}};
    test::expectStoredTexts(shapes, read(CameraAspectRatio{}), toText);
    const std::pair<RecordingType, std::string_view> recordings[] = {
        {RecordingType::screen, "screen"},
        {RecordingType::cameraOnly, "me"},
        {RecordingType::iosDevice, "ios_device"}};
    test::expectStoredTexts(recordings, read(RecordingType{}), toText);
    EXPECT_EQ(toRaw(CameraBitrate::low), 6'000'000);
    EXPECT_EQ(toRaw(CameraBitrate::normal), 12'000'000);
}
