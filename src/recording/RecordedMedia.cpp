/*
 * Judges recorded files and repairs what an interrupted recording left in its folder. Media left
 * under hidden partial names is rebuilt into its final name and kept only if it can be decoded;
 * cursor and zoom files are rebuilt from their journals. In both cases the leftover is deleted
 * only once a finished file is in place, so a failed attempt can be repeated. A set held in memory
 * tells which projects are being recorded now.
 */
#include "recording/RecordedMedia.h"

#include "recording/RecordingRules.h"

#include "capture/TrackingJournal.h"
#include "core/Log.h"
#include "platform/av/AudioReader.h"
#include "platform/av/MediaSource.h"
#include "platform/av/MediaWriter.h"
#include "platform/av/VideoReader.h"
#include "project/ZoomData.h"
#include "timeline/CursorRecording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <unistd.h>

namespace zavoro::recording::recorded_media {

namespace {

// Recovery touches partial files of these names only, and this is also the order in which found
// files are reported.
const QStringList kRecordingNames = {
    QStringLiteral("main.mov"),   QStringLiteral("main.mp4"),       QStringLiteral("camera.mov"),
    QStringLiteral("camera.mp4"), QStringLiteral("microphone.m4a"), QStringLiteral("microphone.caf"),
};

platform::av::ContainerFormat containerOf(const QString& name) {
    if (name.endsWith(QLatin1String(".mp4"))) return platform::av::ContainerFormat::mp4;
    if (name.endsWith(QLatin1String(".m4a"))) return platform::av::ContainerFormat::m4a;
    if (name.endsWith(QLatin1String(".caf"))) return platform::av::ContainerFormat::caf;
    return platform::av::ContainerFormat::mov;
}

} // namespace

// A single thread makes the jobs run one after another. The pool is never deleted, so no
// destructor waits for a running job at exit.
QThreadPool& checkPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

// Creating a file in a folder takes both write and search permission, hence the two flags.
bool takesWrites(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// Decodes a first frame or chunk, since readable headers do not prove readable content. A file
// whose picture fails but whose sound decodes still counts as usable.
bool isUsable(const QString& path) {
    auto info = platform::av::probeMedia(path);
    if (!info) return false;
    if (info->firstVideo()) {
        auto reader = platform::av::VideoReader::open(path);
        if (reader) {
            auto frame = reader->next();
            if (frame && frame->has_value()) return true;
        }
    }
    if (info->firstAudio()) {
        auto reader = platform::av::AudioReader::open(path, {});
        if (reader) {
            auto chunk = reader->next();
            if (chunk && chunk->has_value()) return true;
        }
    }
    return false;
}

std::optional<double> durationSeconds(const QString& path) {
    auto info = platform::av::probeMedia(path);
    if (!info || !info->duration.isValid()) return std::nullopt;
    return info->duration.seconds();
}

namespace {
// Held in memory without a lock, so calls must stay on one thread. After a restart it is empty,
// and a project cut off by a crash no longer counts as being recorded.
QSet<QUuid>& beingRecorded() {
    static QSet<QUuid> ids;
    return ids;
}
} // namespace

void setBeingRecorded(const QUuid& project, bool active) {
    if (active)
        beingRecorded().insert(project);
    else
        beingRecorded().remove(project);
}

bool isBeingRecorded(const QUuid& project) {
    return beingRecorded().contains(project);
}

bool isRecordingFileName(const QString& name) {
    return kRecordingNames.contains(name);
}

QStringList finaliseInterrupted(const QString& folder) {
    // Captures the final name: ".main.mov.partial-1a2b" gives "main.mov".
    static const QRegularExpression partial(QStringLiteral("^\\.(.+)\\.partial-[0-9a-fA-F-]+$"));
    const QDir dir(folder);
    // Hidden files must be asked for, because the partial names begin with a dot.
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const auto match = partial.match(entry.fileName());
        if (!match.hasMatch() || !isRecordingFileName(match.captured(1)) || entry.isSymLink()) continue;
        const QString name = match.captured(1);
        const QString target = dir.filePath(name);
        if (QFileInfo::exists(target)) {
            // A usable final file makes the partial one redundant. If the final file is not
            // usable, both are left as they are.
            if (isUsable(target)) QFile::remove(entry.absoluteFilePath());
            continue;
        }
        auto remuxed = platform::av::salvageFile(entry.absoluteFilePath(), target, containerOf(name));
        // The partial file is the only copy until the rebuilt one has been decoded, so it is
        // deleted after that test.
        if (remuxed && isUsable(target)) {
            QFile::remove(entry.absoluteFilePath());
            core::logLine(QStringLiteral("[Recovery] Finalised ") + name);
        } else {
            // An unusable result left here would make the next run find an existing target and
            // pass over the partial file.
            if (remuxed) QFile::remove(target);
            core::logLine(QStringLiteral("[Recovery] Could not finalise ") + name +
                          (remuxed ? QString() : QStringLiteral(": ") + remuxed.error().detail));
        }
    }
    QStringList present;
    for (const QString& name : kRecordingNames)
        if (QFileInfo(dir.filePath(name)).isFile()) present << name;
    return present;
}

TrackingFiles restoreTrackingFiles(const QString& folder) {
    const QDir dir(folder);
    const QString cursorPath = dir.filePath(QString::fromLatin1(timeline::cursorRecordingFileName));
    const QString zoomsPath = dir.filePath(QString::fromLatin1(project::zoomsDocumentName));
    const QString cursorJournal = dir.filePath(QString::fromLatin1(capture::cursorJournalName));
    const QString mouseJournal = dir.filePath(QString::fromLatin1(capture::mouseJournalName));
    auto isJournal = [](const QString& path) {
        const QFileInfo info(path);
        return info.isFile() && !info.isSymLink();
    };

    // Read before any journal is deleted, because it serves the cursor file and, when there is no
    // mouse journal, the click events too.
    const std::optional<capture::CursorJournal> cursor =
        isJournal(cursorJournal) ? capture::readCursorJournal(cursorJournal) : std::nullopt;
    if (cursor && !QFileInfo::exists(cursorPath)) {
        if (auto written = timeline::writeCursorRecording(cursor->recording, cursorPath); !written)
            core::logLine(QStringLiteral("[Recovery] Could not write the cursor data: ") + written.error());
    }
    // Recorded mouse events are preferred; otherwise clicks are derived from the cursor journal.
    // This condition guarantees that cursor holds a value in that second case.
    if (!QFileInfo::exists(zoomsPath) && (isJournal(mouseJournal) || cursor)) {
        project::ZoomData zooms;
        if (isJournal(mouseJournal))
            zooms.cursorEvents = capture::readMouseJournal(mouseJournal);
        else
            zooms.cursorEvents = recording_rules::deriveClickEvents(cursor->recording, cursor->bounds);
        if (!writeZoomDataFile(zoomsPath, zooms))
            core::logLine(QStringLiteral("[Recovery] Could not write the zoom data"));
    }
    TrackingFiles present;
    present.cursor = QFileInfo(cursorPath).isFile();
    present.zooms = QFileInfo(zoomsPath).isFile();
    // Each journal goes only when its finished file is on disk, so a failed write leaves it for
    // another try.
    if (present.cursor && isJournal(cursorJournal)) QFile::remove(cursorJournal);
    if (present.zooms && isJournal(mouseJournal)) QFile::remove(mouseJournal);
    return present;
}

} // namespace zavoro::recording::recorded_media
