/*
 * Checks how heard words are located in a script and turned into reading progress. A matcher
 * splits its segments into folded words with character offsets, and keeps a word cursor and a
 * recognised character count between calls. Heard text goes to matchRecognizedText, which looks
 * for a run of script words near the cursor and moves that state when it finds one. Results
 * therefore depend on the calls made before, so a check that needs a known position builds a new
 * matcher or resets one.
 */
#include "speech/TeleprompterSpeechMatcher.h"

#include "speech/SpeechFixtures.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zavoro::speech {
namespace {

using test::segmentsOf;

// Takes a half-open range and puts the index on each word, so no two words of a script are equal
// even when the 26 names start again: numbered(6, 10) is "golf6 hotel7 india8 juliet9", and index
// 26 would give "alpha26".
QString numbered(int from, int to) {
    static const QStringList names{"alpha",  "bravo",   "charlie", "delta",  "echo",   "foxtrot", "golf",
                                   "hotel",  "india",   "juliet",  "kilo",   "lima",   "mike",    "november",
                                   "oscar",  "papa",    "quebec",  "romeo",  "sierra", "tango",   "uniform",
                                   "victor", "whiskey", "xray",    "yankee", "zulu"};
    QStringList words;
    for (int i = from; i < to; ++i)
        words << names[i % names.size()] + QString::number(i);
    return words.join(' ');
}

TEST(SpeechMatcher, FollowsTheReaderThroughTwoSegments) {
    TeleprompterSpeechMatcher m(segmentsOf({QStringLiteral("Hello world."), QStringLiteral("Second one.")}),
                                0);
    // One character separates the segments: 12 for the first text, 1 between and 11 for the second
    // make 24, which also puts the start of the second segment at 13.
    EXPECT_EQ(m.sourceLength(), 24);
    EXPECT_EQ(m.segmentStartOffsets(), (std::vector<int>{0, 13}));
    EXPECT_EQ(m.wordEntries(), (std::vector<TeleprompterWordEntry>{{0, 5, QStringLiteral("hello")},
                                                                   {6, 11, QStringLiteral("world")},
                                                                   {13, 19, QStringLiteral("second")},
                                                                   {20, 23, QStringLiteral("one")}}));
    const auto match = m.findWordMatch({QStringLiteral("hello"), QStringLiteral("world")}, 2, 0);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->index, 0);
    EXPECT_EQ(match->count, 2);
    // Two words found right at the cursor score 12. That fits six points a word less one for each
    // word of distance, as does the later case of four words 20 ahead: 24 - 20 = 4.
    EXPECT_EQ(match->score, 12);

    auto p = m.matchRecognizedText(QStringLiteral("Hello, World"));
    // The count is the end offset of the last matched word, 11 for "world". The full stop is never
    // spoken, so a segment read to its end shows 11/12 and not 1.
    EXPECT_EQ(p, (SpeechMatchProgress{0, 11, true, 11.0 / 12.0}));
    EXPECT_EQ(m.recognizedWordCursor(), 2);
    p = m.matchRecognizedText(QStringLiteral("second one"));
    // The count runs over the whole script while the fraction belongs to the segment: (23 - 13) /
    // 11 = 10/11.
    EXPECT_EQ(p, (SpeechMatchProgress{1, 23, true, 10.0 / 11.0}));
    EXPECT_EQ(m.recognizedWordCursor(), 4);

    // One word is not enough and changes nothing.
    EXPECT_EQ(m.matchRecognizedText(QStringLiteral("hello")),
              (SpeechMatchProgress{1, 23, false, 10.0 / 11.0}));
}

// "cat" and "bat" match although one letter differs, while "an" and "and", also one edit apart, do
// not. The allowance depends on word length, so a change to it must be tried on both ends of this
// table.
TEST(SpeechMatcher, WordVariantsMatchByTheRulesAndShortWordsDoNot) {
    const struct {
        const char* a;
        const char* b;
        bool match;
    } cases[] = {
        {"color", "colour", true},
        {"photo", "foto", true},
        {"knight", "night", true},
        {"play", "replay", true},
        {"testing", "tested", true},
        {"cat", "bat", true},
        {"an", "and", false},
        {"dog", "cat", false},
        {"house", "mouse", true},
        {"table", "chair", false},
        {"", "x", false},
        {"recognition", "recondition", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TeleprompterSpeechMatcher::wordsMatch(QString::fromLatin1(c.a), QString::fromLatin1(c.b)),
                  c.match)
            << c.a << " / " << c.b;
    // The key keeps the consonants and drops o, o and u, so spellings that differ in such vowels
    // can still meet.
    EXPECT_EQ(TeleprompterSpeechMatcher::soundKey(QStringLiteral("colour")), QStringLiteral("clr"));
    // Three edits: k to s, e to i, and an added g. Against an empty word the distance is the
    // length of the other one.
    EXPECT_EQ(TeleprompterSpeechMatcher::editDistance(QStringLiteral("kitten"), QStringLiteral("sitting")),
              3);
    EXPECT_EQ(TeleprompterSpeechMatcher::editDistance(QString(), QStringLiteral("abc")), 3);
}

TEST(SpeechMatcher, WordsAreFoldedAndContractionsSplitOnlyInTheScript) {
    // Accents are removed and full-width letters become plain ones. The apostrophe separates words
    // here because script words need offsets into the source, whereas the heard text below joins
    // "Don't" into "dont".
    TeleprompterSpeechMatcher m(segmentsOf({QStringLiteral("Don't stop Café ＷＩＤＥ")}), 0);
    QStringList script;
    for (const auto& e : m.wordEntries())
        script << e.normalized;
    EXPECT_EQ(script, (QStringList{"don", "t", "stop", "cafe", "wide"}));
    EXPECT_EQ(TeleprompterSpeechMatcher::normalizedWords(QStringLiteral("Don't  STOP\tcafé!")),
              (QStringList{"dont", "stop", "cafe"}));
}

TEST(SpeechMatcher, TheSearchStaysNearTheCursor) {
    // The filler resembles none of the spoken words, so only the planted run can match. It begins
    // 40 words from the cursor, too far for three words.
    QStringList words(60, QStringLiteral("dot"));
    words[40] = QStringLiteral("elephant");
    words[41] = QStringLiteral("giraffe");
    words[42] = QStringLiteral("kangaroo");
    TeleprompterSpeechMatcher far(segmentsOf({words.join(' ')}), 0);
    EXPECT_FALSE(far.matchRecognizedText(QStringLiteral("elephant giraffe kangaroo")).didMatch);
    words[20] = QStringLiteral("elephant");
    words[21] = QStringLiteral("giraffe");
    words[22] = QStringLiteral("kangaroo");
    words[23] = QStringLiteral("penguin");
    TeleprompterSpeechMatcher within(segmentsOf({words.join(' ')}), 0); // 4 words 20 ahead score 4
    EXPECT_TRUE(within.matchRecognizedText(QStringLiteral("elephant giraffe kangaroo penguin")).didMatch);

    // Re-reading words just behind the cursor moves the cursor back but never the count.
    TeleprompterSpeechMatcher m(segmentsOf({numbered(0, 20)}), 0);
    // The run starts 6 words ahead and ends with word 9, so the cursor goes to 10, one past the
    // last matched word.
    ASSERT_TRUE(m.matchRecognizedText(numbered(6, 10)).didMatch);
    const int count = m.recognizedCharCount();
    EXPECT_EQ(m.recognizedWordCursor(), 10);
    // Words 7 and 8 lie behind the cursor at 10. The cursor returns to 9, but the character count
    // keeps its highest value, so displayed progress does not jump back.
    ASSERT_TRUE(m.matchRecognizedText(numbered(7, 9)).didMatch);
    EXPECT_EQ(m.recognizedWordCursor(), 9);
    EXPECT_EQ(m.recognizedCharCount(), count);
    EXPECT_FALSE(m.matchRecognizedText(numbered(0, 2)).didMatch); // more than 4 words back
}

TEST(SpeechMatcher, EqualScoresGoToTheEarlierPositionAndNearerRunsWin) {
    // "a b" occurs 2 words before and 2 words after the cursor at word 4.
    TeleprompterSpeechMatcher m(segmentsOf({QStringLiteral("xx1 xx2 ab1 ab2 yy1 yy2 ab1 ab2 zz1 zz2")}), 0);
    ASSERT_TRUE(m.matchRecognizedText(QStringLiteral("xx1 xx2 ab1 ab2 yy1")).didMatch);
    ASSERT_EQ(m.recognizedWordCursor(), 5);
    m.resetToSegment(0);
    // With the cursor at 4 the pair occurs at 2 and at 6, each two words away, so distance cannot
    // decide between them.
    TeleprompterSpeechMatcher tie(segmentsOf({QStringLiteral("qq1 qq2 ab1 ab2 cur ww1 ab1 ab2 zz1 zz2")}), 0);
    ASSERT_TRUE(tie.matchRecognizedText(QStringLiteral("qq1 qq2 ab1 ab2")).didMatch); // cursor at "cur" (4)
    const auto best = tie.findWordMatch({QStringLiteral("ab1"), QStringLiteral("ab2")}, 2, 0);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->index, 2); // 2 before beats 2 after

    TeleprompterSpeechMatcher nearer(segmentsOf({QStringLiteral("qq1 qq2 ab1 ab2 cur ab1 ab2 zz1 zz2")}), 0);
    ASSERT_TRUE(nearer.matchRecognizedText(QStringLiteral("qq1 qq2 ab1 ab2")).didMatch);
    // Here the later pair is one word away and the earlier one two, so the order in the script
    // matters only when the distances are equal.
    EXPECT_EQ(nearer.findWordMatch({QStringLiteral("ab1"), QStringLiteral("ab2")}, 2, 0)->index,
              5); // 1 after
}

TEST(SpeechMatcher, ResettingAndProgressAtTheEdges) {
    TeleprompterSpeechMatcher m(segmentsOf({QStringLiteral("One two."), QStringLiteral("Three four.")}), 0);
    // Segment numbers out of range are clamped: 9 becomes the last segment, which starts at
    // character 9 and word 2, and -3 becomes the first.
    m.resetToSegment(9);
    EXPECT_EQ(m.currentProgress(false).segmentIndex, 1);
    EXPECT_EQ(m.recognizedCharCount(), 9);
    EXPECT_EQ(m.recognizedWordCursor(), 2);
    m.resetToSegment(-3);
    EXPECT_EQ(m.recognizedCharCount(), 0);

    TeleprompterSpeechMatcher none({}, 0);
    // Without words there is nothing to match, so didMatch comes back false even though true was
    // passed in, and the fraction is 0 instead of a division by zero.
    EXPECT_EQ(none.currentProgress(true), (SpeechMatchProgress{0, 0, false, 0}));
    EXPECT_FALSE(none.matchRecognizedText(QStringLiteral("one two")).didMatch);

    TeleprompterSpeechMatcher single(segmentsOf({QStringLiteral("alpha beta gamma delta")}), 0);
    const auto p = single.matchRecognizedText(QStringLiteral("alpha beta"));
    // "beta" ends at character 10 of 22.
    EXPECT_DOUBLE_EQ(p.segmentProgress, 10.0 / 22.0);
}

} // namespace
} // namespace zavoro::speech
