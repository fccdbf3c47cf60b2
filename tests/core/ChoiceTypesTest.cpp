/*
 * Pins the values behind the user's choices: the bit rate computed for a quality level, and the
 * raw texts and numbers that stand for enum cases. Conversion is checked in both directions, with
 * fromRaw reading a raw value and toRaw giving it back. Expected values are written out as
 * literals, so a changed raw value fails here even if both directions still agree with each other.
 */
#include "core/ChoiceTypes.h"
#include "support/StoredTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace zavoro;

TEST(ChoiceTypes, BitsPerSecondFollowsTheRuleAndClamps) {
    struct Case {
        zavoro::core::VideoBitrate level;
        std::int64_t width, height, fps, expected;
    };
    // The rule is width × height × fps × a factor per level: 0.12, 0.18 or 0.3. For 1920 × 1080 at
    // 60 that is 124,416,000 × 0.12 = 14,929,920. Results are held between 5,000,000 and
    // 500,000,000, so a width of zero gives the lower bound. The last row's product is 6 × 10^19,
    // more than a signed 64-bit integer holds, so it can't simply be multiplied out in that type
    // and clamped afterwards.
    const Case cases[] = {
        {zavoro::core::VideoBitrate::performance, 1920, 1080, 60, 14'929'920},
        {zavoro::core::VideoBitrate::normal, 1920, 1080, 60, 22'394'880},
        {zavoro::core::VideoBitrate::ultra, 1920, 1080, 60, 37'324'800},
        {zavoro::core::VideoBitrate::performance, 1280, 720, 30, 5'000'000}, // 3,317,760 raised
        {zavoro::core::VideoBitrate::ultra, 7680, 4320, 60, 500'000'000},    // 597,196,800 lowered
        {zavoro::core::VideoBitrate::ultra, 0, 1080, 60, 5'000'000},
        {zavoro::core::VideoBitrate::normal, 2560, 1440, 30, 19'906'560},
        {zavoro::core::VideoBitrate::ultra, 1'000'000'000, 1'000'000'000, 60, 500'000'000}, // no overflow
    };
    for (const auto& c : cases) {
        // The rows share one assertion, so the trace names the size and rate of the row that
        // failed.
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "@" + std::to_string(c.fps));
        EXPECT_EQ(bitsPerSecond(c.level, c.width, c.height, c.fps), c.expected);
    }
}

// A raw value must match to the letter: case isn't folded and spaces aren't trimmed. What doesn't
// match gives no value instead of a default, and callers have to handle that.
TEST(ChoiceTypes, ParsingIsExact) {
    EXPECT_EQ(zavoro::core::fromRaw<zavoro::core::VideoFormat>("mov"), zavoro::core::VideoFormat::mov);
    EXPECT_FALSE(zavoro::core::fromRaw<zavoro::core::VideoFormat>("MOV"));
    EXPECT_FALSE(zavoro::core::fromRaw<zavoro::core::VideoFormat>("mov "));
    // The same size has different texts in different types: the preview needs the suffix, the
    // camera must not have it. The type given to fromRaw decides which one counts.
    EXPECT_EQ(zavoro::core::fromRaw<zavoro::core::PreviewResolution>("1080p (Full)"),
              zavoro::core::PreviewResolution::p1080);
    EXPECT_FALSE(zavoro::core::fromRaw<zavoro::core::PreviewResolution>("1080p"));
    EXPECT_EQ(zavoro::core::fromRaw<zavoro::core::CameraResolution>("1080p"),
              zavoro::core::CameraResolution::fullHD);
    // The raw text is unrelated to the enumerator's name, and the name itself is refused. Deriving
    // one from the other would break this case.
    EXPECT_EQ(zavoro::core::fromRaw<zavoro::core::ZoomMode>("Vuzev Adaz"), zavoro::core::ZoomMode::magic);
    EXPECT_FALSE(zavoro::core::fromRaw<zavoro::core::ZoomMode>("magic"));
    // Number types are just as strict: a bit rate between or below the known cases isn't moved to
    // the nearest one.
    EXPECT_EQ(zavoro::core::fromRaw<zavoro::core::CameraBitrate>(20'000'000),
              zavoro::core::CameraBitrate::high);
    EXPECT_FALSE(zavoro::core::fromRaw<zavoro::core::CameraBitrate>(3'000'000));
    // 25 is refused by both frame rate types, though the preview does accept 50.
    EXPECT_FALSE(zavoro::core::fromRaw<zavoro::core::VideoFrameRate>(25));
    EXPECT_FALSE(zavoro::core::fromRaw<zavoro::core::PreviewFPS>(25));
    EXPECT_EQ(zavoro::core::fromRaw<zavoro::core::PreviewFPS>(50), zavoro::core::PreviewFPS::fps50);
    EXPECT_EQ(zavoro::core::fromRaw<zavoro::core::CameraAspectRatio>("4x3"),
              zavoro::core::CameraAspectRatio::fourByThree);
    EXPECT_FALSE(zavoro::core::fromRaw<zavoro::core::CameraAspectRatio>("fourByThree"));
    EXPECT_EQ(zavoro::core::fromRaw<zavoro::core::VideoColorMode>("hdr"), zavoro::core::VideoColorMode::hdr);
    EXPECT_EQ(zavoro::core::fromRaw<zavoro::core::VideoCodec>("h264"), zavoro::core::VideoCodec::h264);
    EXPECT_EQ(zavoro::core::fromRaw<zavoro::core::AudioCodec>("lpcm"), zavoro::core::AudioCodec::lpcm);
}

TEST(ChoiceTypes, SpeechLanguagesAreDistinctAndNorwegianUsesNo) {
    // The count is asserted first, since the set sizes below are compared with the same 39.
    const auto all = zavoro::core::allCases<zavoro::core::SpeechRecognitionLanguage>();
    ASSERT_EQ(all.size(), 39u);
    // Sets drop duplicates, so a size of 39 proves that no two languages share a text. They hold
    // views, not copies, so toRaw and displayName must return text that outlives the loop, as
    // string literals do.
    std::set<std::string_view> raws, names;
    for (auto l : all) {
        EXPECT_EQ(zavoro::core::fromRaw<zavoro::core::SpeechRecognitionLanguage>(toRaw(l)), l);
        EXPECT_EQ(whisperLanguageCode(l).size(), 2u);
        raws.insert(toRaw(l));
        names.insert(displayName(l));
    }
    EXPECT_EQ(raws.size(), 39u);
    EXPECT_EQ(names.size(), 39u) << "the picker needs a distinct name for every language";
    // Norwegian has two codes that mustn't be mixed up: the raw value is "nb-NO", but the
    // two-letter code for Whisper is "no". Neither "no-NO" nor "nn-NO" is taken as another
    // spelling.
    EXPECT_EQ(zavoro::core::fromRaw<zavoro::core::SpeechRecognitionLanguage>("nb-NO"),
              zavoro::core::SpeechRecognitionLanguage::norwegian);
    EXPECT_EQ(whisperLanguageCode(zavoro::core::SpeechRecognitionLanguage::norwegian), "no");
    EXPECT_FALSE(zavoro::core::fromRaw<zavoro::core::SpeechRecognitionLanguage>("no-NO"));
    EXPECT_FALSE(zavoro::core::fromRaw<zavoro::core::SpeechRecognitionLanguage>("nn-NO"));
    // This pins the order as well as the text: the full resolution has to stay the last case.
    EXPECT_EQ(toRaw(zavoro::core::allCases<zavoro::core::PreviewResolution>().back()), "1080p (Full)");
}

TEST(ChoiceTypes, StoredTextsOfTheRecordingChoices) {
    const auto toText = [](auto value) { return toRaw(value); };
    // The argument serves only to deduce E, and its value is ignored, so E{} needn't name a real
    // case. fromRaw can't deduce its type from a string, hence this step, which returns a parser
    // for the one enum.
    const auto read = []<class E>(E) { return [](std::string_view text) { return core::fromRaw<E>(text); }; };
    const std::pair<zavoro::core::VideoBitrate, std::string_view> bitrates[] = {
        {zavoro::core::VideoBitrate::performance, "performance"},
        {zavoro::core::VideoBitrate::normal, "normal"},
        {zavoro::core::VideoBitrate::ultra, "ultra"}};
    test::expectStoredTexts(bitrates, read(core::VideoBitrate{}), toText);
    // "480p" and "720p" occur here and among the previews below, so each table needs the parser
    // made for its own type.
    const std::pair<zavoro::core::CameraResolution, std::string_view> cameras[] = {
        {zavoro::core::CameraResolution::sd, "480p"},
        {zavoro::core::CameraResolution::hd, "720p"},
        {zavoro::core::CameraResolution::fullHD, "1080p"}};
    test::expectStoredTexts(cameras, read(core::CameraResolution{}), toText);
    const std::pair<zavoro::core::PreviewResolution, std::string_view> previews[] = {
        {zavoro::core::PreviewResolution::p360, "360p"},
        {zavoro::core::PreviewResolution::p480, "480p"},
        {zavoro::core::PreviewResolution::p540, "540p"},
        {zavoro::core::PreviewResolution::p720, "720p"},
        {zavoro::core::PreviewResolution::p1080, "1080p (Full)"}};
    test::expectStoredTexts(previews, read(core::PreviewResolution{}), toText);
    // Four of these texts equal their enumerator's name; "4x3" can't, as an identifier may not
    // begin with a digit.
    const std::pair<zavoro::core::CameraAspectRatio, std::string_view> shapes[] = {
        {zavoro::core::CameraAspectRatio::circle, "circle"},
        {zavoro::core::CameraAspectRatio::fullscreen, "fullscreen"},
        {zavoro::core::CameraAspectRatio::square, "square"},
        {zavoro::core::CameraAspectRatio::mobile, "mobile"},
        {zavoro::core::CameraAspectRatio::fourByThree, "4x3"}};
    test::expectStoredTexts(shapes, read(core::CameraAspectRatio{}), toText);
    // "me" and "ios_device" differ from the names cameraOnly and iosDevice, so renaming an
    // enumerator must leave these texts alone.
    const std::pair<zavoro::core::RecordingType, std::string_view> recordings[] = {
        {zavoro::core::RecordingType::screen, "screen"},
        {zavoro::core::RecordingType::cameraOnly, "me"},
        {zavoro::core::RecordingType::iosDevice, "ios_device"}};
    test::expectStoredTexts(recordings, read(core::RecordingType{}), toText);
    // These raw values are numbers, so they are compared directly and not through the text tables;
    // the high rate, 20,000,000, is covered by the parsing test.
    EXPECT_EQ(toRaw(zavoro::core::CameraBitrate::low), 6'000'000);
    EXPECT_EQ(toRaw(zavoro::core::CameraBitrate::normal), 12'000'000);
}
