/*
 * Checks the state that decides which part of the workspace is shown: its starting values, the
 * signal sent on every write, and the parsing of tab and section names. The signal comes before
 * the new value is stored, so an observer that reads the router inside its handler gets the old
 * state. Names are matched exactly, and anything else gives no value.
 */
#include "services/WorkspaceRouter.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

TEST(WorkspaceRouterTest, StartsOnTheLibraryWithGeneralSettingsAndNoSignIn) {
    services::WorkspaceRouter router;
    EXPECT_EQ(router.selectedTab(), services::WorkspaceTab::library);
    EXPECT_EQ(router.selectedSettingsSection(), services::SettingsSection::general);
    EXPECT_FALSE(router.showLogin());
}

TEST(WorkspaceRouterTest, AnnouncesEveryWriteBeforeStoringItAlsoWhenUnchanged) {
    services::WorkspaceRouter router;
    std::vector<std::string> seen; // what observers read when told
    // The lambda reads the router during the signal, so each entry shows the state before the
    // write that caused it.
    QObject::connect(&router, &services::WorkspaceRouter::objectWillChange, [&] {
        seen.push_back(rawValue(router.selectedTab()).toStdString() + "/" +
                       rawValue(router.selectedSettingsSection()).toStdString() + "/" +
                       (router.showLogin() ? "login" : "-"));
    });
    router.setSelectedTab(services::WorkspaceTab::settings);
    router.setSelectedSettingsSection(services::SettingsSection::about);
    router.setShowLogin(false); // unchanged, still announced
    router.setShowLogin(true);
    // The first entry is the starting state, seen while the tab changes to Settings. The last two
    // are equal because setting the login flag to false changed nothing, and the final true is
    // stored only after its signal.
    EXPECT_EQ(seen, (std::vector<std::string>{"Library/General/-", "Settings/General/-", "Settings/About/-",
                                              "Settings/About/-"}));
    EXPECT_TRUE(router.showLogin());
}

TEST(WorkspaceRouterTest, WorkspaceTabsParseOnlyTheirExactRawValues) {
    ASSERT_EQ(services::kAllWorkspaceTabs.size(), 6u);
    EXPECT_EQ(services::kAllWorkspaceTabs.front(), services::WorkspaceTab::library);
    EXPECT_EQ(services::kAllWorkspaceTabs.back(), services::WorkspaceTab::settings);
    const char* raw[] = {"Library", "Editor", "Workspace", "Cloud", "Shared", "Settings"};
    // Six distinct entries in the set show that no two tabs compare equal, which a hash container
    // relies on.
    QSet<services::WorkspaceTab> hashed;
    for (size_t i = 0; i < services::kAllWorkspaceTabs.size(); ++i) {
        EXPECT_EQ(rawValue(services::kAllWorkspaceTabs[i]), raw[i]);
        EXPECT_EQ(services::workspaceTabFromRawValue(QString(raw[i])), services::kAllWorkspaceTabs[i]);
        hashed.insert(services::kAllWorkspaceTabs[i]);
    }
    EXPECT_EQ(hashed.size(), 6);
    // A different case, a trailing space and an empty string are refused: nothing is trimmed or
    // folded before the comparison.
    for (const char* bad : {"library", "Library ", "", "workspaceTeamInvite", "uploadCloud"})
        EXPECT_FALSE(services::workspaceTabFromRawValue(QString(bad))) << bad;
}

TEST(WorkspaceRouterTest, SettingsSectionsParseOnlyTheirExactTitles) {
    ASSERT_EQ(services::kAllSettingsSections.size(), 7u);
    EXPECT_EQ(services::kAllSettingsSections.front(), services::SettingsSection::profile);
    EXPECT_EQ(services::kAllSettingsSections.back(), services::SettingsSection::faq);
    // The title is parsed, not the enumerator's name: "Help & FAQ" gives faq, while "faq" is among
    // the refused strings below.
    EXPECT_EQ(services::settingsSectionFromRawValue(u"Help & FAQ"), services::SettingsSection::faq);
    EXPECT_EQ(services::settingsSectionFromRawValue(u"Privacy"), services::SettingsSection::privacy);
    for (const char* bad : {"faq", "", "help & faq", "PROFILE", "General "})
        EXPECT_FALSE(services::settingsSectionFromRawValue(QString(bad))) << bad;
}

} // namespace
} // namespace zavoro
