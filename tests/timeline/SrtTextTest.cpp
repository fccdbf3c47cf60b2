/*
 * Checks the conversion between cue lists and subtitle text: formatting and parsing single
 * timestamps, writing a numbered document, and reading one back. The reader is lenient: it skips
 * blocks it cannot use and counts bad timings instead of failing, and it accepts WebVTT's shorter
 * timestamps only in that dialect. Limits on cue count and text length are passed to the reader as
 * an argument.
 */
#include "timeline/SrtText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zavoro::timeline::srt {
namespace {

TEST(SrtText, TimestampsAreRoundedToTheNearestMillisecond) {
    // Negative, NaN and infinite times all become zero. Neither 1.2 nor 2.3 is exact in binary,
    // and both are stored slightly low, so cutting off instead of rounding could lose a
    // millisecond. Rounding has to come before the split into fields: 59.9996 s is 60000 ms and
    // carries into the minute. Hours may grow past two digits.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {-2, "00:00:00,000"},
        {std::nan(""), "00:00:00,000"},
        {std::numeric_limits<double>::infinity(), "00:00:00,000"},
        {61.5, "00:01:01,500"},
        {1.25, "00:00:01,250"},
        {1.2, "00:00:01,200"},
        {2.3, "00:00:02,300"},
        {59.9996, "00:01:00,000"},
        {360000, "100:00:00,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatTimestamp(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(SrtText, DocumentNumbersCuesAndSeparatesThemByOneEmptyLine) {
    // White space around a text is trimmed, while a line break inside it stays.
    const QString doc = makeDocument(
        {{0, 1.2, QStringLiteral("  Hello there \n")}, {1.2, 2.5, QStringLiteral("Second\nline")}});
    EXPECT_EQ(doc, QStringLiteral("1\n00:00:00,000 --> 00:00:01,200\nHello there\n\n"
                                  "2\n00:00:01,200 --> 00:00:02,500\nSecond\nline\n"));
    EXPECT_EQ(makeDocument({}), QString());
}

TEST(SrtText, ReadsWhatItWritesAndSkipsWhatItCannotRead) {
    const std::vector<Cue> cues{{1, 2.5, QStringLiteral("One")}, {3, 4, QStringLiteral("Two\nlines")}};
    EXPECT_EQ(read(makeDocument(cues)).cues, cues);

    // Mixes the three line endings, cues with and without a number, and cue settings after the end
    // time. The header on the first line switches the reader to WebVTT.
    const QString messy = QStringLiteral("WEBVTT\r\n\r\n"
                                         "3\r00:00:05,000 --> 00:00:06,000\rLater\r\r"
                                         "00:00:01.000 --> 00:00:02.000 align:start\nFirst\n\n"
                                         "00:00:03,000 --> 00:00:03,000\nzero length\n\n"
                                         "00:09.500 --> 00:10.000\nno hours\n\n"
                                         "-01:00:00,000 --> 00:00:01,000\nnegative\n\n"
                                         "1e400:00:00 --> 1e401:00:00\ninfinite\n\n"
                                         "00:00:07,000 --> 00:00:08,000\n\n"
                                         "just text\n");
    const ReadResult r = read(messy);
    ASSERT_EQ(r.cues.size(), 3u);
    // Cues come back ordered by start time: "Later" stands first in the text but starts at 5 s,
    // after "First" at 1 s.
    EXPECT_EQ(r.cues[0], (Cue{1, 2, QStringLiteral("First")}));
    EXPECT_EQ(r.cues[1], (Cue{5, 6, QStringLiteral("Later")}));
    EXPECT_EQ(r.cues[2], (Cue{9.5, 10, QStringLiteral("no hours")}));
    EXPECT_FALSE(r.truncated);
    EXPECT_EQ(r.unreadable, 3) << "zero length, negative, infinite; the cue without text is not counted";

    // Only WebVTT leaves out the hours.
    const ReadResult srt = read(QStringLiteral("1\n00:01.000 --> 00:02.000\nHi\n"));
    EXPECT_TRUE(srt.cues.empty());
    EXPECT_EQ(srt.unreadable, 1);
}

TEST(SrtText, TimestampForms) {
    // SRT needs three fields, WebVTT takes two or three. Both accept a comma or a dot before the
    // milliseconds. Minutes without hours may pass 59: 75:00.000 is 75 * 60 = 4500 s. A minus sign
    // makes the stamp unreadable.
    const struct {
        const char* text;
        std::optional<double> srt, vtt;
    } cases[] = {
        {"00:00:01,500", 1.5, 1.5},
        {"01:02:03.250", 3723.25, 3723.25},
        {" 100:00:00.000 ", 360000, 360000},
        {"00:01.500", std::nullopt, 1.5},
        {"59:59.999", std::nullopt, 3599.999},
        {"01:03.250 align:start", std::nullopt, 63.25},
        {"75:00.000", std::nullopt, 4500},
        {"1.500", std::nullopt, std::nullopt},
        {"00:00:00:01.000", std::nullopt, std::nullopt},
        {"aa:01.000", std::nullopt, std::nullopt},
        {"-01:00.000", std::nullopt, std::nullopt},
        {"00:-01.000", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {":", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const auto srt = parseTimestamp(text);
        const auto vtt = parseTimestamp(text, Dialect::webVtt);
        // Comparing the presence first, with ASSERT, keeps the dereferences of the expected values
        // below from reaching an empty optional.
        ASSERT_EQ(srt.has_value(), c.srt.has_value()) << c.text;
        ASSERT_EQ(vtt.has_value(), c.vtt.has_value()) << c.text;
        if (srt) {
            EXPECT_NEAR(*srt, *c.srt, 1e-9) << c.text;
        }
        if (vtt) {
            EXPECT_NEAR(*vtt, *c.vtt, 1e-9) << c.text;
        }
    }
}

TEST(SrtText, CapsTheNumberOfCuesAndTheLengthOfTexts) {
    std::vector<Cue> many;
    for (int i = 0; i < 10; ++i)
        many.push_back({double(i), i + 0.5, QString(50, QLatin1Char('x'))});
    // The limits are 4 cues and 10 characters per text, against 10 cues of 50 characters. What
    // exceeds them is cut, and the flag reports it.
    const ReadResult r = read(makeDocument(many), {4, 10});
    ASSERT_EQ(r.cues.size(), 4u);
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.cues[0].text, QString(10, QLatin1Char('x')));
}

} // namespace
} // namespace zavoro::timeline::srt
