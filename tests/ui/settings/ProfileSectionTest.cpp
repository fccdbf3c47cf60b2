// The Profile page: the account card's values from the user record (only JSON strings count),
// and Sign Out moving the tab to General, over the real sign-in service with no session.

#include "ui/settings/ProfileSection.h"
#include "core/UserDefaults.h"
#include "services/AppConfig.h"
#include "services/AuthService.h"
#include "services/WorkspaceRouter.h"
#include "support/TempDir.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/ThemeManager.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::settings;

// Calls profileValues directly, with no page or service behind it. Locale and time zone are
// arguments, so the expected month name does not depend on the machine that runs the test.
TEST(ProfileRules, CardValuesFromTheUserRecord) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTimeZone utc = QTimeZone::utc();
    const ProfileValues nobody = profileValues(std::nullopt, english, utc);
    EXPECT_EQ(nobody.userName, "User");
    EXPECT_EQ(nobody.email, "");
    EXPECT_EQ(nobody.providerName, "Email");
    EXPECT_EQ(nobody.memberSince, "Unknown");
    EXPECT_FALSE(nobody.avatarURL);

    // `user` and `app` become the record's userMetadata and appMetadata; `what` is printed when a
    // row fails.
    struct Case {
        const char* what;
        nlohmann::json user, app;
        const char* email;
        const char* name;
        const char* provider;
        const char* avatar; // "" none
    };
    // The name falls from full_name to name, then to the part of the address before @, then to
    // "User". A string ends the search even when it is empty, so full_name "" gives "", while the
    // number 7 is passed over for "Ada". In the provider, a letter after a space is raised but one
    // after a hyphen is not: "single sign-on" gives "Single Sign-on".
    const Case cases[] = {
        {"full name",
         {{"full_name", "Ada Lovelace"}, {"name", "Ada"}},
         {{"provider", "google"}},
         "ada@x.org",
         "Ada Lovelace",
         "Google",
         ""},
        {"a number is no name",
         {{"full_name", 7}, {"name", "Ada"}},
         {{"provider", 3}},
         "ada@x.org",
         "Ada",
         "Email",
         ""},
        {"an empty name counts",
         {{"full_name", ""}},
         {{"provider", "github"}},
         "ada@x.org",
         "",
         "Github",
         ""},
        {"the address before @",
         nlohmann::json::object(),
         {{"provider", "single sign-on"}},
         "ada@x.org",
         "ada",
         "Single Sign-on",
         ""},
        {"an unparsable avatar_url hides picture",
         {{"avatar_url", "::not a url"}, {"picture", "https://p.example/a.png"}},
         nlohmann::json::object(),
         "",
         "User",
         "Email",
         ""},
        {"picture when avatar_url is not a string",
         {{"avatar_url", 1}, {"picture", "https://p.example/a.png"}},
         nlohmann::json::object(),
         "",
         "User",
         "Email",
         "https://p.example/a.png"},
    };
    for (const Case& c : cases) {
        zavoro::services::AuthUser u;
        u.email = QString::fromLatin1(c.email);
        u.userMetadata = c.user;
        u.appMetadata = c.app;
        u.createdAt = "2024-03-05T10:00:00.000000Z";
        const ProfileValues v = profileValues(u, english, utc);
        EXPECT_EQ(v.userName, QString::fromLatin1(c.name)) << c.what;
        EXPECT_EQ(v.providerName, QString::fromLatin1(c.provider)) << c.what;
        // An absent URL is turned into an empty string so that it compares equal to the "" of the
        // table.
        EXPECT_EQ(v.avatarURL ? v.avatarURL->toString() : QString(), QString::fromLatin1(c.avatar)) << c.what;
        EXPECT_EQ(v.memberSince, "Mar 2024") << c.what;
    }
    // The stored session keeps the new fields.
    zavoro::services::AuthUser u;
    u.id = "id";
    u.appMetadata = {{"provider", "email"}};
    u.createdAt = "2024-03-05T10:00:00Z";
    // Writes the record to JSON and reads it back; toJson is found through the namespace of its
    // argument.
    EXPECT_EQ(zavoro::services::userFromJson(toJson(u)), u);
}

TEST(ProfilePage, SignOutMovesTheTabToGeneral) {
    test::ScopedXdgHome home;
    // Has to come after the temporary home: the path is asked for here, and the objects below take
    // the standard store that this call sets up.
    zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath());
    zavoro::ui::kit::ThemeManager theme(zavoro::core::UserDefaults::standard(),
                                        QDBusConnection(QStringLiteral("none")));
    QTemporaryDir dir;
    zavoro::services::WorkspaceRouter router;
    zavoro::services::AuthService auth(zavoro::services::AppConfig(QStringList{dir.filePath("config.json")}),
                                       zavoro::core::UserDefaults::standard(), router);
    // Starts on the Profile tab, so that General at the end can come from signing out and not from
    // the router's first state.
    router.setSelectedSettingsSection(zavoro::services::SettingsSection::profile);
    ProfileSection page(theme, auth, router, nullptr, {});
    EXPECT_EQ(page.shown().userName, "User");
    // Pictures are written just when the variable names a folder; no expectation depends on them.
    if (const QString out = qEnvironmentVariable("ZAVORO_VIEW_SHOTS"); !out.isEmpty()) {
        page.resize(900, 420);
        for (const bool dark : {false, true}) {
            theme.setThemeMode(dark ? zavoro::ui::kit::ThemeMode::dark : zavoro::ui::kit::ThemeMode::light);
            // Twice the pixels with a pixel ratio of 2: the 900 by 420 page is drawn in its own
            // coordinates into 1800 by 840 pixels.
            QImage image(page.size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(theme.colors().backgroundPrimary);
            // Without DrawWindowBackground the page's window background is left out, so the colour
            // filled in above serves as the backdrop.
            page.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            image.save(QStringLiteral("%1/profile-%2.png").arg(out, dark ? "dark" : "light"));
        }
    }
    ui::kit::AppButton* signOut = nullptr;
    for (auto* b : page.findChildren<ui::kit::AppButton*>())
        if (b->accessibleName() == "Sign Out") signOut = b;
    ASSERT_TRUE(signOut);
    QTest::mouseClick(signOut, Qt::LeftButton);
    // The tab may change after the click has returned, hence the wait. Its result is dropped
    // because the expectation below reports a tab that did not move.
    test::waitUntil(
        [&] { return router.selectedSettingsSection() == zavoro::services::SettingsSection::general; });
    EXPECT_EQ(router.selectedSettingsSection(), zavoro::services::SettingsSection::general);
}
