/*
 * Checks how AppConfig layers JSON files over its built-in values. The tests write real files
 * under a temporary XDG home, pass their paths as a list, and compare the getters with an instance
 * built from an empty list. Later paths win over earlier ones one key at a time, and a file that
 * holds no JSON object leaves the built-in values standing.
 */
#include "services/AppConfig.h"

#include "core/Files.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {
// Creates the parent folder first, since the config folders need not exist yet, and returns the
// path so that a caller can write and name a file in one statement.
QString writeFile(const QString& path, const char* text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(core::files::writeAtomically(path, QByteArray(text)));
    return path;
}
} // namespace

TEST(AppConfig, FilesOverrideTheBuildKeyByKey) {
    test::ScopedXdgHome home;
    // Serves as the baseline for keys that no file sets usefully, so the test needs no copy of the
    // built-in values.
    const zavoro::services::AppConfig builtIn(QStringList{});
    const QString install = writeFile(home.path() + "/install/config.json",
                                      R"({"SUPABASE_URL": "https://install.example", "API_BASE_URL": " ",
                                          "WEB_SIGNIN_URL": "https://install.example/signin",
                                          "CFBundleVersion": "", "ANALYTICS_URL": "https://collector.example/e"})");
    const QString user = writeFile(home.configHome() + "/Zavoro/config.json",
                                   R"({"SUPABASE_URL": "https://user.example", "SUPABASE_KEY": 12,
                                       "WEB_SIGNIN_URL": ""})");
    ASSERT_TRUE(zavoro::services::AppConfig::standardFiles().contains(user));

    // The order of the list is the precedence: for WEB_SIGNIN_URL the user's empty string falls
    // back to the install file's value, not to the built-in one.
    const zavoro::services::AppConfig config(QStringList{install, user});
    EXPECT_EQ(config.supabaseURL(), "https://user.example");            // the user's file wins
    EXPECT_EQ(config.supabaseKey(), builtIn.supabaseKey());             // a number is unusable
    EXPECT_EQ(config.webSignInURL(), "https://install.example/signin"); // so is an empty string
    EXPECT_EQ(config.apiBaseURL(), " ");                                // a blank is kept
    EXPECT_EQ(config.buildNumber(), "");                                // an empty build is kept
    EXPECT_EQ(config.appVersion(), builtIn.appVersion());
    EXPECT_EQ(config.analyticsURL(), "https://collector.example/e");
}

TEST(AppConfig, BuildValuesWithoutFilesAndDamagedFilesIgnored) {
    test::ScopedXdgHome home;
    const QString damaged = writeFile(home.path() + "/config.json", "{ not json");
    const QString list = writeFile(home.path() + "/list.json", R"(["SUPABASE_URL"])");
    // Three kinds of unusable input: text that does not parse, valid JSON with an array at the
    // top, and a path without a file.
    const zavoro::services::AppConfig config(QStringList{damaged, list, home.path() + "/missing.json"});
    const zavoro::services::AppConfig none(QStringList{});
    EXPECT_FALSE(none.appVersion().isEmpty());
    EXPECT_EQ(none.buildNumber(), "1");
    EXPECT_TRUE(none.analyticsURL().isEmpty()) << "no collector unless one is configured";
    EXPECT_EQ(config.supabaseURL(), none.supabaseURL());
    EXPECT_EQ(config.appVersion(), none.appVersion());
}
