/*
 * Checks how recognised words become sentences, how a word is stored as JSON and which texts
 * errors carry. makeSegments takes words with a start, a duration and a confidence, and closes a
 * sentence at an end mark or at the eighth word. The finished sentence gets trimmed text, a
 * minimum length and its original words with end times in place of durations.
 */
#include "speech/Transcription.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace zavoro::speech {
namespace {

// Lays the words out at an even pace, each lasting 0.8 of a step: with the defaults the second one
// runs from 0.5 to 0.9. Confidence rises by 0.1 a word, so a list of up to ten stays within 1.
std::vector<RecognizedWord> wordsOf(const QStringList& texts, double from = 0, double step = 0.5) {
    std::vector<RecognizedWord> words;
    for (const QString& t : texts) {
        words.push_back({t, from, step * 0.8, 0.1f * float(words.size() + 1)});
        from += step;
    }
    return words;
}

TEST(Transcription, SentencesCloseAtTheEighthWordOrAnEndMark) {
    // Any word ending in a mark closes its sentence, so "Dr." stands alone. The ideographic full
    // stop does not count as a mark: that sentence runs on to its eighth word.
    const struct {
        QStringList words;
        std::vector<QString> sentences;
    } cases[] = {
        {{}, {}},
        {QStringLiteral("a b c d e f g h i").split(' '),
         {QStringLiteral("a b c d e f g h"), QStringLiteral("i")}},
        {{QStringLiteral("Dr."), QStringLiteral("Who"), QStringLiteral("came?"), QStringLiteral("Yes!")},
         {QStringLiteral("Dr."), QStringLiteral("Who came?"), QStringLiteral("Yes!")}},
        {QStringLiteral("一 二。 三 四 五 六 七 八 九").split(' '),
         {QStringLiteral("一 二。 三 四 五 六 七 八"), QStringLiteral("九")}},
        {{QStringLiteral(" lead"), QStringLiteral("end.\t")}, {QStringLiteral("lead end.")}},
    };
    for (const auto& c : cases) {
        const auto segments = makeSegments(wordsOf(c.words));
        ASSERT_EQ(segments.size(), c.sentences.size()) << c.words.join('|').toStdString();
        for (std::size_t i = 0; i < segments.size(); ++i)
            EXPECT_EQ(segments[i].text, c.sentences[i]);
    }
}

TEST(Transcription, SentencesLastAtLeastOneAndAHalfSecondsAndKeepTheirWords) {
    const std::vector<RecognizedWord> words{{QStringLiteral("Stop."), 10.0, 0.4, 0.3f},
                                            {QStringLiteral(" go"), 10.6, 0.5, 0.6f},
                                            {QStringLiteral("on"), 12.0, 0.5, 0.9f}};
    const auto s = makeSegments(words);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_DOUBLE_EQ(s[0].startTime, 10.0);
    // The word ends at 10.4, so the sentence is stretched to 10.0 + 1.5. The next one, from 10.6
    // to 12.5, is long enough and keeps its own end.
    EXPECT_DOUBLE_EQ(s[0].endTime, 11.5);
    EXPECT_FLOAT_EQ(s[0].confidence, 0.3f);
    EXPECT_DOUBLE_EQ(s[1].startTime, 10.6); // overlaps the first
    EXPECT_DOUBLE_EQ(s[1].endTime, 12.5);
    // The sentence takes 0.9 from its words' 0.6 and 0.9, not their mean of 0.75.
    EXPECT_FLOAT_EQ(s[1].confidence, 0.9f);
    EXPECT_EQ(s[1].text, QStringLiteral("go on"));
    ASSERT_EQ(s[1].words.size(), 2u);
    // Only the sentence text is trimmed; the word keeps its leading space, and its end is 10.6 +
    // 0.5.
    EXPECT_EQ(s[1].words[0], (TranscriptionWord{QStringLiteral(" go"), 10.6, 11.1}));
    EXPECT_NE(s[0].id, s[1].id);
}

TEST(Transcription, WordsCodeWithTheirThreeRequiredKeys) {
    const TranscriptionWord w{QStringLiteral("hi,"), 1.5, 2};
    const nlohmann::json j = w;
    EXPECT_EQ(j, nlohmann::json::parse(R"({"text":"hi,","startTime":1.5,"endTime":2.0})"));
    EXPECT_EQ(j.get<TranscriptionWord>(), w);
    // The end time is missing, and reading must fail instead of filling in a default.
    EXPECT_ANY_THROW(nlohmann::json::parse(R"({"text":"hi","startTime":1})").get<TranscriptionWord>());
}

TEST(Transcription, EveryErrorHasItsMessage) {
    EXPECT_EQ(errorDescription(TranscriptionError::recognizerUnavailable),
              QStringLiteral("Speech recognition is not available"));
    EXPECT_EQ(SpeechFailure::of(TranscriptionError::whisperModelDownloadFailed).message,
              QStringLiteral("Failed to download transcription model"));
}

} // namespace
} // namespace zavoro::speech
