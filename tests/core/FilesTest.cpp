#include "core/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro::files;

namespace {
void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporaryFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.json");
    writeText(path, "old");
    ASSERT_TRUE(writeAtomically(path, "new contents"));
    EXPECT_EQ(*readAll(path), QByteArray("new contents"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(Files, AtomicWriteIntoMissingFolderFailsWithoutTouchingAnything) {
    QTemporaryDir dir;
    auto r = writeAtomically(dir.filePath("missing/doc.json"), "x");
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error().isEmpty());
}

TEST(Files, ResolveInsideKeepsStoredNamesInTheirFolder) {
    QTemporaryDir dir;
    const QString base = dir.path();
    QDir().mkpath(base + "/p");
    const QString folder = base + "/p";
    EXPECT_EQ(resolveInside(folder, "main.mov"), folder + "/main.mov");
    EXPECT_EQ(resolveInside(folder, "cursors/a.png"), folder + "/cursors/a.png");
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "..", "a/.."})
        EXPECT_FALSE(resolveInside(folder, bad)) << bad;

    // A link inside the folder that leads out of it is refused.
    writeText(base + "/outside.txt", "secret");
    ASSERT_TRUE(QFile::link(base + "/outside.txt", folder + "/link.txt"));
    EXPECT_FALSE(resolveInside(folder, "link.txt"));
}

TEST(Files, RegularFileCheck) {
    QTemporaryDir dir;
    writeText(dir.filePath("f"), "x");
    EXPECT_TRUE(isRegularFile(dir.filePath("f")));
    EXPECT_FALSE(isRegularFile(dir.path()));
    EXPECT_FALSE(isRegularFile(dir.filePath("none")));
    EXPECT_FALSE(isRegularFile("/dev/null"));
}

TEST(Files, PrivateTempFolderIsOursAndRefusesALinkInItsPlace) {
    QTemporaryDir runtime;
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    auto folder = privateTempFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(QFileInfo(*folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    EXPECT_EQ(privateTempFolder(), folder) << "a second call finds the same folder";

    // A link planted where the folder should be is not used.
    ASSERT_TRUE(QDir(*folder).removeRecursively());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), *folder));
    EXPECT_FALSE(privateTempFolder());
    qputenv("XDG_RUNTIME_DIR", old);
}

TEST(Files, ErrorTextsNeverCarryTheFoldersOfAPath) {
    QTemporaryDir dir;
    // Qt's copy errors quote the file's full path ("Cannot open <path> for input").
    auto moved = moveFile(dir.filePath("missing/source.mov"), dir.filePath("target.mov"));
    ASSERT_FALSE(moved);
    EXPECT_FALSE(moved.error().contains(dir.path())) << moved.error().toStdString();
    auto written = writeAtomically(dir.filePath("missing/doc.json"), "x");
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().contains(dir.path())) << written.error().toStdString();
    auto read = readAll(dir.filePath("missing/doc.json"));
    ASSERT_FALSE(read);
    EXPECT_FALSE(read.error().contains(dir.path())) << read.error().toStdString();
}
