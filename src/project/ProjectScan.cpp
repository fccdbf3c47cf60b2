#include "project/ProjectScan.h"

#include "core/Files.h"
#include "core/JsonCoding.h"
#include "core/Log.h"
#include "project/ProjectBackup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include <sys/stat.h>

namespace zavoro::project {

namespace {

void reportLoadFailure(const QString& folderName, const QString& error) {
    core::logLine(QStringLiteral("Failed to load project from ") + folderName + QStringLiteral(": ") + error);
}

std::int64_t changedNs(const struct stat& st) {
    return std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// The project's name in a document that did not read, for telling the user which one it is;
// empty when the document gives none.
QString nameInDocument(const QByteArray& bytes) {
    const auto doc = core::json::parseDocument<nlohmann::json>(bytes, false);
    if (!doc.is_object()) return {};
    const auto name = doc.find("name");
    if (name == doc.end() || !name->is_string()) return {};
    return QString::fromStdString(name->get<std::string>()).trimmed();
}

// Reads what a card shows of the project in one folder of the projects folder; none when it
// cannot be used (after reporting why, with `found` marked failed). A folder without
// project.json is skipped silently; one that may not be looked into (another account's
// copy, say) is reported.
ProjectPtr loadFolder(const QString& folderPath, const QString& folderName, ScannedFolder& found,
                      int& documentsRead) {
    const QString plainPath = folderPath + QLatin1Char('/') + QLatin1String(projectDocumentName);
    found.shownName = folderName;
    auto fail = [&](const QString& why) -> ProjectPtr {
        reportLoadFailure(folderName, why);
        found.outcome = ScannedFolder::Outcome::failed;
        found.failure = why;
        return nullptr;
    };
    if (const auto why = core::files::lookupFailure(plainPath))
        return fail(QStringLiteral("the folder cannot be read: ") + *why);
    if (!QFileInfo::exists(plainPath) && !QFileInfo(plainPath).isSymLink()) return nullptr;

    const auto docPath = core::files::resolveInside(folderPath, QLatin1String(projectDocumentName));
    if (!docPath) return fail(QStringLiteral("project.json leads outside its folder"));
    if (!core::files::isRegularFile(*docPath))
        return fail(QStringLiteral("project.json is not a regular file"));
    ++documentsRead;
    auto bytes = core::files::readAll(*docPath);
    if (!bytes) return fail(bytes.error());
    auto backup = ProjectBackup::decode(*bytes, ProjectBackup::Members::withoutData);
    if (!backup) {
        if (const QString name = nameInDocument(*bytes); !name.isEmpty()) found.shownName = name;
        return fail(backup.error());
    }
    if (!backup->name.trimmed().isEmpty()) found.shownName = backup->name;
    // The folder's files belong to the project whose id it holds; without a usable id the
    // project could not be told apart from any other, so it is not listed at all.
    if (!core::json::parseUuid(backup->id.toStdString()))
        return fail(QStringLiteral("id: not a valid UUID; the project was skipped"));
    ProjectPtr project = Project::make(*backup);
    project->setCardOnly(true);
    project->setLoadedFolder(folderPath);
    found.outcome = ScannedFolder::Outcome::read;
    return project;
}

} // namespace

FolderStamp stampOfFolder(const QString& folderPath) {
    FolderStamp stamp;
    struct stat folder {
    }, document{};
    const QByteArray path = QFile::encodeName(folderPath);
    if (::stat(path.constData(), &folder) != 0) return stamp;
    if (::stat((path + '/' + projectDocumentName).constData(), &document) != 0) return stamp;
    stamp.folderChangedNs = changedNs(folder);
    stamp.documentChangedNs = changedNs(document);
    stamp.documentSize = std::int64_t(document.st_size);
    stamp.documentFile = std::uint64_t(document.st_ino);
    stamp.valid = true;
    return stamp;
}

ProjectScan scanProjectsFolder(const QString& projectsDirectory, const QHash<QString, FolderStamp>& known,
                               QThread* owner, const std::atomic<bool>* cancel, const ScanProgress& onRead) {
    ProjectScan scan;
    const QFileInfo dirInfo(projectsDirectory);
    if (!dirInfo.isDir() || !dirInfo.isReadable()) {
        core::logLine(QStringLiteral("Failed to load projects: the projects folder cannot be listed"));
        return scan;
    }
    scan.listed = true;
    // Qt cannot open a folder whose name is not valid UTF-8 (a copy from another system, say):
    // such a project folder takes a name it can open before the folder is listed.
    for (const auto& folder :
         core::files::renameUndecodableFolders(projectsDirectory, QLatin1String(projectDocumentName))) {
        if (folder.renamed)
            core::logLine(QStringLiteral("Renamed the project folder ") + folder.shownAs +
                          QStringLiteral(" to ") + *folder.renamed +
                          QStringLiteral(": its name was not valid UTF-8"));
        else
            reportLoadFailure(folder.shownAs,
                              QStringLiteral("its name is not valid UTF-8 and it could not be renamed: ") +
                                  folder.renamed.error());
    }
    // Hidden entries and links are left out; only the folder's own entries are looked at.
    const auto entries = QDir(projectsDirectory)
                             .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    scan.folders.reserve(size_t(entries.size()));
    for (const QFileInfo& entry : entries) {
        ScannedFolder found;
        found.folder = entry.absoluteFilePath();
        found.stamp = stampOfFolder(found.folder);
        scan.folders.push_back(std::move(found));
    }
    // The documents written last are read first, so that the newest cards come first; the
    // result keeps the listing's order.
    std::vector<std::size_t> readingOrder(scan.folders.size());
    for (std::size_t i = 0; i < readingOrder.size(); ++i)
        readingOrder[i] = i;
    std::stable_sort(readingOrder.begin(), readingOrder.end(), [&](std::size_t a, std::size_t b) {
        return scan.folders[a].stamp.documentChangedNs > scan.folders[b].stamp.documentChangedNs;
    });
    std::vector<ScannedFolder> readSinceHandedOver;
    bool handedOver = false;
    QElapsedTimer sinceHandedOver;
    sinceHandedOver.start();
    for (const std::size_t next : readingOrder) {
        ScannedFolder& found = scan.folders[next];
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            scan.cancelled = true;
            return scan;
        }
        if (found.stamp.valid) {
            const auto seen = known.constFind(found.folder);
            if (seen != known.cend() && *seen == found.stamp) {
                found.outcome = ScannedFolder::Outcome::unchanged;
                continue;
            }
        }
        // What a save cut short by a killed process left behind goes first; that changes the
        // folder, so the stamp is taken again, before the document is read.
        if (core::files::removeStaleTemporaryFiles(found.folder) > 0)
            found.stamp = stampOfFolder(found.folder);
        found.project =
            loadFolder(found.folder, QFileInfo(found.folder).fileName(), found, scan.documentsRead);
        if (!found.project) continue;
        if (owner && owner != QThread::currentThread()) found.project->moveToThread(owner);
        if (!onRead) continue;
        readSinceHandedOver.push_back(found);
        // The first card goes at once; the rest in batches.
        if (!handedOver || sinceHandedOver.elapsed() >= 100) {
            handedOver = true;
            onRead(std::exchange(readSinceHandedOver, {}));
            sinceHandedOver.restart();
        }
    }
    return scan;
}

} // namespace zavoro::project
