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
#include <functional>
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
    ProjectPtr project; // read: what a card shows of it (Project::isCardOnly)
    // failed: the project's name as its document gives it (else the folder's name), and why
    // it was left out ("duration: expected a number").
    QString shownName;
    QString failure;
};

struct ProjectScan {
    bool listed = false; // false: the projects folder could not be listed (reported)
    bool cancelled = false;
    std::vector<ScannedFolder> folders;
    int documentsRead = 0;
};

// Lists `projectsDirectory` (renaming folders whose names are not UTF-8 first) and reads, of
// the document of every folder whose stamp is not the one in `known`, what a card shows: the
// most recently written documents first. Stops early, with `cancelled` set, once `cancel`
// turns true. `onRead`, when given, is handed the first project read at once and then what
// was read since it was last called, once a tenth of a second has passed since then, on the
// scanning thread (the projects already handed to `owner`'s thread); what remains comes only
// with the result.
using ScanProgress = std::function<void(std::vector<ScannedFolder> read)>;
ProjectScan scanProjectsFolder(const QString& projectsDirectory, const QHash<QString, FolderStamp>& known,
                               QThread* owner, const std::atomic<bool>* cancel = nullptr,
                               const ScanProgress& onRead = {});

} // namespace zavoro::project
