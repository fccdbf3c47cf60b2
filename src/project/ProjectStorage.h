#pragma once
// What the data folder holds, as the Settings tab's Storage card sums and clears it, and the
// data folder's own folders. Links are never followed: a sum skips them, a clear removes the
// link itself and never what it points to.

#include <QFuture>
#include <QString>
#include <QStringList>

class QThreadPool;

namespace zavoro::project {
class ProjectRepository;
} // namespace zavoro::project

namespace zavoro::project::storage {

struct FolderSize {
    qint64 bytes = 0;
    int unreadable = 0; // entries that could not be looked at
};
// The bytes of the regular files under `folder`, hidden entries (and all below them) left out
// and links never followed. A missing folder is 0. Blocking: call off the GUI thread.
FolderSize measureFolder(const QString& folder);
// measureFolder on the global worker pool.
QFuture<FolderSize> measureFolderOnWorker(const QString& folder);

// Removes every entry of `folder` (links themselves, never what they point to) and gives the
// names that could not be removed. Blocking.
QStringList emptyFolder(const QString& folder);

// Clear All Data: on the store's (GUI) thread, every listed project is announced and taken off
// the list (so an open editor lets go of it unsaved) and what the projects folder holds is
// listed; then, on `pool` (the global worker pool unless given), those entries go and the folder
// is made again. Gives the names that could not be removed.
QFuture<QStringList> clearAllData(ProjectRepository& repository, QThreadPool* pool = nullptr);

// The folders of the data folder (the XDG data home's "Zavoro"): "Projects" and "Settings"
// (where the speech models go). A failure shows in the file operations that follow.
void makeDataFolders(const QString& dataFolder);

} // namespace zavoro::project::storage
