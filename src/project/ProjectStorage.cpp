/*
 * Measures how much a data folder holds and empties such folders, reporting what could not be
 * removed by name instead of stopping at it. Clearing all data starts on the caller's thread,
 * where the repository drops its projects and the entries to delete are listed. A pool thread then
 * does the deleting, working from copies of the path and names and never touching the repository.
 */
#include "project/ProjectStorage.h"

#include "core/Log.h"
#include "project/ProjectRepository.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <vector>

namespace zavoro::project::storage {

FolderSize measureFolder(const QString& folder) {
    FolderSize total;
    std::vector<QString> pending;
    const auto walk = [&](const QString& dir) {
        QDirIterator entries(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        while (entries.hasNext()) {
            const QFileInfo info(entries.next());
            if (info.fileName().startsWith(QLatin1Char('.'))) continue;
            if (info.isSymLink()) continue; // never followed, and a link holds no data of ours
            if (info.isDir()) {
                pending.push_back(info.filePath());
            } else if (info.isFile()) {
                total.bytes += info.size();
            } else if (!info.exists()) {
                // Listed but no longer found by a lookup, for instance deleted since. A pipe or
                // socket does exist, so it counts neither here nor in the bytes.
                ++total.unreadable;
            }
        }
    };
    walk(folder);
    while (!pending.empty()) {
        // Copied out before the pop, since walk() pushes onto the same vector and could move its
        // storage.
        const QString dir = pending.back();
        pending.pop_back();
        walk(dir);
    }
    return total;
}

QFuture<FolderSize> measureFolderOnWorker(const QString& folder) {
    return QtConcurrent::run([folder] { return measureFolder(folder); });
}

namespace {

// Hidden entries are included, unlike in measureFolder, so dot files go too; System brings in
// broken links.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

QStringList removeEntries(const QString& folder, const QStringList& names) {
    QStringList failed;
    const QDir dir(folder);
    for (const QString& name : names) {
        const QFileInfo info(dir.filePath(name));
        bool removed = false;
        // The link test comes first because isDir() is also true for a link to a folder, and
        // removeRecursively() would then empty the target.
        if (info.isSymLink() || !info.isDir()) {
            removed = QFile::remove(info.filePath()); // the link itself, never its target
            if (!removed) {                           // gone meanwhile?
                const QFileInfo now(info.filePath());
                // exists() follows links, so a dangling link still present needs the second test.
                removed = !now.exists() && !now.isSymLink();
            }
        } else
            removed = QDir(info.filePath()).removeRecursively(); // removes links inside, never follows
        // A folder named here may already have lost part of its contents.
        if (!removed) failed << name;
    }
    return failed;
}

} // namespace

QStringList emptyFolder(const QString& folder) {
    return removeEntries(folder, entriesOf(folder));
}

QFuture<QStringList> clearAllData(ProjectRepository& repository, QThreadPool* pool) {
    // Runs before any file goes, so whoever has a project open lets go of it first.
    repository.forgetAllProjects();
    const QString folder = repository.projectsDirectory();
    // What the folder holds now: a recording that starts while the files go keeps its own.
    const QStringList names = entriesOf(folder);
    return QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(), [folder, names] {
        QStringList left = removeEntries(folder, names);
        if (!QDir().mkpath(folder))
            core::logLine(QStringLiteral("Failed to recreate storage directory: ") + folder);
        return left;
    });
}

void makeDataFolders(const QString& dataFolder) {
    QDir().mkpath(dataFolder + QStringLiteral("/Projects"));
    QDir().mkpath(dataFolder + QStringLiteral("/Settings"));
}

} // namespace zavoro::project::storage
