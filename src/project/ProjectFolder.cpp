// The project's folder on disk and the locations of the files named in the project.

#include "project/Project.h"

#include "core/Files.h"
#include "core/JsonCoding.h"
#include "core/Log.h"
#include "project/ProjectBackup.h"
#include "project/ProjectFolderSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zavoro::project {

namespace project_folder {

// The error text from the file helpers holds the full path, so each occurrence of it is replaced:
// with the folder "/home/u/P/abc", "cannot open /home/u/P/abc/project.json" becomes "cannot open
// abc/project.json". An empty folder leaves the text as it is.
QString withoutFolder(QString error, const QString& folder) {
    if (!folder.isEmpty()) error.replace(folder, QFileInfo(folder).fileName());
    return error;
}

// The link test has to come first, because isDir() follows a link and is true for a link to a
// folder. Failures are not reported, so callers cannot tell whether the entry is gone.
void removeEntry(const QString& path) {
    const QFileInfo info(path);
    // A link is removed itself; what it points to is never touched.
    if (info.isSymLink() || !info.isDir())
        QFile::remove(path);
    else
        QDir(path).removeRecursively();
}

bool isProxyName(const QString& entryName) {
    // Only the last extension is cut: "cam_proxy.mp4" matches, "cam_proxy.mp4.bak" does not. A dot
    // at position 0 belongs to the name, so a hidden name without an extension is compared whole.
    const qsizetype dot = entryName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? entryName.left(dot) : entryName;
    return stem.endsWith(QLatin1String("_proxy")) || stem.endsWith(QLatin1String("_proxy_clean")) ||
           stem.endsWith(QLatin1String("_proxy_tmp"));
}

// A member of Base64 data takes the document's value; every other member stays.
template <project_fields::FieldKind K, class T, class D> void takeData(T& to, const D& from) {
    // The branch is dropped at compile time for the other kinds, so their member and document
    // types need not be assignable to each other.
    if constexpr (K == project_fields::FieldKind::Blob) to = from;
}

} // namespace project_folder

QString Project::projectsDirectory() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString dir = base + QStringLiteral("/Zavoro/Projects");
    QDir().mkpath(dir); // a failure shows up in the writes that follow
    return dir;
}

// The folder a project was loaded from wins over the one derived from its id, so a project whose
// folder has another name keeps working there. The derived path also creates the projects
// directory, but not the project's own folder.
QString Project::folder() const {
    if (!loadedFolder_.isEmpty()) return loadedFolder_;
    return projectsDirectory() + QLatin1Char('/') + core::json::uuidQText(id_);
}

// Cleaning drops a trailing slash, which matters because QFileInfo("/a/P/").fileName() is empty,
// and the folder's name is used in error texts and in ownFileMovedWithFolder.
void Project::setLoadedFolder(QString folder) {
    loadedFolder_ = QDir::cleanPath(folder);
}

// mkpath also succeeds for a folder that already exists, so this can be called again before any
// save.
core::Expected<void, QString> Project::createProjectFolder() const {
    const QString dir = folder();
    if (QDir().mkpath(dir)) return {};
    return core::unexpected(
        QStringLiteral("could not create the project folder %1").arg(QFileInfo(dir).fileName()));
}

// The checks run from link to existence to kind, since exists() and isDir() look through a link at
// its target.
core::Expected<void, QString> Project::deleteProjectFolder() const {
    const QString dir = folder();
    const QFileInfo info(dir);
    if (info.isSymLink())
        return core::unexpected(QStringLiteral("the project folder is a link; it was left alone"));
    if (!info.exists()) return core::unexpected(QStringLiteral("the project folder does not exist"));
    if (!info.isDir()) return core::unexpected(QStringLiteral("the project folder is not a folder"));
    // removeRecursively carries on past an entry it cannot remove, so after this error part of the
    // contents may already be gone.
    if (!QDir(dir).removeRecursively())
        return core::unexpected(QStringLiteral("the project folder could not be removed completely"));
    return {};
}

// Turns a stored media path into a location: an absolute path is used as stored unless its file
// moved along with the folder, and a relative one is looked up in the folder. A value does not
// promise that the file exists.
std::optional<QString> Project::mediaLocation(const std::optional<QString>& stored) const {
    if (!stored) return std::nullopt;
    // An imported file stays where it is; a file of the folder's own goes with the folder.
    if (stored->startsWith(QLatin1Char('/'))) return ownFileMovedWithFolder(*stored).value_or(*stored);
    return core::files::resolveEntryInside(folder(), *stored);
}

// Finds a file whose stored absolute path dates from before the folder moved. With the folder now
// at "/new/P", the stored "/old/P/main.mp4" gives "/new/P/main.mp4" if that file exists. No value
// means that the stored path should be used unchanged.
std::optional<QString> Project::ownFileMovedWithFolder(const QString& path) const {
    if (!path.startsWith(QLatin1Char('/'))) return std::nullopt;
    const QFileInfo stored(QDir::cleanPath(path));
    const QString here = QDir::cleanPath(folder());
    const QString was = stored.absolutePath();
    if (was == here) return std::nullopt;
    const QString wasName = QFileInfo(was).fileName();
    // The old parent must bear the folder's present name or the project's id. The id covers a
    // folder that had its default name when the path was stored and was renamed later.
    if (wasName != QFileInfo(here).fileName() && wasName != core::json::uuidQText(id_)) return std::nullopt;
    auto now = core::files::resolveEntryInside(here, stored.fileName());
    // Without this test, an imported file from a like-named folder elsewhere would be redirected
    // to a file that is not there.
    if (!now || !QFileInfo::exists(*now)) return std::nullopt;
    return now;
}

std::optional<QString> Project::sidecarLocation(const QString& stored) const {
    // Sidecar names always belong inside the folder, also when they begin with "/".
    qsizetype start = 0;
    while (start < stored.size() && stored[start] == QLatin1Char('/'))
        ++start;
    return core::files::resolveEntryInside(folder(), stored.mid(start));
}

std::optional<QString> Project::mainVideoURL() const {
    return mediaLocation(mainVideoPath_);
}
std::optional<QString> Project::cameraVideoURL() const {
    return mediaLocation(cameraVideoPath_);
}
std::optional<QString> Project::microphoneAudioURL() const {
    return mediaLocation(microphoneAudioPath_);
}

std::optional<QString> Project::thumbnailURL() const {
    if (!thumbnailPath_) return std::nullopt;
    return sidecarLocation(*thumbnailPath_);
}

// A stored name is returned even when its file is missing, while the default name counts only if
// the file exists. Callers must therefore be ready for a path that cannot be opened.
std::optional<QString> Project::zoomsDataURL() const {
    if (zoomsDataPath_) return sidecarLocation(*zoomsDataPath_);
    auto fallback = sidecarLocation(QStringLiteral("zooms.json"));
    if (fallback && QFileInfo::exists(*fallback)) return fallback;
    return std::nullopt;
}

// Unlike the zoom data, a stored name whose file is missing is passed over here, and the search
// goes on beside the main video.
std::optional<QString> Project::cursorDataURL() const {
    if (cursorDataPath_) {
        auto stored = sidecarLocation(*cursorDataPath_);
        if (stored && QFileInfo::exists(*stored)) return stored;
    }
    const auto video = mainVideoURL();
    if (!video) return std::nullopt;
    const QString beside = QFileInfo(*video).absolutePath() + QStringLiteral("/cursor.json");
    if (core::files::isRegularFile(beside)) return beside;
    return std::nullopt;
}

// Drops the file name and two folders, then looks for "cursors" there: "/r/a/b/main.mp4" becomes
// "/r/a/b", "/r/a" and "/r", which gives "/r/cursors". A shorter path stops at the root.
std::optional<QString> Project::cursorImagesDirectoryURL() const {
    const auto video = mainVideoURL();
    if (!video) return std::nullopt;
    QString dir = QDir::cleanPath(*video);
    for (int i = 0; i < 3; ++i) {
        const qsizetype slash = dir.lastIndexOf(QLatin1Char('/'));
        dir = slash > 0 ? dir.left(slash) : QStringLiteral("/");
    }
    // The root is replaced by an empty string to avoid "//cursors".
    const QString cursors = (dir == QLatin1String("/") ? QString() : dir) + QStringLiteral("/cursors");
    if (QFileInfo::exists(cursors)) return cursors;
    return std::nullopt;
}

// Copies the other project's fields into this object, so that holders of this one see the new
// values without changing pointers.
void Project::takeValuesOf(const Project& other) {
    // When the other project is only a card and this one is whole, the Base64 fields and the whole
    // state are kept; copying them would lose data that has already been read.
    const bool keepData = other.cardOnly_ && !cardOnly_;
#define ZAVORO_PROJECT_TAKE(name, setter, kind, presence, signal, initial, docIndex)                         \
    if (!(keepData && project_fields::FieldKind::kind == project_fields::FieldKind::Blob))                   \
        setter(other.name());
    ZAVORO_PROJECT_FIELDS(ZAVORO_PROJECT_TAKE)
#undef ZAVORO_PROJECT_TAKE
    loadedFolder_ = other.loadedFolder_;
    if (!keepData) cardOnly_ = other.cardOnly_;
}

// Fills in the Base64 data of a project that was loaded as a card. Every check comes before the
// first assignment, so a failure leaves the object as it was and a later call can try again.
core::Expected<void, QString> Project::readWhole() {
    if (!cardOnly_) return {};
    const auto path = core::files::resolveInside(folder(), QLatin1String(projectDocumentName));
    if (!path) return core::unexpected(QStringLiteral("project.json leads outside its folder"));
    auto bytes = core::files::readAll(*path);
    if (!bytes) return core::unexpected(project_folder::withoutFolder(bytes.error(), folder()));
    auto whole = ProjectBackup::decode(*bytes);
    if (!whole) return core::unexpected(whole.error());
    // The document may have been replaced since the card was read, and data of another project
    // must not be mixed into this one.
    if (core::json::parseUuid(whole->id.toStdString()) != id_)
        return core::unexpected(QStringLiteral("project.json now holds another project"));
#define ZAVORO_PROJECT_DATA(name, setter, kind, presence, signal, initial, docIndex)                         \
    project_folder::takeData<project_fields::FieldKind::kind>(name##_, whole->name);
    ZAVORO_PROJECT_FIELDS(ZAVORO_PROJECT_DATA)
#undef ZAVORO_PROJECT_DATA
    cardOnly_ = false;
    return {};
}

// A card is completed first, because encoding it as it stands would write a document without its
// Base64 data. When that reading fails, nothing is written and the document on disk stays as it
// is.
bool Project::saveJSONBackup() {
    if (cardOnly_)
        if (auto whole = readWhole(); !whole) {
            core::logLine(QStringLiteral("Failed to save JSON backup: its data could not be read: ") +
                          whole.error());
            return false;
        }
    const QString dir = folder();
    auto bytes = backup().encode();
    if (!bytes) {
        core::logLine(QStringLiteral("Failed to save JSON backup: ") + bytes.error());
        return false;
    }
    auto written =
        core::files::writeAtomically(dir + QLatin1Char('/') + QLatin1String(projectDocumentName), *bytes);
    if (!written) {
        core::logLine(QStringLiteral("Failed to save JSON backup: ") + written.error());
        return false;
    }
    return true;
}

// Works in two passes: first the files named by the two fields, then whatever else in the folder
// has a proxy name, such as a leftover "_proxy_tmp" file that no field mentions.
void Project::deleteProxyFiles() {
    for (const auto* stored : {&mainProxyVideoPath_, &cameraProxyVideoPath_}) {
        if (!*stored) continue;
        if (auto path = sidecarLocation(**stored)) project_folder::removeEntry(*path);
    }
    const QDir dir(folder());
    if (dir.exists()) {
        const auto entries = dir.entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries)
            if (project_folder::isProxyName(entry.fileName())) project_folder::removeEntry(entry.filePath());
    }
    // The fields are cleared whatever the removals achieved. The change is in memory only until
    // the project is saved.
    setMainProxyVideoPath(std::nullopt);
    setCameraProxyVideoPath(std::nullopt);
}

} // namespace zavoro::project
