// Speech following is driven by a scripted live recogniser playing word streams (nobody
// speaks into a microphone here) and by a virtual clock for the restart delays.

#include "speech/TeleprompterService.h"

#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "speech/LiveFixtures.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zavoro::speech {
namespace {

// Holds one service with its preferences, scripted recogniser and virtual clock. The service is
// declared last because makeService uses the members above it, and so that it is destroyed before
// them.
class Teleprompter : public ::testing::Test {
protected:
    // Builds a new service over the same stored preferences, which lets a test imitate a restart
    // of the application. The permission callback answers at once and reads microphoneGranted at
    // the time of the request.
    std::unique_ptr<TeleprompterService> makeService() {
        auto tracker = std::make_unique<TeleprompterSpeechTracker>(
            live.factory(),
            SpeechPermissions{[this](std::function<void(bool)> done) { done(microphoneGranted); }, {}});
        return std::make_unique<TeleprompterService>(settings, defaults, std::move(tracker), clock);
    }

    // Imports the text as "Talk.txt", which is where the title "Talk" comes from. The optional
    // tells "no answer yet" from a failed import. A failed ASSERT leaves only this helper, not the
    // calling test.
    void load(const QString& text) {
        const QString file = home.path() + QStringLiteral("/Talk.txt");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        std::optional<core::Expected<TeleprompterScript, ScriptFailure>> result;
        service->importScript(
            file, [&](core::Expected<TeleprompterScript, ScriptFailure> r) { result = std::move(r); });
        ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
        ASSERT_TRUE(result->hasValue());
        settle();
    }

    // Lets the matcher's answers in flight arrive.
    void settle() {
        // Matches are answered later than the speech or segment move that asked for them, so
        // expectations about the position come after this wait.
        EXPECT_TRUE(test::waitUntil([this] { return service->pendingSpeechMatches() == 0; }));
    }

    test::ScopedXdgHome home;
    core::UserDefaults defaults{home.configHome() + QStringLiteral("/preferences.json")};
    services::AppSettingsStore settings{defaults};
    test::ScriptedLiveSpeech live;
    test::VirtualClock clock;
    bool microphoneGranted = true;
    std::unique_ptr<TeleprompterService> service = makeService();
};

TEST_F(Teleprompter, TheSpeechSwitchStartsOnAndIsStored) {
    EXPECT_TRUE(service->isSpeechRecognitionEnabled());
    EXPECT_EQ(defaults.boolValue(TeleprompterService::speechRecognitionEnabledKey), true);
    service->setSpeechRecognitionEnabled(false);
    EXPECT_EQ(defaults.boolValue(TeleprompterService::speechRecognitionEnabledKey), false);
    // The new service is built before the old one is destroyed, and it must read the switch from
    // the stored preferences.
    service = makeService();
    EXPECT_FALSE(service->isSpeechRecognitionEnabled());
}

// Indexes are clamped to the script: 99 becomes 2, the last of three segments, and -4 becomes 0.
// Offsets count each segment's characters plus one separator: 15+1 = 16, then 16+16+1 = 33.
TEST_F(Teleprompter, ImportingShowsTheScriptAndSegmentMovesAreClamped) {
    service->goToSegment(2, true); // no script: nothing happens
    EXPECT_EQ(service->currentSegmentIndex(), 0);
    load(QStringLiteral("First one here. Second one here. Third one here."));
    ASSERT_TRUE(service->currentScript());
    EXPECT_EQ(service->currentScript()->title, QStringLiteral("Talk"));
    EXPECT_EQ(service->currentScript()->segments.size(), 3u);
    EXPECT_EQ(service->segmentCharacterStartOffsets(), (std::vector<int>{0, 16, 33}));
    EXPECT_TRUE(service->isVisible());

    service->goToSegment(99, true);
    EXPECT_EQ(service->currentSegmentIndex(), 2);
    EXPECT_TRUE(service->isSegmentChangeAnimated());
    settle(); // a non-recognition result is applied though nothing matched
    // A jump also moves the matched count to the start of the chosen segment, 33 for the third.
    EXPECT_EQ(service->speechMatchedCharacterCount(), 33);
    service->goToSegment(-4, false);
    EXPECT_EQ(service->currentSegmentIndex(), 0);

    std::optional<core::Expected<TeleprompterScript, ScriptFailure>> failed;
    // A failed import reports its error and leaves the loaded script in place.
    service->importScript(home.path() + QStringLiteral("/slides.key"),
                          [&](auto r) { failed = std::move(r); });
    ASSERT_TRUE(test::waitUntil([&] { return failed.has_value(); }));
    EXPECT_TRUE(failed->error().is(TeleprompterError::unsupportedFormat));
    EXPECT_EQ(service->currentScript()->segments.size(), 3u); // untouched

    // Clearing removes the script and its offsets but does not hide the teleprompter.
    service->clearScript();
    EXPECT_FALSE(service->currentScript());
    EXPECT_TRUE(service->segmentCharacterStartOffsets().empty());
    EXPECT_TRUE(service->isVisible());
}

// Active means demo or recording, and not paused. The rows run on one service, so they also cover
// the changes between states, such as a pause that stops running recognition. The recogniser's
// handler is set exactly while following is active.
TEST_F(Teleprompter, FollowingIsRequestedByRecordingOrDemoAndNeverWhilePaused) {
    load(QStringLiteral("Hello world. Second one."));
    const struct {
        bool demo, recording, paused, active;
    } cases[] = {
        {false, false, false, false}, {true, false, false, true}, {false, true, false, true},
        {true, true, true, false},    {false, true, true, false},
    };
    for (const auto& c : cases) {
        service->setDemoModePlaying(c.demo);
        service->updateSpeechTracking(c.recording, c.paused);
        EXPECT_EQ(service->isSpeechTrackingActive(), c.active) << c.demo << c.recording << c.paused;
        EXPECT_EQ(bool(live.handler), c.active);
    }
}

TEST_F(Teleprompter, TheReaderIsFollowedThroughTheScript) {
    load(QStringLiteral("Hello world. Second one is here. Third part now. Fourth and last."));
    service->updateSpeechTracking(true, false);
    ASSERT_TRUE(service->isSpeechTrackingActive());

    // Matching ignores case and needs no full stop: the 11 characters of "hello world" are
    // counted, one short of the 12 in the segment.
    live.hear(QStringLiteral("hello world"));
    settle();
    EXPECT_EQ(service->lastRecognizedSpeech(), QStringLiteral("hello world"));
    EXPECT_EQ(service->speechMatchedCharacterCount(), 11);
    EXPECT_EQ(service->currentSegmentIndex(), 0);

    // Both results arrive before the wait. The text heard last is shown even though neither
    // matches the script.
    live.hear(QStringLiteral("banana"));
    live.hear(QStringLiteral("zebra giraffe"));
    settle();
    EXPECT_EQ(service->lastRecognizedSpeech(), QStringLiteral("zebra giraffe"));
    EXPECT_EQ(service->speechMatchedCharacterCount(), 11); // no match: nothing moves

    live.hear(QStringLiteral("x"));
    settle();
    EXPECT_EQ(service->lastRecognizedSpeech(), QStringLiteral("zebra giraffe")); // one character is ignored

    live.hear(QStringLiteral("fourth and last"));
    settle();
    EXPECT_EQ(service->currentSegmentIndex(), 1); // three segments ahead: one step per result
    live.hear(QStringLiteral("and last"));
    settle();
    EXPECT_EQ(service->currentSegmentIndex(), 2);

    // Nine words precede segment 3, and "Second" is the third word of the script, so the phrase
    // begins seven words back.
    service->goToSegment(3, false);
    settle();
    live.hear(QStringLiteral("second one is here"));
    settle();
    EXPECT_EQ(service->currentSegmentIndex(), 3); // more than 4 words back: not found
    // Six words precede segment 2, so "Second" now begins four words back and is within reach, yet
    // neither the segment nor the count may drop.
    service->goToSegment(2, false);
    settle();
    const int count = service->speechMatchedCharacterCount();
    live.hear(QStringLiteral("hello world second one is here"));
    settle();
    EXPECT_EQ(service->currentSegmentIndex(), 2); // re-reading never moves the position back
    EXPECT_EQ(service->speechMatchedCharacterCount(), count);

    // A reset returns to the start and also forgets the last heard text.
    service->resetPlayback();
    settle();
    EXPECT_EQ(service->currentSegmentIndex(), 0);
    EXPECT_EQ(service->speechMatchedCharacterCount(), 0);
    EXPECT_EQ(service->lastRecognizedSpeech(), QString());
}

// The delay is 0.35 times the attempt number and stops growing at the fifth, 5 x 0.35 = 1.75. Nine
// starts are the first one plus eight retries.
TEST_F(Teleprompter, FailedStartsAreRetriedEightTimesWithGrowingDelays) {
    load(QStringLiteral("Hello world."));
    live.startFails = true;
    service->updateSpeechTracking(true, false);
    // Each step of 2.0 is longer than the longest delay, so a waiting retry falls due in it.
    // Twelve steps are more than the eight retries need and would expose a ninth.
    for (int i = 0; i < 12; ++i)
        clock.advance(2.0);
    EXPECT_EQ(live.starts, 9);
    const std::vector<double> expected{0.35, 0.70, 1.05, 1.40, 1.75, 1.75, 1.75, 1.75};
    ASSERT_EQ(clock.delays.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(clock.delays[i], expected[i], 1e-9);
    EXPECT_EQ(clock.pending(), 0u);

    // A new request starts afresh; a success resets the count; a stop by error restarts.
    live.startFails = false;
    service->updateSpeechTracking(true, false);
    EXPECT_TRUE(service->isSpeechTrackingActive());
    EXPECT_EQ(service->speechRestartAttempts(), 0);
    // An error during running recognition also schedules a restart. As the success reset the
    // count, the first delay of 0.35 applies again.
    live.fail();
    EXPECT_FALSE(service->isSpeechTrackingActive());
    clock.advance(0.35);
    EXPECT_TRUE(service->isSpeechTrackingActive());

    // Stopping cancels a scheduled restart.
    live.fail();
    service->updateSpeechTracking(false, false);
    // The number is taken after the stop, and 5 exceeds every restart delay, so a restart left in
    // the clock would change it.
    const int starts = live.starts;
    clock.advance(5);
    EXPECT_EQ(live.starts, starts);
}

// A request made while the switch is off starts nothing but is remembered, so switching on resumes
// following without another call to updateSpeechTracking.
TEST_F(Teleprompter, SwitchingFollowingOffStopsItAndOnResumesTheLastContext) {
    load(QStringLiteral("Hello world."));
    service->updateSpeechTracking(true, false);
    ASSERT_TRUE(service->isSpeechTrackingActive());
    service->setSpeechRecognitionEnabled(false);
    EXPECT_FALSE(service->isSpeechTrackingActive());
    service->updateSpeechTracking(true, false);
    EXPECT_FALSE(service->isSpeechTrackingActive());
    service->setSpeechRecognitionEnabled(true);
    EXPECT_TRUE(service->isSpeechTrackingActive());

    // Nothing has been stored for the display here, so these are the values a new user gets.
    const auto display = readTeleprompterSettings(settings);
    EXPECT_DOUBLE_EQ(display.fontSize, 32);
    EXPECT_DOUBLE_EQ(display.backgroundOpacity, 0.85);
}

} // namespace
} // namespace zavoro::speech
