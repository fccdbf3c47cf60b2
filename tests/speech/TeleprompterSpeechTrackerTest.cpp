// The live recogniser is a scripted stand-in playing word streams: nobody speaks into a
// microphone in these tests.

#include "speech/TeleprompterSpeechTracker.h"

#include "speech/LiveFixtures.h"
#include "speech/SpeechFixtures.h"

#include <gtest/gtest.h>

namespace zavoro::speech {
namespace {

using test::segmentsOf;

// Runs the tracker against a scripted recogniser and a microphone permission that answers at once.
// The permission callback reads microphoneGranted when asked, so a test can change the answer
// between starts.
class SpeechTracker : public ::testing::Test {
protected:
    // The outcome must arrive before tracker.start returns, since it is written to a local
    // variable; an outcome still missing by then fails the test and counts as not running.
    bool start(const QString& locale = QStringLiteral("en-US")) {
        std::optional<bool> running;
        tracker.start(
            locale, segmentsOf({QStringLiteral("Hello there world.")}), [this](QString t) { results << t; },
            [this] { ++stopCalls; }, [&](bool r) { running = r; });
        EXPECT_TRUE(running.has_value());
        return running.value_or(false);
    }

    test::ScriptedLiveSpeech live;
    bool microphoneGranted = true;
    TeleprompterSpeechTracker tracker{
        live.factory(), {[this](std::function<void(bool)> done) { done(microphoneGranted); }, {}}};
    QStringList results;
    int stopCalls = 0;
};

// Each refusal has a different cause: no microphone permission, no recogniser for the locale, then
// an input that fails to start. The last start shows that earlier refusals do not block a later
// one.
TEST_F(SpeechTracker, StartsOnlyWithPermissionARecognizerAndAUsableInput) {
    microphoneGranted = false;
    EXPECT_FALSE(start());
    microphoneGranted = true;
    EXPECT_FALSE(start(QStringLiteral("de-DE")));
    live.startFails = true;
    EXPECT_FALSE(start());
    EXPECT_FALSE(tracker.isRunning());
    live.startFails = false;
    EXPECT_TRUE(start());
    EXPECT_TRUE(tracker.isRunning());
    // Single words come first, then each pair of neighbours: three words give three plus two
    // strings.
    EXPECT_EQ(live.lastContextualStrings,
              (QStringList{"hello", "there", "world", "hello there", "there world"}));
}

TEST_F(SpeechTracker, HandsOnTheRecentWordsOfEachResult) {
    ASSERT_TRUE(start());
    // The text is blank although a word is listed, so it is the formatted text that decides
    // whether a result is empty.
    LiveResult whitespace{QStringLiteral("  \n "), {{QStringLiteral("x"), 1}}};
    tracker.handleRecognitionResult(whitespace, QStringLiteral("error"));
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(stopCalls, 0); // the error with an empty result is not looked at

    LiveResult twenty;
    QStringList all;
    for (int i = 0; i < 20; ++i) {
        // Two words inside the recent window get low confidence: 0.5 is still kept, 0.05 is
        // dropped.
        const QString w = i == 10   ? QStringLiteral("a")
                          : i == 12 ? QStringLiteral("b")
                                    : QStringLiteral("w%1").arg(i);
        twenty.words.push_back({w, i == 10 ? 0.5f : i == 12 ? 0.05f : 1.0f});
        all << w;
    }
    twenty.formattedText = all.join(' ');
    tracker.handleRecognitionResult(twenty, std::nullopt);
    ASSERT_EQ(results.size(), 1);
    // The window is the last 12 words, w8 to w19, and is cut before doubtful words go. Dropping
    // "b" leaves 11; filtering first would have let w7 in.
    EXPECT_EQ(results[0], QStringLiteral("w8 w9 a w11 w13 w14 w15 w16 w17 w18 w19"));

    // Only "I" survives the confidence filter. That is too little to match on, so the trimmed full
    // text is handed on, including the doubtful word.
    tracker.handleRecognitionResult(
        LiveResult{QStringLiteral(" I a "), {{QStringLiteral("I"), 0.5f}, {QStringLiteral("a"), 0.01f}}},
        std::nullopt);
    EXPECT_EQ(results.back(), QStringLiteral("I a")); // the kept words are too short
}

TEST_F(SpeechTracker, ErrorsReportAStopOnlyWhileRunning) {
    ASSERT_TRUE(start());
    live.fail();
    EXPECT_EQ(stopCalls, 1);
    // The handler is copied before stopping so that a late error can still be delivered, whatever
    // stop does to the original.
    auto handler = live.handler;
    tracker.stop();
    EXPECT_FALSE(tracker.isRunning());
    handler(std::nullopt, QStringLiteral("late"));
    // Neither stop itself nor the error after it is reported, so the count stays at the one from
    // the failure while running.
    EXPECT_EQ(stopCalls, 1);
}

TEST(ContextualStrings, AreCappedPerSegmentAndInAll) {
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << QStringLiteral("word%1").arg(QChar('a' + i));
    auto strings = TeleprompterSpeechTracker::makeContextualStrings(segmentsOf({twenty.join(' ')}),
                                                                    QStringLiteral("en-US"));
    // Single words are capped at 12, but pairs are built from all 20 words, which gives 19. Pairs
    // of only the capped words would number 11.
    EXPECT_EQ(strings.size(), 12 + 19);

    QStringList many;
    for (int i = 0; i < 300; ++i)
        many << QStringLiteral("term%1").arg(i);
    // A hundred segments of three different words offer 3 + 2 strings each, 500 in all, so it is
    // the overall cap that gives 180.
    std::vector<ScriptSegment> segments;
    for (int i = 0; i < 300; i += 3)
        segments.push_back({QUuid::createUuid(), many.mid(i, 3).join(' ')});
    EXPECT_EQ(TeleprompterSpeechTracker::makeContextualStrings(segments, QStringLiteral("en-US")).size(),
              180);

    strings = TeleprompterSpeechTracker::makeContextualStrings(
        segmentsOf({QStringLiteral("Go to the Café, ok")}), QStringLiteral("en-US"));
    // Words of two letters are left out before pairing, so neither "to the" nor "cafe ok" appears.
    EXPECT_EQ(strings, (QStringList{"the", "cafe", "the cafe"}));
}

} // namespace
} // namespace zavoro::speech
