/*
 * Hides and restores the dock and desktop icons through SystemElementsService, then reads the
 * desktop's setting keys and the marker file to see what it did. The marker exists from a hide
 * that changed something until its restore, and it is the link between two service instances given
 * the same path. Hiding and restoring report through a callback, so the tests wait for it before
 * reading a key; restoreNow is the exception and takes none.
 */
#include "DesktopSchemas.h"

#include "recording/SystemElementsService.h"

#include "core/UserDefaults.h"
#include "platform/desktop/DesktopSettings.h"
#include "services/AppSettingsStore.h"
#include "support/TempDir.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zavoro;
using test::DesktopSchemas;

namespace {

// Member order matters here: home comes first because defaults and marker take their paths from
// it, and settings is built on defaults. Destruction runs the other way, so home goes last.
struct DesktopFixture : ::testing::Test {
    test::ScopedXdgHome home;
    zavoro::core::UserDefaults defaults{home.configHome() + QStringLiteral("/Zavoro/preferences.json")};
    zavoro::services::AppSettingsStore settings{defaults};
    platform::desktop::GSettingsDesktopSettings desktop;
    QString marker = home.path() + QStringLiteral("/desktop-restore.json");

    // Waits up to 20 s for the callback. On a timeout ASSERT_TRUE fails the test but leaves only
    // this helper, so the checks after it in the test body still run.
    void run(const std::function<void(std::function<void()>)>& call) {
        bool done = false;
        call([&] { done = true; });
        ASSERT_TRUE(test::waitUntil([&] { return done; }, 20000));
    }
};

} // namespace

TEST_F(DesktopFixture, HideRecordsTheValuesFoundAndRestorePutsExactlyThoseBack) {
    DesktopSchemas schemas(home.path());
    DesktopSchemas::set(DesktopSchemas::dock(), QStringLiteral("autohide"),
                        QStringLiteral("true")); // the user's own
    // The trash icon starts out hidden, so a restore that simply turned every icon on would fail
    // the last show-trash check.
    DesktopSchemas::set(DesktopSchemas::icons(), QStringLiteral("show-trash"), QStringLiteral("false"));
    settings.setHideDock(true);
    settings.setHideDesktopIcons(true);
    zavoro::recording::SystemElementsService service(settings, desktop, marker);

    run([&](auto done) { service.hideElements(done); });
    EXPECT_TRUE(service.isHidingElements());
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_EQ(DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("dock-fixed")), "false");
    EXPECT_EQ(DesktopSchemas::get(DesktopSchemas::icons(), QStringLiteral("show-home")), "false");

    // A second hide changes nothing; a preference turned off meanwhile still gets its value back.
    run([&](auto done) { service.hideElements(done); });
    settings.setHideDock(false);
    run([&](auto done) { service.restoreElements(done); });
    EXPECT_FALSE(service.isHidingElements());
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_EQ(DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("dock-fixed")), "true");
    EXPECT_EQ(DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("autohide")), "true");
    EXPECT_EQ(DesktopSchemas::get(DesktopSchemas::icons(), QStringLiteral("show-home")), "true");
    EXPECT_EQ(DesktopSchemas::get(DesktopSchemas::icons(), QStringLiteral("show-trash")), "false");

    // A restore without a hide runs nothing.
    DesktopSchemas::set(DesktopSchemas::dock(), QStringLiteral("dock-fixed"), QStringLiteral("false"));
    // The recorded value of dock-fixed was true. Had the finished restore kept it for replay, the
    // false set by hand just above would be overwritten.
    run([&](auto done) { service.restoreElements(done); });
    EXPECT_EQ(DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("dock-fixed")), "false");
}

TEST_F(DesktopFixture, AServiceThatDiedWhileHidingIsUndoneByTheNextOne) {
    DesktopSchemas schemas(home.path());
    settings.setHideDock(true);
    {
        zavoro::recording::SystemElementsService crashed(settings, desktop, marker);
        run([&](auto done) { crashed.hideElements(done); });
    } // gone without a restore, as after a kill
    ASSERT_EQ(DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("dock-fixed")), "false");

    zavoro::recording::SystemElementsService next(settings, desktop, marker);
    run([&](auto done) { next.restoreLeftovers(done); });
    EXPECT_EQ(DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("dock-fixed")), "true");
    // This test never set autohide, so false is the value from before the hide.
    EXPECT_EQ(DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("autohide")), "false");
    EXPECT_FALSE(QFileInfo::exists(marker));

    // At quit the same happens without waiting for the event loop.
    run([&](auto done) { next.hideElements(done); });
    // The key is read straight after this call, so the restore must be complete when it returns.
    next.restoreNow();
    EXPECT_EQ(DesktopSchemas::get(DesktopSchemas::dock(), QStringLiteral("dock-fixed")), "true");
}

TEST_F(DesktopFixture, ADesktopWithoutTheSwitchesIsLeftAlone) {
    DesktopSchemas schemas(home.path(), /*installed=*/false); // no dock extension here
    settings.setHideDock(true);
    zavoro::recording::SystemElementsService service(settings, desktop, marker);
    run([&](auto done) { service.hideElements(done); });
    // The hiding state follows the call, not its effect: with no switch to change it still becomes
    // true, no marker is written, and a restore is needed to clear it.
    EXPECT_TRUE(service.isHidingElements());
    EXPECT_FALSE(QFileInfo::exists(marker));
    run([&](auto done) { service.restoreElements(done); });
    EXPECT_FALSE(service.isHidingElements());
}
