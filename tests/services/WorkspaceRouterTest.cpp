#include "services/WorkspaceRouter.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

TEST(WorkspaceRouterTest, StartsOnTheLibraryWithGeneralSettingsAndNoSignIn) {
    WorkspaceRouter router;
    EXPECT_EQ(router.selectedTab(), WorkspaceTab::library);
    EXPECT_EQ(router.selectedSettingsSection(), SettingsSection::general);
    EXPECT_FALSE(router.showLogin());
}

TEST(WorkspaceRouterTest, AnnouncesEveryWriteBeforeStoringItAlsoWhenUnchanged) {
    WorkspaceRouter router;
    std::vector<std::string> seen; // what observers read when told
    QObject::connect(&router, &WorkspaceRouter::objectWillChange, [&] {
        seen.push_back(rawValue(router.selectedTab()).toStdString() + "/" +
                       rawValue(router.selectedSettingsSection()).toStdString() + "/" +
                       (router.showLogin() ? "login" : "-"));
    });
    router.setSelectedTab(WorkspaceTab::settings);
    router.setSelectedSettingsSection(SettingsSection::about);
    router.setShowLogin(false); // unchanged, still announced
    router.setShowLogin(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"Library/General/-", "Settings/General/-", "Settings/About/-",
                                              "Settings/About/-"}));
    EXPECT_TRUE(router.showLogin());
}

TEST(WorkspaceRouterTest, WorkspaceTabsParseOnlyTheirExactRawValues) {
    ASSERT_EQ(kAllWorkspaceTabs.size(), 6u);
    EXPECT_EQ(kAllWorkspaceTabs.front(), WorkspaceTab::library);
    EXPECT_EQ(kAllWorkspaceTabs.back(), WorkspaceTab::settings);
    const char* raw[] = {"Library", "Editor", "Workspace", "Cloud", "Shared", "Settings"};
    QSet<WorkspaceTab> hashed;
    for (size_t i = 0; i < kAllWorkspaceTabs.size(); ++i) {
        EXPECT_EQ(rawValue(kAllWorkspaceTabs[i]), raw[i]);
        EXPECT_EQ(workspaceTabFromRawValue(QString(raw[i])), kAllWorkspaceTabs[i]);
        hashed.insert(kAllWorkspaceTabs[i]);
    }
    EXPECT_EQ(hashed.size(), 6);
    for (const char* bad : {"library", "Library ", "", "workspaceTeamInvite", "uploadCloud"})
        EXPECT_FALSE(workspaceTabFromRawValue(QString(bad))) << bad;
}

TEST(WorkspaceRouterTest, SettingsSectionsParseOnlyTheirExactTitles) {
    ASSERT_EQ(kAllSettingsSections.size(), 7u);
    EXPECT_EQ(kAllSettingsSections.front(), SettingsSection::profile);
    EXPECT_EQ(kAllSettingsSections.back(), SettingsSection::faq);
    EXPECT_EQ(settingsSectionFromRawValue(u"Help & FAQ"), SettingsSection::faq);
    EXPECT_EQ(settingsSectionFromRawValue(u"Privacy"), SettingsSection::privacy);
    for (const char* bad : {"faq", "", "help & faq", "PROFILE", "General "})
        EXPECT_FALSE(settingsSectionFromRawValue(QString(bad))) << bad;
}

} // namespace
} // namespace zavoro
