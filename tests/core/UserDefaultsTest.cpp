/*
 * Tests the preference store through its file: values are set on one object and read back by
 * another opened on the same path. Some of these second objects are opened while the first is
 * still alive, so a change must reach the file without waiting for the destructor. The typed
 * readers give nothing for a value of another kind, whereas boolReading turns whatever is stored
 * into true or false.
 */
#include "core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zavoro::core::UserDefaults;

TEST(UserDefaults, KeepsStoredTypesAcrossReopening) {
    QTemporaryDir dir;
    // The Zavoro folder does not exist yet, so saving has to create it.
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
    // Reading widens in one direction only: the integer 3 reads as 3.0, but the real 2.0 does not
    // read as 2. The file must therefore keep a whole real distinct from an integer.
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
    // Broken text, and a value nested so deeply that copying or writing it would overflow the stack.
    const QByteArray deep = "{\"deep\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
    // The second text has balanced brackets and is refused for its depth alone.
    for (const QByteArray& text : {QByteArray("{ not json"), deep}) {
        SCOPED_TRACE(text.left(20).toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        UserDefaults d(path);
        EXPECT_FALSE(d.value("deep"));
        ASSERT_TRUE(d.setAsideFile());
        QFile aside(*d.setAsideFile());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        // The bytes set aside must equal the original, so that nothing the user had is lost when
        // the next line writes new preferences to the old path.
        EXPECT_EQ(aside.readAll(), text);
        d.setBool("x", true);
        EXPECT_EQ(UserDefaults(path).boolValue("x"), true);
    }
}

TEST(UserDefaults, BooleanReadingTable) {
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Numbers count as true unless they are zero, so -2 and 0.5 do. A list or an object is
        // false even with true inside it.
        f.write(R"({"t": true, "f": false, "one": 1, "minus": -2, "half": 0.5, "zero": 0, "zeroReal": 0.0,
                    "YES": "YES", "yes": "yes", "True": "True", "no": "NO", "false": "false",
                    "empty": "", "list": [true], "object": {"a": true}, "null": null})");
    }
    const UserDefaults d(path);
    for (const char* key : {"t", "one", "minus", "half", "YES", "yes", "True"})
        EXPECT_TRUE(d.boolReading(key)) << key;
    for (const char* key :
         {"f", "zero", "zeroReal", "no", "false", "empty", "list", "object", "null", "absent"})
        EXPECT_FALSE(d.boolReading(key)) << key;
}

TEST(UserDefaults, OpeningRemovesTemporaryFilesOfWritesThatDied) {
    QTemporaryDir dir;
    const QString stale = dir.filePath(".preferences.json.saving-6F9619FF-8B86-D011-B42D-00C04FC964FF");
    const QString other = dir.filePath("preferences.json.bak");
    for (const QString& path : {stale, other}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
    }
    // Opening alone does the cleaning, before any value is set. The .bak file does not fit the
    // pattern of temporary names and stays.
    UserDefaults d(dir.filePath("preferences.json"));
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(other));
}

TEST(UserDefaults, NonFiniteRealsAreNotStored) {
    QTemporaryDir dir;
    UserDefaults d(dir.filePath("p.json"));
    // JSON has no way to write infinity, so the key stays absent.
    d.setReal("r", std::numeric_limits<double>::infinity());
    EXPECT_FALSE(d.contains("r"));
}
