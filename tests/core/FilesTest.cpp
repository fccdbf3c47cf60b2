/*
 * Runs the file helpers on real files in temporary folders and checks both what they return and
 * what is left on disk. The helpers report failure as a result that reads as false and carries a
 * text, which several tests compare or search. Temporary files and working folders share one
 * scheme: a fixed prefix followed by an id marks them, and a lock held on a file tells a live one
 * from one left by a killed run. The tests on cleaning up build both kinds by hand, beside near
 * misses that must survive. Links get the same attention, since following one would reach files
 * outside the folder.
 */
#include "core/Files.h"

#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zavoro::core::files;

namespace {
// ASSERT_TRUE needs a function returning void and leaves only this helper, so after a failed open
// the test records the failure and goes on. Opening with WriteOnly empties an existing file, and
// the destructor of f flushes and closes it, so the text is in place when this returns.
void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Random content makes a copy that is cut short, shifted or filled with zeros compare unequal. The
// array can start uninitialized because the loop writes each byte.
QByteArray noise(int bytes) {
    QByteArray data(bytes, Qt::Uninitialized);
    for (char& c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    return data;
}

// Hidden brings in names with a leading dot, as temporary files have, and System brings in broken
// links and pipes, so no leftover escapes a comparison with this list.
QStringList everythingIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Gives the bare id that follows the last prefix in names such as "export-" plus id. Qt writes it
// in lower case, while the fixed id used further down is in upper case, so both spellings get
// tested.
QString newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
} // namespace

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporaryFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.json");
    writeText(path, "old");
    ASSERT_TRUE(writeAtomically(path, "new contents"));
    EXPECT_EQ(*readAll(path), QByteArray("new contents"));
    // Hidden matters here: a temporary file named with a leading dot would make the count 2.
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
    // Neither of these files exists, nor does the cursors folder, so a name can be resolved before
    // its file is written.
    EXPECT_EQ(resolveInside(folder, "main.mov"), folder + "/main.mov");
    EXPECT_EQ(resolveInside(folder, "cursors/a.png"), folder + "/cursors/a.png");
    // "a/../../x" goes down one level and up two, so looking at the start of the name is not
    // enough. "a/.." never leaves the folder but names the folder itself, not something in it.
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "..", "a/.."})
        EXPECT_FALSE(resolveInside(folder, bad)) << bad;

    // A link inside the folder that leads out of it is refused.
    writeText(base + "/outside.txt", "secret");
    // The name "link.txt" is harmless as text, so the refusal has to come from looking at where
    // the link leads on disk.
    ASSERT_TRUE(QFile::link(base + "/outside.txt", folder + "/link.txt"));
    EXPECT_FALSE(resolveInside(folder, "link.txt"));
}

TEST(Files, RegularFileCheck) {
    QTemporaryDir dir;
    writeText(dir.filePath("f"), "x");
    EXPECT_TRUE(isRegularFile(dir.filePath("f")));
    EXPECT_FALSE(isRegularFile(dir.path()));
    EXPECT_FALSE(isRegularFile(dir.filePath("none")));
    // The device exists and can be opened, but it is no regular file, so a test for existence
    // alone would not do.
    EXPECT_FALSE(isRegularFile("/dev/null"));
}

TEST(Files, PrivateTempFolderIsOursAndRefusesALinkInItsPlace) {
    QTemporaryDir runtime;
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    // The variable belongs to the whole process, hence the old value is kept above and put back as
    // the last step.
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

// Only the folders are kept out of the texts. The name of the file itself may appear, as in
// "link.json is a link" in the next test.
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

TEST(Files, AtomicWriteRefusesALinkOrASpecialFileInThePlaceOfTheDocument) {
    QTemporaryDir dir, outside;
    const QString target = outside.filePath("elsewhere.json");
    writeText(target, "outside");
    ASSERT_TRUE(QFile::link(target, dir.filePath("link.json")));
    // QFileInfo::exists follows links and says false for this one, so a check by existence would
    // take the place for free and might create the file outside.
    ASSERT_TRUE(QFile::link(outside.filePath("missing.json"), dir.filePath("dangling.json")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.json"));
    // Opening a pipe for writing waits until somebody reads from it, so without a refusal
    // beforehand this case could hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.json")).constData(), 0600), 0);
    const struct {
        const char* name;
        const char* says;
    } cases[] = {{"link.json", "link.json is a link"},
                 {"dangling.json", "dangling.json is a link"},
                 {"folder.json", "folder.json is not a regular file"},
                 {"pipe.json", "pipe.json is not a regular file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto written = writeAtomically(dir.filePath(c.name), "new");
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.error().startsWith(c.says)) << written.error().toStdString();
    }
    // A refusal must leave both ends alone: the file behind the first link keeps its text, the
    // missing one behind the second is not created, and the link itself is not replaced by a file.
    EXPECT_EQ(*readAll(target), QByteArray("outside"));
    EXPECT_FALSE(QFileInfo::exists(outside.filePath("missing.json")));
    EXPECT_TRUE(QFileInfo(dir.filePath("link.json")).isSymLink());
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"elsewhere.json"});
    // The three are link.json, dangling.json and pipe.json. The last two are listed because of
    // System, and folder.json is left out because Dirs is not asked for.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3)
        << "no temporary file is left";
}

TEST(Files, AtomicWriteKeepsTheDocumentsPermissions) {
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.json");
    writeText(path, "old");
    // The old document is readable by its owner only. A replacement created with default
    // permissions would, under a common umask, be readable by the group and others, so the mode
    // must be carried over.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(writeAtomically(path, "new"));
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFile::permissions(path) & others, 0);
    EXPECT_TRUE(QFile::permissions(path) & QFile::WriteOwner);
}

TEST(Files, StaleTemporaryFilesGoButLiveOnesLinksAndOtherNamesStay) {
    QTemporaryDir dir, outside;
    const QString id = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    const QString stale = dir.filePath(".project.json.saving-" + id);
    const QString live = dir.filePath(".zooms.json.saving-" + id);
    const QString link = dir.filePath(".cursor.json.saving-" + id);
    writeText(stale, "half a docu");
    writeText(live, "being written");
    writeText(outside.filePath("kept"), "kept");
    // The link's name matches the pattern in full, so only its being a link saves it.
    ASSERT_TRUE(QFile::link(outside.filePath("kept"), link));
    // Each name misses the pattern in one way: no id at all, a text that is no id, no leading dot,
    // and another word in place of "saving". The folder made below matches the pattern but is not
    // a file.
    const QStringList others{"project.json", ".project.json.saving-", ".project.json.saving-not-an-id",
                             "project.json.saving-" + id, ".project.json.partial-" + id};
    for (const QString& name : others)
        writeText(dir.filePath(name), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir(".thumbs.saving-" + id));

    // A writer still at work holds its file locked.
    const int fd = ::open(QFile::encodeName(live).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(removeStaleTemporaryFiles(dir.path()), 1);
    ::close(fd);

    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(*readAll(outside.filePath("kept")), QByteArray("kept"));
    for (const QString& name : others)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath(".thumbs.saving-" + id)).isDir());
    // Closing fd above released the lock, so the file that was live now counts as stale and is the
    // one removed.
    EXPECT_EQ(removeStaleTemporaryFiles(dir.path()), 1) << "once its writer is gone";
}

TEST(Files, AMoveNeverReplacesAFileAndSaysWhereItIs) {
    QTemporaryDir dir;
    const QString render = dir.filePath("render.mov"), taken = dir.filePath("Exported.mov");
    writeText(render, "new render");
    writeText(taken, "the user's own");
    auto moved = moveFile(render, taken);
    ASSERT_FALSE(moved);
    // The text names the file and just the last part of the folder's path, in keeping with the
    // rule that errors carry no full paths.
    EXPECT_EQ(moved.error(), "Exported.mov already exists in " + QDir(dir.path()).dirName());
    EXPECT_EQ(*readAll(render), QByteArray("new render"));
    EXPECT_EQ(*readAll(taken), QByteArray("the user's own"));

    // The refused move left its source in place, so the same file can be moved again under a free
    // name.
    ASSERT_TRUE(moveFile(render, dir.filePath("Exported (1).mov")));
    EXPECT_FALSE(QFileInfo::exists(render));
    EXPECT_EQ(*readAll(dir.filePath("Exported (1).mov")), QByteArray("new render"));
}

// The destination on a file system of its own, as a Desktop on another disk than the cache.
TEST(Files, AMoveAcrossFileSystemsPlacesTheWholeFileOrNothing) {
    QTemporaryDir dir;
    const QString desktop = dir.filePath("Desktop");
    ASSERT_TRUE(QDir().mkpath(desktop));
    // Set up before anything is written to the folder, so that the leftover and the delivered file
    // land on the small disk. Its 200 KiB hold the 100 KiB picture but could not hold the 300 KiB
    // file of the last case, even when empty.
    zavoro::test::SmallDisk small(desktop, 200 * 1024);
    if (!small.problem().isEmpty()) GTEST_SKIP() << small.problem().toStdString();

    // A copy that a killed move left behind goes; the file comes whole, with its permissions.
    const QString leftover = desktop + "/.Clip.mov.saving-" + newId();
    writeText(leftover, "half a clip");
    const QString render = dir.filePath("render.mov"), delivered = desktop + "/Exported.mov";
    const QByteArray picture = noise(100 * 1024);
    writeText(render, picture);
    ASSERT_TRUE(QFile::setPermissions(render, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const auto moved = moveFile(render, delivered);
    ASSERT_TRUE(moved) << moved.error().toStdString();
    EXPECT_EQ(*readAll(delivered), picture);
    EXPECT_FALSE(QFileInfo::exists(render));
    EXPECT_EQ(everythingIn(desktop), QStringList{"Exported.mov"});
    // The mask covers two bits: reading by the group, set on the source, must arrive, and reading
    // by others, not set there, must not be added.
    EXPECT_EQ(QFile::permissions(delivered) & (QFile::ReadGroup | QFile::ReadOther), QFile::ReadGroup);

    // Each failure leaves the destination's folder as it was and the file where it was.
    struct Case {
        const char* name;
        int bytes;
        const char* to;
        const char* says;
    } cases[] = {
        {"a file already there", 1024, "Exported.mov", "Exported.mov already exists in Desktop"},
        {"a destination too small", 300 * 1024, "Large.mov", "There is not enough space in Desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = noise(c.bytes);
        writeText(render, data);
        const auto failed = moveFile(render, desktop + "/" + c.to);
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error(), QString::fromLatin1(c.says));
        EXPECT_EQ(*readAll(render), data) << "the file to move is kept";
        EXPECT_EQ(everythingIn(desktop), QStringList{"Exported.mov"}) << "no part of a file is left";
        EXPECT_EQ(*readAll(delivered), picture);
    }
}

TEST(Files, AWorkingFolderIsPrivateAndGoesWithItsOwner) {
    zavoro::test::ScopedXdgHome home;
    // Held in an optional so that reset can end the owner's life at a chosen point of the test.
    std::optional<WorkingFolder> folder = WorkingFolder::make("export");
    ASSERT_TRUE(folder);
    const QString path = folder->path();
    EXPECT_TRUE(path.startsWith(home.path() + "/cache/Zavoro/tmp/export-")) << path.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A folder with a file inside makes sure that the removal goes down into subfolders.
    ASSERT_TRUE(QDir(path).mkdir("frames"));
    writeText(path + "/frames/0001.png", "picture");
    writeText(path + "/temp_video.mp4", "video");

    // After the move, folder still contains a moved-from object. Its destruction on the next line
    // must not delete the files, which now belong to taken.
    std::optional<WorkingFolder> taken = std::move(*folder);
    folder.reset();
    EXPECT_TRUE(QFileInfo::exists(path + "/temp_video.mp4")) << "the folder moved on with its owner";
    EXPECT_EQ(removeAbandonedWorkingFolders(), 0) << "it has an owner";
    taken.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(Files, AtStartUpOnlyTheWorkingFoldersNoLiveOwnerHoldsAreRemoved) {
    zavoro::test::ScopedXdgHome home;
    const QString scratch = *privateScratchFolder();
    // Builds a folder as a run would have left it. The .owner file is written but not locked,
    // which is how it looks once its process has died. EXPECT is used because ASSERT cannot stand
    // in a lambda that returns a value.
    auto folder = [&](const QString& name, bool withLock) {
        const QString path = scratch + "/" + name;
        EXPECT_TRUE(QDir().mkpath(path));
        writeText(path + "/render.mov", "render");
        if (withLock) writeText(path + "/.owner", "");
        return path;
    };
    // This process's own export, and one that another process runs.
    const std::optional<WorkingFolder> ours = WorkingFolder::make("output");
    ASSERT_TRUE(ours);
    const QString others = folder("export-" + newId(), true);
    QProcess owner;
    // The path of the lock file arrives as $0. Descriptor 9 is locked, and exec turns the shell
    // into sleep, which inherits the descriptor, so killing this one process ends the lock. "held"
    // is printed only after locking, so waiting for output guarantees that the lock is in place.
    owner.start("sh", {"-c", "exec 9>>\"$0\" && flock 9 && echo held && exec sleep 600", others + "/.owner"});
    ASSERT_TRUE(owner.waitForReadyRead(10000)) << "needs flock(1)";
    // Folders of killed runs: one whose lock nobody holds, one of a version that took no lock.
    const QString killed = folder("export-" + newId(), true);
    const QString older = folder("output-" + newId(), false);
    // Nothing else in the scratch folder is touched, nor what a link there leads to.
    QTemporaryDir outside;
    writeText(outside.filePath("kept.mov"), "kept");
    const QString link = scratch + "/export-" + newId();
    ASSERT_TRUE(QFile::link(outside.path(), link));
    writeText(scratch + "/plop.mp3", "sound");
    const QString notAnId = folder("export-notanid", false);
    const QString capitalised = folder("Export-" + newId(), false);
    writeText(scratch + "/output-" + newId(), "a file, not a folder");

    // The two are killed and older: a lock file that nobody holds and a missing lock file both
    // count as abandoned.
    EXPECT_EQ(removeAbandonedWorkingFolders(), 2);
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(older));
    EXPECT_TRUE(QFileInfo::exists(ours->path() + "/.owner"));
    EXPECT_TRUE(QFileInfo::exists(others + "/render.mov"))
        << "another process's live export keeps its folder";
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(*readAll(outside.filePath("kept.mov")), QByteArray("kept"));
    for (const QString& kept : {notAnId, capitalised, scratch + "/plop.mp3"})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    // The seven are the folders of ours and others, the link, plop.mp3, the two folders with unfit
    // names, and the plain file named like a working folder.
    EXPECT_EQ(everythingIn(scratch).size(), 7);

    owner.kill();
    // The system drops the lock when the process ends, so the next call must wait for that.
    owner.waitForFinished(5000);
    EXPECT_EQ(removeAbandonedWorkingFolders(), 1) << "once its process is gone";
    EXPECT_FALSE(QFileInfo::exists(others));
    EXPECT_TRUE(QFileInfo::exists(ours->path()));
}

TEST(Files, ANameThatIsNotUtf8GetsItsBadBytesWrittenOut) {
    // Each byte that is not part of valid UTF-8 becomes a percent sign and two upper-case hex
    // digits, and the rest stays. In the fourth case both bytes of the unfinished sequence are
    // written out and the b after them is kept. Its literal is split because b is a hex digit and
    // would otherwise be read as part of the escape.
    const struct {
        QByteArray raw;
        QString readable;
    } cases[] = {
        {"\xff\xfe-project", QStringLiteral("%FF%FE-project")},
        {"caf\xc3\xa9 \xf0\x9f\x8e\xac", QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x8e\xac")}, // valid: kept
        {"cut short \xc3", QStringLiteral("cut short %C3")},
        {"a\xe2\x82"
         "b",
         QStringLiteral("a%E2%82b")},
        {"overlong \xc0\xaf", QStringLiteral("overlong %C0%AF")},
        {"surrogate \xed\xa0\x80", QStringLiteral("surrogate %ED%A0%80")},
        {"beyond \xf4\x90\x80\x80", QStringLiteral("beyond %F4%90%80%80")},
        {"latin-1 r\xe9sum\xe9", QString::fromUtf8("latin-1 r%E9sum%E9")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodableName(c.raw), c.readable) << c.raw.toHex().toStdString();
}
