/*
 * Sends usage events through AnalyticsService and an HTTP sink to a collector owned by the test,
 * then checks what arrived. An event first passes the service's permission gate, then waits in the
 * sink's queue until a delayed flush posts it together with its neighbours. Delivery is
 * asynchronous, so the tests wait for a number of accepted events before comparing contents. The
 * last two tests need no sink: they check how error text is cleaned and how durations become whole
 * seconds.
 */
#include "services/AnalyticsService.h"

#include "LocalCollector.h"
#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "services/LoginItem.h"
#include "services/PreferenceEffects.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace zavoro;

namespace {

// Short delays keep flushes and retries well inside the waits. The request counts checked below
// rely on events logged in a row still sharing one flush.
zavoro::services::HttpAnalyticsSink::Options quickOptions() {
    zavoro::services::HttpAnalyticsSink::Options o;
    o.flushDelayMs = 20;
    o.firstRetryDelayMs = 20;
    return o;
}

// Keeps arrival order, so comparing the result checks the sequence too. An event without a name
// makes at() throw, which fails the test.
std::vector<std::string> names(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events)
        out.push_back(e.at("name"));
    return out;
}

class Analytics : public ::testing::Test {
protected:
    // The standard defaults are shared by the whole process, so they are pointed at a file anew
    // before each test. The home member already exists when SetUp runs, so the path is worked out
    // with the temporary home in place.
    void SetUp() override {
        zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath());
    }
    test::ScopedXdgHome home;
    test::LocalCollector collector;
};

} // namespace

TEST_F(Analytics, EventsReachTheCollectorOnlyWhileTheUserAllowsIt) {
    zavoro::core::UserDefaults::standard().setBool("collectUsageData", false);
    zavoro::services::AppSettingsStore store(zavoro::core::UserDefaults::standard());
    zavoro::services::HttpAnalyticsSink sink(collector.url(), quickOptions());
    zavoro::services::AnalyticsService analytics(sink, [&store] { return store.isAnalyticsEnabled(); });
    zavoro::services::LaunchAtLoginService login;
    zavoro::services::PreferenceEffects effects(login, analytics);
    // This link carries a changed preference on to the sink; setCollectUsageData below relies on
    // it to switch collecting on and off.
    store.setSideEffects(&effects);

    analytics.startUp(); // off at launch: not even "app_launched" goes out
    analytics.projectOpened();
    EXPECT_FALSE(sink.isCollecting());
    EXPECT_EQ(sink.queuedCount(), 0);

    store.setCollectUsageData(true);
    EXPECT_TRUE(sink.isCollecting());
    analytics.recordingStarted(zavoro::services::AnalyticsService::RecordingKind::area);
    // Durations are cut, not rounded: 12.9 arrives as 12, and 3.7 further down as 3.
    analytics.recordingStopped(12.9);
    analytics.enhancementToggled(zavoro::services::AnalyticsService::Enhancement::lensCorrection, true);
    analytics.exportStarted(zavoro::core::VideoFormat::mp4,
                            zavoro::services::AnalyticsService::ExportQuality::k4);
    // The size is far above what 32 bits hold (about 4.29 billion), so narrowing it anywhere on
    // the way would show in the received number.
    analytics.exportCompleted(3.7, 1'234'567'890'123);
    analytics.clipSplit();
    ASSERT_TRUE(test::waitUntil([&] { return collector.accepted.size() == 6; }));
    const auto& got = collector.accepted;
    EXPECT_EQ(names(got),
              (std::vector<std::string>{"recording_started", "recording_stopped", "enhancement_toggled",
                                        "export_started", "export_completed", "clip_split"}));
    EXPECT_EQ(got[0]["params"], (nlohmann::json{{"type", "area"}}));
    EXPECT_EQ(got[1]["params"], (nlohmann::json{{"duration_seconds", 12}}));
    EXPECT_EQ(got[2]["params"], (nlohmann::json{{"type", "lens_correction"}, {"enabled", true}}));
    EXPECT_EQ(got[3]["params"], (nlohmann::json{{"format", "mp4"}, {"quality", "4K"}}));
    EXPECT_EQ(got[4]["params"],
              (nlohmann::json{{"duration_seconds", 3}, {"file_size_bytes", 1'234'567'890'123}}));
    EXPECT_FALSE(got[5].contains("params")) << "an event without parameters carries none";

    // Off again: later events are dropped, and so is anything still queued.
    analytics.clipDeleted();
    // The event loop does not run between clipDeleted and this call, so the 20 ms flush cannot
    // have fired and the event is still queued when collection goes off.
    store.setCollectUsageData(false);
    analytics.transcriptionStarted();
    EXPECT_EQ(sink.queuedCount(), 0);
    store.setCollectUsageData(true);
    analytics.projectCreated();
    ASSERT_TRUE(test::waitUntil([&] { return collector.accepted.size() == 7; }));
    EXPECT_EQ(collector.accepted.back()["name"], "project_created");
    // One request carried the first six events and one carried project_created.
    EXPECT_EQ(collector.requests, 2) << "no event may arrive from the time collection was off";
}

TEST_F(Analytics, GateIsReadAnewForEveryEvent) {
    zavoro::services::HttpAnalyticsSink sink(collector.url(), quickOptions());
    bool allowed = true;
    zavoro::services::AnalyticsService analytics(sink, [&] { return allowed; });
    // Nothing else in this test switches the sink on, so startUp has to do it from the gate's
    // answer, besides logging app_launched.
    analytics.startUp();
    analytics.transcriptionCompleted(4);
    // Only the gate closes; the sink goes on collecting. The next two events must therefore be
    // stopped by the service itself, and a gate answer remembered from startUp would let them
    // through.
    allowed = false; // the switch changed behind the sink's back
    analytics.transcriptionCompleted(5);
    analytics.logEvent(QStringLiteral("clip_added"),
                       services::AnalyticsParameters{{QStringLiteral("type"), QString("text")}});
    allowed = true;
    analytics.transitionApplied(QStringLiteral("crossfade"));
    // An error handed straight to logEvent is cleaned too.
    analytics.logEvent(
        QStringLiteral("export_failed"),
        services::AnalyticsParameters{{QStringLiteral("error"), QString("/home/ann/cut.mov is gone")}});
    ASSERT_TRUE(test::waitUntil([&] { return collector.accepted.size() == 4; }));
    EXPECT_EQ(names(collector.accepted), (std::vector<std::string>{"app_launched", "transcription_completed",
                                                                   "transition_applied", "export_failed"}));
    // The value 4 shows that the event which arrived is the one logged while the gate was open,
    // not the later one with 5.
    EXPECT_EQ(collector.accepted[1]["params"]["segment_count"], 4);
    EXPECT_EQ(collector.accepted[3]["params"]["error"], "<path> is gone");
}

TEST_F(Analytics, FailedDeliveryIsRetriedAndDeliveredOnce) {
    // The two refusals are used up in order, one for each attempt, before the collector accepts
    // anything.
    collector.answerNext(503);
    collector.answerNext(500);
    zavoro::services::HttpAnalyticsSink sink(collector.url(), quickOptions());
    zavoro::services::AnalyticsService analytics(sink, [] { return true; });
    // Switches the sink on directly, because startUp would add an app_launched event to the two
    // expected here.
    sink.setCollectionEnabled(true);
    analytics.projectOpened();
    analytics.panelOpened(QStringLiteral("captions"));
    // The collector counts an event before the sink has handled the reply, so the wait also covers
    // isSending; only then is the queue count settled.
    ASSERT_TRUE(test::waitUntil([&] { return collector.accepted.size() == 2 && !sink.isSending(); }));
    // Two refused attempts and one accepted make three requests, with both events travelling
    // together in the last.
    EXPECT_EQ(collector.requests, 3);
    EXPECT_EQ(names(collector.accepted), (std::vector<std::string>{"project_opened", "panel_opened"}));
    EXPECT_EQ(sink.queuedCount(), 0);
}

TEST_F(Analytics, NothingIsSentWithoutAUsableAddress) {
    // A well-formed http address on another host counts as unusable too, not just text that is no
    // address at all. The gate and the sink are both open, so the address alone keeps events out
    // of the queue.
    for (const char* address : {"", "http://collector.example/events", "not a url"}) {
        SCOPED_TRACE(address);
        zavoro::services::HttpAnalyticsSink sink(QString::fromUtf8(address), quickOptions());
        sink.setCollectionEnabled(true);
        zavoro::services::AnalyticsService analytics(sink, [] { return true; });
        analytics.startUp();
        analytics.exportFailed(QStringLiteral("disk full"));
        EXPECT_FALSE(sink.isConfigured());
        EXPECT_EQ(sink.queuedCount(), 0);
        // Asks for delivery at once instead of waiting out the delay, so isSending would show an
        // attempt.
        sink.flush();
        EXPECT_FALSE(sink.isSending());
    }
}

TEST(AnalyticsErrorText, PathsUserTextAndSecretsNeverLeave) {
    struct Case {
        QString description, sent;
    };
    // A path is replaced as a whole even with spaces in its folder names, while the colon after it
    // stays. An apostrophe inside a word such as "couldn't" does not open a quotation, and a plain
    // error code is kept. For token= the key stays and only its value is replaced.
    const Case cases[] = {
        {"The file /home/ann/My Videos/Launch plan/cut.mov could not be opened.",
         "The file <path> could not be opened."},
        {"Cannot write ~/Movies/out.mp4: permission denied", "Cannot write <path>: permission denied"},
        {QString::fromUtf8("\u201CMy secret title\u201D couldn\u2019t be saved"),
         QString::fromUtf8("<text> couldn\u2019t be saved")},
        {"Export of 'Board meeting' failed", "Export of <text> failed"},
        {"Request to https://api.example/x?access_token=abc123 failed", "Request to <address> failed"},
        {"Upload refused: token=eyJhbGci", "Upload refused: token=<redacted>"},
        {"401 for Authorization: Bearer sb-abc.def", "401 for Authorization: <redacted>"},
        {"Invalid session eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln expired",
         "Invalid session <redacted> expired"},
        {"The operation couldn't be completed (error -11800)",
         "The operation couldn't be completed (error -11800)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zavoro::services::AnalyticsService::errorText(c.description), c.sent);

    // Text is cut at 100 characters: 150 become 100, and 40 stay as they are.
    EXPECT_EQ(zavoro::services::AnalyticsService::errorText(QString(150, u'e')), QString(100, u'e'));
    EXPECT_EQ(zavoro::services::AnalyticsService::errorText(QString(40, u'e')), QString(40, u'e'));
    QString accented; // 101 characters as the user sees them, each two code units
    for (int i = 0; i < 101; ++i)
        accented += QString::fromUtf8("\u00E9").normalized(QString::NormalizationForm_D);
    // The limit counts visible characters: 101 letters of two code units each make 202 units, and
    // the 100 kept make 200. Counting code units instead would leave only 50 letters.
    EXPECT_EQ(zavoro::services::AnalyticsService::errorText(accented), accented.left(200));
}

TEST(AnalyticsDurations, WholeSecondsTruncateAndStayInRange) {
    EXPECT_EQ(zavoro::services::AnalyticsService::wholeSeconds(12.9), 12);
    EXPECT_EQ(zavoro::services::AnalyticsService::wholeSeconds(-0.5), 0);
    // Converting NaN or a number beyond the integer's range is undefined in C++, so both must be
    // caught before the cast: NaN gives 0, and 1e300 gives the largest qint64.
    EXPECT_EQ(zavoro::services::AnalyticsService::wholeSeconds(std::nan("")), 0);
    EXPECT_EQ(zavoro::services::AnalyticsService::wholeSeconds(1e300), std::numeric_limits<qint64>::max());
}
