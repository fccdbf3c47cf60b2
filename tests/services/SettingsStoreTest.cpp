/*
 * Checks how the settings store reads, writes and migrates persisted preferences and when it
 * signals a change. A table of settings drives the broad test through Qt property names, while the
 * other tests cover reading rules, the camera bitrate, signals, the analytics gate and encoder
 * figures. The fixture gives each test its own home and resets the process-wide defaults before
 * the body runs. Tests often put raw JSON into the defaults, behind the store, and then call
 * reopen() so that a new store has to read it. The order matters: what is set up for reading at
 * creation must be stored before reopen().
 */
#include "services/AppSettingsStore.h"

#include "core/UserDefaults.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QFileInfo>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

using namespace zavoro;

namespace {

// The kind selects the changed value, the wrongly typed value and the stored type check in the
// three helpers below. A new kind needs a case in each of them, or they fall through to their
// final return.
enum class Kind { boolean, integer, real, text };

struct Setting {
    // The Qt property name, which can differ from the stored key: cameraShape is kept under
    // cameraAspectRatio.
    const char* property;
    const char* key;
    Kind kind;
    // What the property must give when the key is absent or holds a value of the wrong type.
    QVariant fallback;
};

QVariant b(bool v) {
    return QVariant(v);
}
// Keeps the number as a qint64, the type otherValue() takes it back out as.
QVariant i(qint64 v) {
    return QVariant::fromValue(v);
}
QVariant r(double v) {
    return QVariant(v);
}
QVariant t(const char* v) {
    return QVariant(QString::fromUtf8(v));
}

// Every setting with a property: its key, the JSON type it is stored as, and its default.
// (zoomMode and whisperModelPath have no plain property and are checked on their own.)
const Setting settings[] = {
    {"launchAtLogin", "launchAtLogin", Kind::boolean, b(false)},
    {"showInMenuBar", "showInMenuBar", Kind::boolean, b(true)},
    {"autoUpdate", "autoUpdate", Kind::boolean, b(true)},
    {"recordingCountdown", "recordingCountdown", Kind::integer, i(3)},
    {"useGraphicsAcceleration", "useGraphicsAcceleration", Kind::boolean, b(true)},
    {"showTimelineThumbnails", "showTimelineThumbnails", Kind::boolean, b(true)},
    {"recordingFormat", "recordingFormat", Kind::text, t("mov")},
    {"recordingCodec", "recordingCodec", Kind::text, t("h265")},
    {"recordingBitrate", "recordingBitrate", Kind::text, t("ultra")},
    {"frameRate", "frameRate", Kind::integer, i(60)},
    {"showCursor", "showCursor", Kind::boolean, b(true)},
    {"magicZoomEnabled", "magicZoomEnabled", Kind::boolean, b(false)},
    {"isCameraDisabled", "isCameraDisabled", Kind::boolean, b(true)},
    {"isCameraPreviewHidden", "isCameraPreviewHidden", Kind::boolean, b(true)},
    {"cameraPosition", "cameraPosition", Kind::integer, i(3)},
    {"cameraShape", "cameraAspectRatio", Kind::text, t("square")},
    {"cameraScale", "cameraScale", Kind::real, r(1.0)},
    {"cameraRadius", "cameraRadius", Kind::real, r(30.0)},
    {"cameraBitrate", "cameraBitrate", Kind::integer, i(12'000'000)},
    {"cameraResolution", "cameraResolution", Kind::text, t("1080p")},
    {"cameraMirror", "cameraMirror", Kind::boolean, b(true)},
    {"recordSystemAudio", "recordSystemAudio", Kind::boolean, b(false)},
    {"micEnabled", "micEnabled", Kind::boolean, b(false)},
    {"micAnimationEnabled", "micAnimationEnabled", Kind::boolean, b(true)},
    {"micBoost", "micBoost", Kind::real, r(0.0)},
    {"audioBitrate", "audioBitrate", Kind::integer, i(256'000)},
    {"audioCodec", "audioCodec", Kind::text, t("aac")},
    {"speechRecognitionLanguage", "speechRecognitionLanguage", Kind::text, t("en-US")},
    {"whisperModel", "whisperModel", Kind::text, t("base")},
    {"collectUsageData", "collectUsageData", Kind::boolean, b(true)},
    {"crashReports", "crashReports", Kind::boolean, b(true)},
    {"hideDock", "hideDock", Kind::boolean, b(false)},
    {"hideDesktopIcons", "hideDesktopIcons", Kind::boolean, b(false)},
    {"recordingColorMode", "recordingColorMode", Kind::text, t("sdr")},
    {"previewFPS", "previewFPS", Kind::integer, i(30)},
    {"previewResolution", "previewResolution", Kind::text, t("480p")},
    {"teleprompterFontSize", "teleprompterFontSize", Kind::real, r(32.0)},
    {"teleprompterBackgroundOpacity", "teleprompterBackgroundOpacity", Kind::real, r(0.85)},
    {"teleprompterScrollSpeed", "teleprompterScrollSpeed", Kind::real, r(1.0)},
    {"teleprompterAutoScrollEnabled", "teleprompterAutoScrollEnabled", Kind::boolean, b(true)},
};

// A value of the setting's kind that differs from its default.
QVariant otherValue(const Setting& s) {
    switch (s.kind) {
    case Kind::boolean:
        return b(!s.fallback.toBool());
    case Kind::integer:
        // The camera bitrate becomes 12,000,007 this way, which is not one of the values that
        // migration rewrites, so it survives the reopening unchanged.
        return i(s.fallback.value<qint64>() + 7);
    case Kind::real:
        return r(s.fallback.toDouble() + 0.25);
    case Kind::text:
        // No default in the table equals this text. It also shows that texts such as the codec or
        // the format are stored without checking them against known names.
        return t("no such case");
    }
    return {};
}

// A stored value of the wrong JSON type for the setting.
nlohmann::json wrongType(Kind kind) {
    switch (kind) {
    case Kind::boolean:
        return "maybe"; // neither a Boolean nor a text the platform's reading takes as true
    case Kind::integer:
        // Digits in a text must not be parsed: recordingCountdown has to give its default 3, not
        // 60.
        return "60";
    case Kind::real:
        // A Boolean must not count as 1.0: cameraRadius has to stay at 30.0.
        return true;
    case Kind::text:
        return 42;
    }
    return nullptr;
}

bool storedAs(const nlohmann::json& v, Kind kind) {
    switch (kind) {
    case Kind::boolean:
        return v.is_boolean();
    case Kind::integer:
        // True for signed and unsigned JSON integers alike, but not for a real such as 3.0, so
        // integers and reals are told apart even when the numbers are equal.
        return v.is_number_integer();
    case Kind::real:
        return v.is_number_float();
    case Kind::text:
        return v.is_string();
    }
    return false;
}

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's home member is constructed before SetUp runs, so the default path is asked
        // for with that home in place.
        zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath());
    }
    zavoro::core::UserDefaults& defaults() { return zavoro::core::UserDefaults::standard(); }
    // Acts like a new start of the application: the standard defaults are set up again from the
    // same path before a new store is built on them. A value seen afterwards does not come from
    // the previous store's memory.
    std::unique_ptr<zavoro::services::AppSettingsStore> reopen() {
        zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath());
        return std::make_unique<zavoro::services::AppSettingsStore>(defaults());
    }
    test::ScopedXdgHome home;
};

} // namespace

TEST_F(SettingsStore, KeysStoredTypesAndDefaults) {
    // Ties the table to a fixed count, so a row that is added or dropped has to be acknowledged
    // here.
    ASSERT_EQ(std::size(settings), 40u);
    auto store = std::make_unique<zavoro::services::AppSettingsStore>(defaults());
    EXPECT_FALSE(QFileInfo::exists(zavoro::core::UserDefaults::defaultFilePath()))
        << "creating the store must write nothing";
    EXPECT_FALSE(store->whisperModelPath());
    EXPECT_EQ(store->zoomMode(), zavoro::core::ZoomMode::magic);
    for (const auto& s : settings) {
        SCOPED_TRACE(s.property);
        // An undeclared property name gives an invalid QVariant, which does not equal the
        // fallback, so a misspelt row fails here as well.
        EXPECT_EQ(store->property(s.property), s.fallback);
    }

    // Each setting is written under its key, with its own JSON type, and read back.
    for (const auto& s : settings)
        ASSERT_TRUE(store->setProperty(s.property, otherValue(s))) << s.property;
    // This setting is not in the table, so it is written through its own setter and checked
    // separately after the reopening.
    store->setWhisperModelPath(QStringLiteral("/models/custom.bin"));
    store = reopen();
    for (const auto& s : settings) {
        SCOPED_TRACE(s.property);
        auto stored = defaults().value(s.key);
        // Stops the test before the optional is dereferenced below.
        ASSERT_TRUE(stored);
        EXPECT_TRUE(storedAs(*stored, s.kind)) << stored->dump();
        EXPECT_EQ(store->property(s.property), otherValue(s));
    }
    EXPECT_EQ(store->whisperModelPath(), QStringLiteral("/models/custom.bin"));

    // A stored value of another type gives the default; the stored value is left alone.
    for (const auto& s : settings)
        defaults().set(s.key, wrongType(s.kind));
    store = reopen();
    for (const auto& s : settings) {
        SCOPED_TRACE(s.property);
        EXPECT_EQ(store->property(s.property), s.fallback);
        // Neither creating the store nor reading a property may repair the stored value; the
        // default is only what the reader is given.
        EXPECT_EQ(defaults().value(s.key), wrongType(s.kind));
    }
}

TEST_F(SettingsStore, ReadingRulesForNumbersTextsAndZoomMode) {
    defaults().set("frameRate", 30.0);         // a whole real counts as an integer
    defaults().set("recordingCountdown", 2.5); // a fraction does not
    defaults().set("cameraScale", 2);          // an integer counts as a real
    defaults().set("recordingFormat", "MOV "); // texts are kept unchecked
    defaults().set("zoomMode", "anything");
    auto store = reopen();
    EXPECT_EQ(store->frameRate(), 30);
    // The stored 2.5 is not cut down to 2; the default 3 is used.
    EXPECT_EQ(store->recordingCountdown(), 3);
    EXPECT_EQ(store->cameraScale(), 2.0);
    EXPECT_EQ(store->recordingFormat(), QStringLiteral("MOV "));
    // An unknown text reads as magic, and the next line shows that the reading did not replace it.
    EXPECT_EQ(store->zoomMode(), zavoro::core::ZoomMode::magic);
    EXPECT_EQ(defaults().stringValue("zoomMode"), "anything");
    // The mode already reads as magic, yet setting it still writes, so the unknown text gives way
    // to the one kept for this mode.
    store->setZoomMode(zavoro::core::ZoomMode::magic);
    EXPECT_EQ(defaults().stringValue("zoomMode"), "Vuzev Adaz");
}

TEST_F(SettingsStore, FourBooleansTakeThePlatformsBooleanReading) {
    // launchAtLogin, magicZoomEnabled, hideDock and hideDesktopIcons read numbers and the texts
    // "YES" and "true"; every other Boolean takes only a stored Boolean.
    const struct {
        // Serves as the stored key and, further down, as the property name, so only settings whose
        // two names are equal can be listed.
        const char* key;
        nlohmann::json stored;
        bool expected;
    } cases[] = {
        {"hideDock", 1, true},
        {"magicZoomEnabled", "YES", true},
        {"launchAtLogin", "tRuE", true},
        {"hideDesktopIcons", 0.25, true},
        {"hideDock", 0, false},
        {"magicZoomEnabled", "no", false},
        {"launchAtLogin", nlohmann::json::array({true}), false},
        {"showInMenuBar", 0, true},
        {"showCursor", "NO", true},
        {"micEnabled", 1, false},
        {"recordSystemAudio", "YES", false},
    };
    // In the rows for the strict Booleans the stored value suggests the opposite of the default,
    // so a lenient reading would show: showInMenuBar holds 0 but must give its default true. Among
    // the four lenient ones any number other than zero is true, 0.25 included, and an array is
    // false.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.dump());
        defaults().set(c.key, c.stored);
        auto store = reopen();
        EXPECT_EQ(store->property(c.key), QVariant(c.expected));
        // Removes the key so that the next row starts with only its own value stored.
        defaults().remove(c.key);
    }
}

TEST_F(SettingsStore, CameraBitrateMigration) {
    struct Case {
        nlohmann::json stored;
        qint64 expected;
        std::optional<nlohmann::json> storedAfter; // none: the key stays absent
    };
    // Four old bitrates are raised: 2 to 3, 4 to 6, 8 to 12 and 16 to 20 million. Other integers
    // stay as they are, even -5, so there is no range check. The text "8000000" is not migrated:
    // it reads as the default of 12 million and stays stored as a text.
    const Case cases[] = {
        {2'000'000, 3'000'000, 3'000'000},
        {4'000'000, 6'000'000, 6'000'000},
        {8'000'000, 12'000'000, 12'000'000},
        {16'000'000, 20'000'000, 20'000'000},
        {3'000'000, 3'000'000, 3'000'000},
        {24'000'000, 24'000'000, 24'000'000},
        {-5, -5, -5},
        {"8000000", 12'000'000, "8000000"},
        {nullptr, 12'000'000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        // A null row stands for an absent key, not for a stored JSON null.
        if (c.stored.is_null())
            defaults().remove("cameraBitrate");
        else
            defaults().set("cameraBitrate", c.stored);
        // None of the raised values (3, 6, 12 and 20 million) is itself an old one, so a second
        // pass finds nothing to raise. If one were, the bitrate would climb with each start.
        for (int run = 0; run < 2; ++run) { // a second creation changes nothing more
            auto store = reopen();
            EXPECT_EQ(store->cameraBitrate(), c.expected);
            // Compares optionals, so an absent key matches only a row whose storedAfter is empty.
            EXPECT_EQ(defaults().value("cameraBitrate"), c.storedAfter);
        }
    }
}

TEST_F(SettingsStore, NotifiesOnlyOnChangeButAlwaysWritesBack) {
    zavoro::services::AppSettingsStore store(defaults());
    int frameRateSignals = 0, pathSignals = 0;
    QObject::connect(&store, &zavoro::services::AppSettingsStore::frameRateChanged,
                     [&] { ++frameRateSignals; });
    QObject::connect(&store, &zavoro::services::AppSettingsStore::whisperModelPathChanged,
                     [&] { ++pathSignals; });

    // The default is 60, so this is a real change.
    store.setFrameRate(30);
    EXPECT_EQ(frameRateSignals, 1);
    // The store still holds 30 after the key is gone. Setting 30 again is therefore no change for
    // listeners, but the write must bring the key back.
    defaults().remove("frameRate"); // behind the store's back
    store.setFrameRate(30);
    EXPECT_EQ(frameRateSignals, 1) << "an equal value must not notify";
    EXPECT_EQ(defaults().integerValue("frameRate"), 30) << "an equal value is still written";

    store.setWhisperModelPath(QStringLiteral("/m.bin"));
    // Setting no path removes the key instead of storing a null. It counts as a change only the
    // first time, so the count stays at 2 when it is repeated below.
    store.setWhisperModelPath(std::nullopt);
    EXPECT_EQ(pathSignals, 2);
    EXPECT_FALSE(defaults().contains("whisperModelPath"));
    store.setWhisperModelPath(std::nullopt);
    EXPECT_EQ(pathSignals, 2);
    EXPECT_FALSE(reopen()->whisperModelPath());
}

TEST_F(SettingsStore, AnalyticsGateReadsThePreferenceDirectly) {
    zavoro::services::AppSettingsStore store(defaults());
    EXPECT_TRUE(store.isAnalyticsEnabled()) << "absent";
    // Only a stored Boolean can switch the gate off. The text "no" is ignored here and the gate
    // stays open, as it does for an absent key.
    defaults().set("collectUsageData", "no");
    EXPECT_TRUE(store.isAnalyticsEnabled()) << "not a Boolean";
    store.setCollectUsageData(false);
    EXPECT_FALSE(store.isAnalyticsEnabled());
    // Written past the store, whose setter last received false, so a gate that used the store's
    // own value would still be closed.
    defaults().setBool("collectUsageData", true); // the gate has no cached copy
    EXPECT_TRUE(store.isAnalyticsEnabled());
}

// What the recording's encoder makes here is kept with when it was measured, under each encoder's
// name for the CPUs it was measured on; a figure kept without its time has none.
TEST_F(SettingsStore, AnEncoderPaceIsKeptWithWhenItWasMeasured) {
    zavoro::services::AppSettingsStore store(defaults());
    // A fixed time in whole seconds and UTC, so the value read back can be compared for equality.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    store.setRecordingEncoderPace(QStringLiteral("hevc-10bit-ultrafast"), 4, 21.5, at);
    // The second encoder has its own time, 60 seconds later. Storing it must not disturb the
    // figure or the time of the first.
    store.setRecordingEncoderPace(QStringLiteral("h264-8bit-veryfast"), 4, 90.0, at.addSecs(60));
    auto again = reopen();
    EXPECT_EQ(again->recordingEncoderPace(QStringLiteral("hevc-10bit-ultrafast"), 4), 21.5);
    EXPECT_EQ(again->recordingEncoderPaceMeasuredAt(QStringLiteral("hevc-10bit-ultrafast"), 4), at);
    EXPECT_EQ(again->recordingEncoderPaceMeasuredAt(QStringLiteral("h264-8bit-veryfast"), 4), at.addSecs(60));
    // The CPU count is part of the lookup: a figure measured on 4 does not answer for 8.
    EXPECT_FALSE(again->recordingEncoderPaceMeasuredAt(QStringLiteral("hevc-10bit-ultrafast"), 8))
        << "measured on other CPUs";
    // As an older version kept it: the figures alone.
    defaults().set("recordingEncoderPace", nlohmann::json{{"cores", 4}, {"hevc-10bit-ultrafast", 21.5}});
    // The value just set replaces the whole stored object, including the times written earlier, so
    // the new store finds the pace alone.
    again = reopen();
    EXPECT_EQ(again->recordingEncoderPace(QStringLiteral("hevc-10bit-ultrafast"), 4), 21.5);
    // The pace is still returned while its time is empty, so a caller must not take the presence
    // of one as proof of the other.
    EXPECT_FALSE(again->recordingEncoderPaceMeasuredAt(QStringLiteral("hevc-10bit-ultrafast"), 4));
}
