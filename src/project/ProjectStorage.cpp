#include "project/ProjectStorage.h"

#include "core/Log.h"
#include "project/ProjectRepository.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <vector>

namespace zavoro::storage {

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
                ++total.unreadable;
            }
        }
    };
    walk(folder);
    while (!pending.empty()) {
        const QString dir = pending.back();
        pending.pop_back();
        walk(dir);
    }
    return total;
}

QFuture<FolderSize> measureFolderOnWorker(const QString& folder) {
    return QtConcurrent::run([folder] { return measureFolder(folder); });
}

QStringList emptyFolder(const QString& folder) {
    QStringList failed;
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    while (entries.hasNext()) {
        const QFileInfo info(entries.next());
        bool removed = false;
        if (info.isSymLink() || !info.isDir())
            removed = QFile::remove(info.filePath()); // the link itself, never its target
        else
            removed = QDir(info.filePath()).removeRecursively(); // removes links inside, never follows
        if (!removed) failed << info.fileName();
    }
    return failed;
}

QStringList clearAllData(ProjectRepository& repository) {
    repository.deleteAllProjects();
    const QString folder = repository.projectsDirectory();
    const QStringList left = emptyFolder(folder);
    if (!QDir().mkpath(folder)) logLine(QStringLiteral("Failed to recreate storage directory: ") + folder);
    return left;
}

void makeDataFolders(const QString& dataFolder) {
    QDir().mkpath(dataFolder + QStringLiteral("/Projects"));
    QDir().mkpath(dataFolder + QStringLiteral("/Settings"));
}

} // namespace zavoro::storage
