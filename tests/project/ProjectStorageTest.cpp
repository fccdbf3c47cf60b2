// The storage service over a real projects folder in a temporary XDG home: the sum matches
// `du` on a tree with hidden entries and an outward link, and Clear All Data empties the
// projects folder, announcing each listed project before its folder goes, while the link's
// target survives.

#include "project/ProjectStorage.h"

#include "project/ProjectRepository.h"
#include "support/TempDir.h"

#include "ProjectSamples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {

void write(const QString& path, int bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

} // namespace

TEST(ProjectStorage, SumsWhatDuSeesAndClearAllDataEmptiesTheProjectsFolderOnly) {
    test::ScopedXdgHome home;
    zavoro::project::ProjectRepository store;
    const QString root = store.projectsDirectory();
    write(root + "/A/main.mov", 4000);
    write(root + "/A/deep/more/cursor.json", 1500);
    write(root + "/B/main.mov", 2500);
    write(root + "/.hidden/ignored.bin", 90'000);
    write(root + "/B/.cache", 70'000);
    write(root + "/loose.txt", 10);
    QTemporaryDir outside;
    write(outside.filePath("kept.bin"), 50'000);
    ASSERT_TRUE(QFile::link(outside.path(), root + "/outward"));
    ASSERT_TRUE(QFile::link(outside.filePath("kept.bin"), root + "/A/kept-link.bin"));

    // du over the visible regular files, links not followed.
    QProcess find;
    find.start(
        "sh",
        {"-c",
         "cd '" + root +
             "' && find . -path '*/.*' -prune -o -type f -printf '%s\\n' | awk '{s+=$1} END {print s}'"});
    ASSERT_TRUE(find.waitForFinished());
    const qint64 expected = find.readAllStandardOutput().trimmed().toLongLong();
    EXPECT_EQ(expected, 8010);
    EXPECT_EQ(zavoro::project::storage::measureFolder(root).bytes, expected);
    EXPECT_EQ(zavoro::project::storage::measureFolder(root).unreadable, 0);
    EXPECT_EQ(zavoro::project::storage::measureFolderOnWorker(root).result().bytes, expected);
    EXPECT_EQ(zavoro::project::storage::measureFolder(root + "/missing").bytes, 0);

    const zavoro::project::ProjectPtr listed = test::sampleProject(QStringLiteral("listed"));
    store.addProject(listed);
    ASSERT_TRUE(QFileInfo(listed->folder()).isDir());
    QList<QUuid> announced;
    QObject::connect(&store, &zavoro::project::ProjectRepository::projectDeleted, [&](const QUuid& id) {
        announced << id;
        EXPECT_TRUE(QFileInfo(listed->folder()).isDir()) << "announced before its folder goes";
    });
    QFuture<QStringList> clearing = zavoro::project::storage::clearAllData(store);
    EXPECT_EQ(announced, QList<QUuid>{listed->id()}) << "announced at once, on the store's thread";
    EXPECT_TRUE(store.projects().isEmpty());
    EXPECT_TRUE(clearing.result().isEmpty());
    EXPECT_TRUE(QDir(root).exists());
    EXPECT_TRUE(QDir(root)
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                    .isEmpty());
    EXPECT_TRUE(QFile::exists(outside.filePath("kept.bin"))) << "a link's target survives";
    EXPECT_TRUE(QFile::exists(outside.path())) << "a linked folder survives";
}

// The files go on a worker, but only what the folder held when the clear was asked for: a
// recording that starts meanwhile keeps its folder. The clear's pool (one thread of the test's
// own) is held busy until the new folder is there, so the clear's work surely runs after it.
TEST(ProjectStorage, ClearAllDataLeavesAFolderMadeWhileItsFilesGo) {
    test::ScopedXdgHome home;
    zavoro::project::ProjectRepository store;
    const QString root = store.projectsDirectory();
    write(root + "/Old/main.mov", 100);
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore release;
    QSemaphore started;
    pool.start([&] {
        started.release();
        release.acquire();
    });
    started.acquire();
    QFuture<QStringList> clearing = zavoro::project::storage::clearAllData(store, &pool);
    write(root + "/New/main.mov", 100);
    release.release();
    EXPECT_TRUE(clearing.result().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root + "/Old"));
    EXPECT_TRUE(QFileInfo::exists(root + "/New/main.mov"));
}
