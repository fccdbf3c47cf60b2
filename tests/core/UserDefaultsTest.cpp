#include "core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zavoro::UserDefaults;

TEST(UserDefaults, KeepsStoredTypesAcrossReopening) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Zavoro/preferences.json");
    {
        UserDefaults d(path);
        d.setBool("flag", true);
        d.setInteger("count", 3);
        d.setReal("scale", 1.5);
        d.setReal("whole", 2.0);
        d.setString("name", "h265");
    }
    UserDefaults d(path);
    EXPECT_EQ(d.boolValue("flag"), true);
    EXPECT_EQ(d.integerValue("count"), 3);
    EXPECT_EQ(d.realValue("count"), 3.0);
    EXPECT_EQ(d.realValue("scale"), 1.5);
    EXPECT_EQ(d.realValue("whole"), 2.0);
    EXPECT_FALSE(d.integerValue("whole")) << "a stored real must not read as an integer";
    EXPECT_FALSE(d.integerValue("scale"));
    EXPECT_FALSE(d.boolValue("count"));
    EXPECT_EQ(d.stringValue("name"), "h265");
    EXPECT_FALSE(d.contains("absent"));
    d.remove("flag");
    EXPECT_FALSE(UserDefaults(path).contains("flag"));
}

TEST(UserDefaults, UnreadableFileIsKeptAsideAndDefaultsUsed) {
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
    }
    UserDefaults d(path);
    EXPECT_FALSE(d.contains("anything"));
    ASSERT_TRUE(d.setAsideFile());
    QFile aside(*d.setAsideFile());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{ not json"));
    d.setBool("x", true);
    EXPECT_EQ(UserDefaults(path).boolValue("x"), true);
}

TEST(UserDefaults, NonFiniteRealsAreNotStored) {
    QTemporaryDir dir;
    UserDefaults d(dir.filePath("p.json"));
    d.setReal("r", std::numeric_limits<double>::infinity());
    EXPECT_FALSE(d.contains("r"));
}
