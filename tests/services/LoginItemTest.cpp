/*
 * Follows preferences from a setter down to what they control. LaunchAtLoginService is first
 * tested alone against the autostart folder of a temporary XDG home; then a settings store,
 * PreferenceEffects and the analytics service are wired together, so one call can be traced to the
 * autostart file, the tray item or the sink. Refusals travel back up: the store returns the
 * preference to off and emits sideEffectFailed.
 */
#include "services/LoginItem.h"

#include "core/Files.h"
#include "core/UserDefaults.h"
#include "services/AnalyticsService.h"
#include "services/AppSettingsStore.h"
#include "services/PreferenceEffects.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {

// Makes the autostart folder impossible to create, also for root: a file takes its name.
void blockAutostartFolder(const test::ScopedXdgHome& home) {
    // Clears whatever folder is there first, since a file cannot take the place of a folder.
    QDir(home.configHome() + "/autostart").removeRecursively();
    ASSERT_TRUE(core::files::writeAtomically(home.configHome() + "/autostart", "not a folder"));
}

} // namespace

TEST(LaunchAtLogin, WritesAndRemovesTheAutostartEntry) {
    test::ScopedXdgHome home;
    const QString entryPath = home.configHome() + "/autostart/zavoro.desktop";
    ASSERT_EQ(zavoro::services::LaunchAtLoginService::autostartFilePath(), entryPath);

    // The path is chosen for its space, which calls for quotes in the Exec line, and its dollar
    // sign, which must be escaped there.
    zavoro::services::LaunchAtLoginService login(QStringLiteral("/opt/Zavoro 1.0/bin/zavoro$x"));
    EXPECT_FALSE(login.isEnabled());
    ASSERT_TRUE(login.setEnabled(true));
    EXPECT_TRUE(login.isEnabled());
    auto text = core::files::readAll(entryPath);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text->contains("\nType=Application\n"));
    // The C++ literal stands for two backslashes before the dollar sign: one escapes the dollar
    // inside the quoted argument, and the desktop file format needs that backslash doubled in a
    // string value.
    EXPECT_TRUE(text->contains("\nExec=\"/opt/Zavoro 1.0/bin/zavoro\\\\$x\"\n")) << text->toStdString();

    EXPECT_TRUE(login.setEnabled(true)); // already there: nothing to do
    ASSERT_TRUE(login.setEnabled(false));
    EXPECT_FALSE(QFileInfo::exists(entryPath));
    EXPECT_TRUE(login.setEnabled(false)) << "no entry to remove is no failure";

    // A line break in the path would end the Exec line and let the rest be read as a new group, so
    // enabling fails and no file is written.
    EXPECT_FALSE(
        zavoro::services::LaunchAtLoginService(QStringLiteral("/bin/zavoro\n[Other]")).setEnabled(true));
    EXPECT_FALSE(QFileInfo::exists(entryPath));
}

TEST(LaunchAtLogin, UnwritableFolderIsReportedAsFailure) {
    test::ScopedXdgHome home;
    blockAutostartFolder(home);
    zavoro::services::LaunchAtLoginService login(QStringLiteral("/usr/bin/zavoro"));
    auto result = login.setEnabled(true);
    // Stops the test here on success, because error() has a value to read only after a failure.
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_FALSE(login.isEnabled());
}

TEST(PreferenceEffects, SettingsActAtOnceAndFailuresShowWhatReallyHolds) {
    test::ScopedXdgHome home;
    // The standard defaults are shared by the whole process. Pointing them at this temporary home
    // has to come after home is set up and before the store takes them.
    zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath());
    zavoro::services::AppSettingsStore store(zavoro::core::UserDefaults::standard());
    zavoro::services::HttpAnalyticsSink sink(QString{});
    // The preference is read through the lambda when asked for, so the service sees the store's
    // current value, not the one at construction.
    zavoro::services::AnalyticsService analytics(sink, [&store] { return store.isAnalyticsEnabled(); });
    zavoro::services::LaunchAtLoginService login(QStringLiteral("/usr/bin/zavoro"));
    zavoro::services::PreferenceEffects effects(login, analytics);

    // Records every request and refuses only to show the item; hiding succeeds even when no tray
    // is available.
    struct TrayItem : zavoro::services::MenuBarItemControl { // no tray can exist on the offscreen platform
        bool available = true;
        std::vector<bool> calls;
        zavoro::core::Expected<void, QString> updateVisibility(bool visible) override {
            calls.push_back(visible);
            if (!available && visible)
                return zavoro::core::unexpected(QStringLiteral("This desktop shows no tray icons"));
            return {};
        }
    } tray;
    int made = 0;
    effects.setMenuBarItemProvider([&]() -> TrayItem::MenuBarItemControl& {
        ++made;
        return tray;
    });
    store.setSideEffects(&effects);

    int loginSignals = 0, menuSignals = 0;
    QStringList failures;
    QObject::connect(&store, &zavoro::services::AppSettingsStore::launchAtLoginChanged,
                     [&] { ++loginSignals; });
    QObject::connect(&store, &zavoro::services::AppSettingsStore::showInMenuBarChanged,
                     [&] { ++menuSignals; });
    QObject::connect(&store, &zavoro::services::AppSettingsStore::sideEffectFailed,
                     [&](const QString& preference, const QString&) { failures << preference; });

    // Launch at login acts on every assignment, an equal one too (without notifying).
    store.setLaunchAtLogin(true);
    EXPECT_TRUE(login.isEnabled());
    // Deletes the file behind the store's back, so only a repeated write can make isEnabled() true
    // again while the preference itself stays the same.
    QFile::remove(zavoro::services::LaunchAtLoginService::autostartFilePath());
    store.setLaunchAtLogin(true);
    EXPECT_TRUE(login.isEnabled());
    EXPECT_EQ(loginSignals, 1);
    store.setLaunchAtLogin(false);
    EXPECT_FALSE(login.isEnabled());

    // A refused entry leaves the preference off, in memory and on disk, and says so.
    blockAutostartFolder(home);
    store.setLaunchAtLogin(true);
    EXPECT_FALSE(store.launchAtLogin());
    EXPECT_EQ(zavoro::core::UserDefaults::standard().boolValue("launchAtLogin"), false);
    EXPECT_EQ(failures, QStringList{"launchAtLogin"});
    // One signal each for switching on, switching off and the refused attempt; the equal
    // assignment in between sent none.
    EXPECT_EQ(loginSignals, 3) << "views bound to the switch must learn it stayed off";

    // The menu-bar item follows; equal values still ask it; a refusal keeps it hidden.
    store.setShowInMenuBar(true);
    store.setShowInMenuBar(false);
    EXPECT_EQ(tray.calls, (std::vector<bool>{true, false}));
    // Two calls but one signal: the first true equals the value already held, so only the change
    // to false notifies.
    EXPECT_EQ(menuSignals, 1);
    tray.available = false;
    store.setShowInMenuBar(true);
    EXPECT_FALSE(store.showInMenuBar());
    EXPECT_EQ(zavoro::core::UserDefaults::standard().boolValue("showInMenuBar"), false);
    EXPECT_EQ(failures, (QStringList{"launchAtLogin", "showInMenuBar"}));
    // The provider is asked anew for each of the three assignments, the refused one included.
    EXPECT_EQ(made, 3);

    // Analytics collection follows the preference at once.
    store.setCollectUsageData(true);
    // Checked right after the setter, with no waiting in between, so the change has to reach the
    // sink within the call.
    EXPECT_TRUE(sink.isCollecting());
    store.setCollectUsageData(false);
    EXPECT_FALSE(sink.isCollecting());
}
