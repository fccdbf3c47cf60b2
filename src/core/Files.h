#pragma once
// File helpers shared by everything that writes documents or opens stored locations.

#include "core/Expected.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace zavoro::core::files {

// Writes `data` to a temporary file beside `path` and renames it over `path`, so a crash
// leaves either the old file or the new one, never half of either. The write stays in the
// folder of `path`: a link or anything but a regular file in its place is refused and left
// alone, never followed. The error text says what failed (without the folder, which the
// caller may add where it is safe to show).
Expected<void, QString> writeAtomically(const QString& path, const QByteArray& data);

// Removes the temporary files that writeAtomically left in `folder` when a process died
// part-way through a write: only regular files of its own naming, and only those that no
// writer holds any more. Links and everything else are left alone. Call it when a folder's
// documents are loaded; gives the number removed.
int removeStaleTemporaryFiles(const QString& folder);

// Reads a whole file; the error text says what failed.
Expected<QByteArray, QString> readAll(const QString& path);

// Resolves a file name stored in a document against the folder it belongs to. Gives none
// for an empty name, an absolute name, a name with a ".." component, or one that leads
// outside `folder` (also through a symbolic link that already exists).
std::optional<QString> resolveInside(const QString& folder, const QString& storedName);
// resolveInside for a name that must be one entry directly in `folder`, as every file name a
// project stores is: none also for a name with "/" in it (so never a subfolder's entry).
std::optional<QString> resolveEntryInside(const QString& folder, const QString& storedName);

// True for an existing regular file (after following links) on a local path.
bool isRegularFile(const QString& path);
// Why `path` cannot be looked at, as the system words it ("Permission denied" where a folder
// on the way may not be entered); none when it can be, and when it simply does not exist.
std::optional<QString> lookupFailure(const QString& path);

// The application's private temporary folder (mode 0700), under $XDG_RUNTIME_DIR when set,
// otherwise under the system's temporary location, created on first use. None when it
// cannot be made, or when something that is not our own private folder stands in its place.
std::optional<QString> privateTempFolder();
// The private folder (mode 0700) for large scratch files, on disk: "Zavoro/tmp" in the user's
// cache folder ($XDG_CACHE_HOME, else ~/.cache), never the RAM-backed runtime folder. None
// when it cannot be made or is not our own private folder.
std::optional<QString> privateScratchFolder();
// `folder` as a private folder of the user's own: created with mode 0700 when missing (its
// parent must exist); none when what stands there is a link, not a folder, someone else's,
// or open to others.
std::optional<QString> privateFolder(const QString& folder);

// A folder of one job's large working files: "<prefix>-<UUID>" (mode 0700) in
// privateScratchFolder(), owned by this object and removed with everything in it when the
// object goes. For as long as it lives it holds a lock on the file ".owner" inside, so that
// removeAbandonedWorkingFolders, in this process or any other, tells it from the folder of a
// job whose process was killed.
class WorkingFolder {
public:
    // A new folder; none when the scratch folder or the folder cannot be made.
    static std::optional<WorkingFolder> make(const QString& prefix);

    WorkingFolder(WorkingFolder&& other) noexcept;
    WorkingFolder& operator=(WorkingFolder&& other) noexcept;
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    ~WorkingFolder();

    const QString& path() const { return path_; }

private:
    WorkingFolder(QString path, int lock) : path_(std::move(path)), lock_(lock) {}
    void remove();

    QString path_;
    int lock_ = -1;
};

// Removes the working folders in the scratch folder that no owner holds: those of a killed
// or crashed process (and those of older versions, which held no lock). A live job's folder
// stays, whichever process runs it; links and everything else are left alone. Call it at
// start-up; gives the number removed.
int removeAbandonedWorkingFolders();

// Qt reads file names as UTF-8 only and leaves every entry whose name is not valid UTF-8 out
// of its listings, so nothing built on it can open such an entry. Gives each folder directly
// in `folder` whose name is not valid UTF-8 and that holds an entry named `holding` a name Qt
// can read: every byte of an invalid sequence written as "%XX" (so "\xff\xfe-a" becomes
// "%FF%FE-a"). Links, hidden entries (a leading dot), other entries and other folders are left
// alone, and an entry of the new name is never replaced. One answer per folder renamed or
// left as it was.
struct UndecodableFolder {
    QString shownAs; // the old name as Qt shows it (U+FFFD in place of the bad bytes)
    Expected<QString, QString> renamed = QString(); // the new name, or why none could be given
};
std::vector<UndecodableFolder> renameUndecodableFolders(const QString& folder, const QString& holding);
// The name readable by Qt that renameUndecodableFolders gives an entry named `raw`.
QString decodableName(const QByteArray& raw);

// Moves a file to `to`, which must not exist yet: a file already there is never replaced.
// Within a file system it is one rename. Across file systems the file is copied into a hidden
// temporary file beside `to`, flushed to disk, renamed to `to` and only then removed from
// `from`; a failure removes the copy. So `to` never holds part of a file, and on any failure
// nothing is left under `to` and `from` stays as it was. The error text says what failed,
// naming the file and its folder by their own names only ("There is not enough space in
// Desktop").
Expected<void, QString> moveFile(const QString& from, const QString& to);

// Keeps a document that cannot be read for the user before a fresh one takes its place:
// renamed in its folder to "<name>.unreadable-<UTC time>". The new path, or none when it
// could not be renamed.
std::optional<QString> keepUnreadableAside(const QString& path);

} // namespace zavoro::core::files
