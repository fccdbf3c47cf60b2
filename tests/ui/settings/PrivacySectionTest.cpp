// The Privacy page over the real permission service: rows show fresh probes with their
// problems as help text, the analytics and crash-report switches write their keys, a button
// runs the desktop's settings program (a small script standing for it in a private search
// path), and a missing program is told.

#include "ui/settings/PrivacySection.h"
#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "support/TempDir.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/SettingsBlocks.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::settings;

TEST(PrivacyPage, RowsShowFreshProbesAndButtonsOpenTheDesktopsSettings) {
    test::ScopedXdgHome home;
    zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath());
    zavoro::ui::kit::ThemeManager theme(zavoro::core::UserDefaults::standard(),
                                        QDBusConnection(QStringLiteral("none")));
    zavoro::services::AppSettingsStore settings(zavoro::core::UserDefaults::standard());
    QTemporaryDir noCameras, programs;
    zavoro::services::PermissionService::Environment env;
    env.cameraDeviceFolder = noCameras.path();
    env.settingsSearchPaths = {programs.path()};
    env.desktop = QStringLiteral("GNOME");
    zavoro::services::PermissionService permissions(env);
    QStringList told;
    PrivacySection page(theme, settings, permissions, [&](const QString& m) { told << m; });
    page.resize(900, 700);
    page.show();

    PermissionRow* camera = page.row(zavoro::services::PermissionPane::camera);
    // The probes answer later, off the GUI thread.
    test::waitUntil([&] { return !camera->toolTip().isEmpty(); });
    EXPECT_EQ(camera->status(), zavoro::services::PermissionStatus::denied);
    EXPECT_FALSE(camera->toolTip().isEmpty()) << "the probe's problem is the help text";

    // No settings program: the button says so.
    QTest::mouseClick(page.row(zavoro::services::PermissionPane::screenRecording)->chip(), Qt::LeftButton);
    ASSERT_EQ(told.size(), 1);
    EXPECT_FALSE(told.front().isEmpty());

    // A settings program: the button runs it with its pane.
    const QString ran = programs.filePath("ran.txt");
    const QString script = programs.filePath("gnome-control-center");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(ran).toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QTest::mouseClick(page.row(zavoro::services::PermissionPane::accessibility)->chip(), Qt::LeftButton);
    EXPECT_EQ(told.size(), 1);
    test::waitUntil([&] { return QFile::exists(ran); });
    EXPECT_TRUE(QFile::exists(ran));

    // The two switches, in their order, each write their own key and only it, and survive a reload.
    const auto toggles = page.findChildren<SettingsToggle*>();
    ASSERT_EQ(toggles.size(), 2u);
    const bool usageBefore = settings.collectUsageData();
    const bool crashBefore = settings.crashReports();
    EXPECT_TRUE(crashBefore) << "crash reports are on when nothing is stored";
    QTest::mouseClick(toggles[0]->toggle(), Qt::LeftButton);
    EXPECT_EQ(settings.collectUsageData(), !usageBefore);
    EXPECT_EQ(settings.crashReports(), crashBefore);
    QTest::mouseClick(toggles[1]->toggle(), Qt::LeftButton);
    EXPECT_EQ(settings.crashReports(), !crashBefore);
    EXPECT_EQ(settings.collectUsageData(), !usageBefore);
    zavoro::core::UserDefaults stored(zavoro::core::UserDefaults::defaultFilePath());
    zavoro::services::AppSettingsStore reread(stored);
    EXPECT_EQ(reread.crashReports(), !crashBefore);
}
