/*
 * Turns a video file into a project in alternating steps: a pool thread probes the file, the GUI
 * context builds the project from those facts, a pool thread grabs and writes the thumbnail, and
 * the GUI context delivers the result. Only plain values such as paths, sizes and a flag pass
 * between the threads, so the project object is touched in the GUI steps alone. Each asynchronous
 * function keeps its promise in a shared pointer held by its continuations, and each path through
 * them finishes that promise.
 */
#include "media/ImportedProject.h"

#include "core/Futures.h"
#include "media/FrameGrabber.h"
#include "media/ImportCheck.h"
#include "media/ThumbnailService.h"
#include "platform/av/MediaSource.h"
#include "platform/av/VideoReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace zavoro::media {

QString defaultProjectName() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool isHDRFormat(const platform::av::VideoStreamInfo& track) {
    if (track.colors.transfer == platform::av::TransferFunction::hlg ||
        track.colors.transfer == platform::av::TransferFunction::pq)
        return true;
    // Wide primaries are enough by themselves, whatever the transfer is. Failing that, depth
    // counts only together with the "hvc1" tag: a 10-bit track with another tag and BT.709 colours
    // is taken as standard range.
    if (track.colors.primaries == platform::av::ColorPrimaries::bt2020) return true;
    return track.codecTag == QLatin1String("hvc1") && track.bitDepth >= 10;
}

namespace {

QObject* guiContext() {
    return QCoreApplication::instance();
}

// The probed values that the GUI step needs, carried by value out of the worker.
struct ImportFacts {
    double width = 1920, height = 1080;
    std::int64_t fps = 30;
    QString colorMode = QStringLiteral("sdr");
    double duration = 0;
};

core::Expected<ImportFacts, QString> readFacts(const QString& path) {
    // A project is made only of a file with a picture: the editor, its preview and the export
    // all draw from the main video's picture.
    auto info = media::probeForImport(path, media::ImportKind::video);
    if (!info) return core::unexpected(info.error());
    ImportFacts f;
    // An unknown duration becomes 0 and does not stop the import.
    f.duration = info->duration.isValid() ? info->duration.seconds() : 0.0;
    if (const platform::av::StreamInfo* s = info->firstVideo()) {
        const platform::av::VideoStreamInfo& v = *s->video;
        if (!v.hasPictureSize())
            return core::unexpected(
                QStringLiteral(
                    "The file \u201C%1\u201D cannot be imported: its picture size is not supported")
                    .arg(QFileInfo(path).fileName()));
        // The stored size as shown (non-square pixels widened), turned by the display
        // transform: a quarter turn gives portrait.
        const QSizeF shown = v.displaySize();
        f.width = shown.width();
        f.height = shown.height();
        // The average rate goes first and the nominal one stands in when it is not valid. The
        // result is rounded to a whole number, so 30000/1001 (about 29.97) becomes 30 and
        // 24000/1001 becomes 24.
        const platform::av::Rational rate =
            v.averageFrameRate.isValid() ? v.averageFrameRate : v.nominalFrameRate;
        f.fps = static_cast<std::int64_t>(std::round(rate.toDouble()));
        f.colorMode = isHDRFormat(v) ? QStringLiteral("hdr") : QStringLiteral("sdr");
    }
    return f;
}

} // namespace

QFuture<void> generateProjectThumbnail(const project::ProjectPtr& project, const QString& videoPath) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    // Without a project the caller still gets a finished future, so code waiting on it goes on.
    if (!project) {
        promise->finish();
        return done;
    }
    // The path is worked out before the job starts, so the worker needs no access to the project.
    const QString target = project->folder() + QStringLiteral("/thumbnail.jpg");
    core::thenOn(QtConcurrent::run(QThreadPool::globalInstance(),
                                   [videoPath, target] {
                                       auto reader = platform::av::VideoReader::open(videoPath);
                                       if (!reader || !reader->info().duration.isValid()) return false;
                                       const double d = reader->info().duration.seconds();
                                       // A 60 s video gives 5 s and an 8 s one gives 4 s; at
                                       // exactly 10 s both branches give 5 s.
                                       const double at = d > 10 ? 5.0 : d * 0.5;
                                       auto frame = grabFrame(*reader, at, true, QSize(640, 360));
                                       if (!frame) return false;
                                       return writeThumbnailJpeg(frame->image, target, 80);
                                   }),
                 guiContext(), [project, promise](bool written) {
                     // The path is stored relative to the project folder. The promise finishes
                     // whether or not a picture was written, so a failed thumbnail cannot hold up
                     // an import.
                     if (written) project->setThumbnailPath(QStringLiteral("thumbnail.jpg"));
                     promise->finish();
                 });
    return done;
}

QFuture<ImportResult> createImportedProject(const QString& videoPath, std::optional<QString> name) {
    auto promise = std::make_shared<QPromise<ImportResult>>();
    promise->start();
    QFuture<ImportResult> result = promise->future();
    // Resolved before the work goes to another thread, so a relative path is read against the
    // working directory at the time of the call.
    const QString absolute = QFileInfo(videoPath).absoluteFilePath();
    core::thenOn(
        QtConcurrent::run(QThreadPool::globalInstance(), [absolute] { return readFacts(absolute); }),
        guiContext(), [promise, absolute, name](core::Expected<ImportFacts, QString> facts) {
            if (!facts) {
                promise->addResult(ImportResult(core::unexpected(facts.error())));
                promise->finish();
                return;
            }
            // Only the last suffix is cut off: "trip.day1.mp4" gives "trip.day1".
            const QString projectName = name ? *name : QFileInfo(absolute).completeBaseName();
            project::ProjectPtr project =
                project::Project::make(projectName, 0, QStringLiteral("Imported"), facts->width,
                                       facts->height, facts->fps, false, QStringLiteral("Vuzev Adaz"));
            project->setIsImported(true);
            project->setIsComplete(true);
            project->setDuration(facts->duration);
            project->setRecordedColorMode(facts->colorMode);
            // On failure the folder is removed again in case it was partly made. The outcome of
            // that removal is ignored so that the user sees the first error.
            if (auto made = project->createProjectFolder(); !made) {
                (void)project->deleteProjectFolder();
                promise->addResult(
                    ImportResult(core::unexpected(QStringLiteral("Import failed: ") + made.error())));
                promise->finish();
                return;
            }
            project->setMainVideoPath(absolute);
            // The result waits for the thumbnail attempt but does not depend on its success. The
            // captured pointer keeps the project alive until then.
            core::thenOn(generateProjectThumbnail(project, absolute), guiContext(), [promise, project] {
                promise->addResult(ImportResult(project));
                promise->finish();
            });
        });
    return result;
}

} // namespace zavoro::media
