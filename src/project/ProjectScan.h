#pragma once
// One pass over the projects folder, as the project store makes it: the folders in listing
// order, and for each either what its project.json holds now or word that it is as it was.
//
// A folder is read again only when its time stamp or its document's (time, size, file)
// differs from what the caller saw last; a save replaces project.json whole, which changes
// both. The pass touches no store and may run on any thread: the projects it builds are
// handed to `owner`'s thread before they are returned.

#include "project/Project.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

class QThread;

namespace zavoro::project {

// What a folder and its document looked like when they were last read. A stamp that could
// not be taken (no document, a folder that may not be looked into) never matches.
struct FolderStamp {
    std::int64_t folderChangedNs = 0;
    std::int64_t documentChangedNs = 0;
    std::int64_t documentSize = -1;
    std::uint64_t documentFile = 0;
    bool valid = false;
    bool operator==(const FolderStamp&) const = default;
};

// The stamp of a project folder as it is now.
FolderStamp stampOfFolder(const QString& folderPath);

struct ScannedFolder {
    enum class Outcome {
        unchanged, // as the stamp the caller knew: nothing was read
        read,      // read now: `project` holds it
        failed,    // read now and left out (reported once)
        none,      // no project.json: skipped silently
    };
    QString folder;
    FolderStamp stamp;
    Outcome outcome = Outcome::none;
    ProjectPtr project;
};

struct ProjectScan {
    bool listed = false; // false: the projects folder could not be listed (reported)
    bool cancelled = false;
    std::vector<ScannedFolder> folders;
    int documentsRead = 0;
};

// Lists `projectsDirectory` (renaming folders whose names are not UTF-8 first) and reads the
// document of every folder whose stamp is not the one in `known`. Stops early, with
// `cancelled` set, once `cancel` turns true.
ProjectScan scanProjectsFolder(const QString& projectsDirectory, const QHash<QString, FolderStamp>& known,
                               QThread* owner, const std::atomic<bool>* cancel = nullptr);

} // namespace zavoro::project
