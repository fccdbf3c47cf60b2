/*
 * Ends a recording's project in one of two ways and keeps its time. A recording that is given up
 * goes to discardProject; one that is kept goes to completeRecordedProject, which has its files
 * checked on the check pool and then updates the project back on the context's thread. Both paths
 * clear the being-recorded mark for the project's id. RecordedTime reads no clock itself and works
 * only on the times passed in.
 */
#include "recording/RecordingProjects.h"

#include "core/Futures.h"
#include "recording/RecordedMedia.h"

#include "media/ThumbnailService.h"
#include "project/ProjectRepository.h"

#include <QDir>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace zavoro::recording {

// A null project is ignored, and without a repository only the mark and the folder are dealt with.
// The deletion's result is ignored, so the store entry goes even if the folder could not be
// removed.
void discardProject(project::ProjectRepository* repository, const project::ProjectPtr& project) {
    if (!project) return;
    recorded_media::setBeingRecorded(project->id(), false);
    if (QDir(project->folder()).exists()) (void)project->deleteProjectFolder();
    if (!repository) return;
    QList<project::ProjectPtr> kept;
    for (const project::ProjectPtr& p : repository->projects())
        if (p->id() != project->id()) kept.push_back(p);
    repository->setProjects(kept);
    repository->announceChange();
}

QFuture<RecordedFileChecks> checkRecordedFiles(const project::Project& project) {
    // Copied out here so the worker never touches the project, which may change on its own thread
    // meanwhile. A path that is not set counts as unusable.
    const auto main = project.mainVideoURL(), camera = project.cameraVideoURL(),
               mic = project.microphoneAudioURL();
    return QtConcurrent::run(&recorded_media::checkPool(), [main, camera, mic] {
        RecordedFileChecks f;
        f.main = main && recorded_media::isUsable(*main);
        if (f.main) f.mainDuration = recorded_media::durationSeconds(*main);
        f.camera = camera && recorded_media::isUsable(*camera);
        f.microphone = mic && recorded_media::isUsable(*mic);
        return f;
    });
}

void clearUnusableFiles(project::Project& project, const RecordedFileChecks& checks) {
    if (!checks.main) project.setMainVideoPath(std::nullopt);
    if (!checks.camera) project.setCameraVideoPath(std::nullopt);
    if (!checks.microphone) project.setMicrophoneAudioPath(std::nullopt);
}

void completeRecordedProject(const project::ProjectPtr& project, double duration,
                             media::ThumbnailService* thumbnails, QObject* context,
                             std::function<void(bool)> done) {
    QPointer<QObject> guard(context);
    core::thenOn(checkRecordedFiles(*project), context,
                 [project, duration, thumbnails, guard, done](RecordedFileChecks f) {
                     clearUnusableFiles(*project, f);
                     recorded_media::setBeingRecorded(project->id(), false);
                     project->setDuration(duration);
                     project->setIsComplete(f.main);
                     project->setUpdatedAt(QDateTime::currentDateTimeUtc());
                     // Holds the project by shared pointer, so it stays alive until the thumbnail
                     // step has finished.
                     auto save = [project, done, main = f.main] {
                         project->saveJSONBackup();
                         done(main);
                     };
                     // The save waits for the thumbnail so that its name gets into the backup;
                     // with nothing to make, it runs at once.
                     if (project->thumbnailPath() || !f.main || !thumbnails || !guard) return save();
                     core::thenOn(thumbnails->generateThumbnail(project), guard.data(),
                                  [project, save](QImage made) {
                                      // A failed thumbnail leaves the path unset and does not
                                      // affect the result.
                                      if (!made.isNull())
                                          project->setThumbnailPath(QStringLiteral("thumbnail.jpg"));
                                      save();
                                  });
                 });
}

void RecordedTime::start(double now) {
    start_ = now;
    paused_ = 0;
    pausedAt_.reset();
}

void RecordedTime::pause(double now) {
    // A second pause keeps the first time, so the gap is counted from where it began.
    if (!pausedAt_) pausedAt_ = now;
}

void RecordedTime::resume(double now) {
    if (pausedAt_) paused_ += now - *pausedAt_;
    pausedAt_.reset();
}

// Started at 100, paused at 110 and resumed at 115, it gives 25 at 130; while paused it stays at
// 10. A clock that steps back gives 0, not a negative time.
double RecordedTime::elapsed(double now) const {
    const double end = pausedAt_ ? *pausedAt_ : now;
    return std::max(0.0, end - start_ - paused_);
}

} // namespace zavoro::recording
