#pragma once
// What every coordinator does with the project it records: discard it (folder and store
// entry), check its recorded files when it stops, and keep its recorded time on the clock.

#include "project/Project.h"

#include <QFuture>
#include <QObject>

#include <functional>

#include <optional>

namespace zavoro::project {
class ProjectRepository;
} // namespace zavoro::project
namespace zavoro::media {
class ThumbnailService;
} // namespace zavoro::media

namespace zavoro::recording {

// Deletes the project's folder (a missing one is fine) and removes every entry with its id
// from the store, announcing the change.
void discardProject(project::ProjectRepository* repository, const project::ProjectPtr& project);

// Which of the project's recorded files have a decodable stream. Checked off the GUI
// thread, one check at a time; continued through core::thenOn, the result arrives on the GUI thread.
struct RecordedFileChecks {
    bool main = false, camera = false, microphone = false;
    std::optional<double> mainDuration; // of a usable main video, when its file states one
};
QFuture<RecordedFileChecks> checkRecordedFiles(const project::Project& project);
// Clears the names of the files that failed the checks.
void clearUnusableFiles(project::Project& project, const RecordedFileChecks& checks);

// The end of a kept recording: checks the files, clears the unusable ones, sets the
// duration, completeness (a usable main video) and update time, makes the thumbnail when
// there is none, writes project.json, then calls `done` on `context`'s thread.
void completeRecordedProject(const project::ProjectPtr& project, double duration,
                             media::ThumbnailService* thumbnails, QObject* context,
                             std::function<void(bool mainUsable)> done);

// Recorded time from the clock, pauses excluded.
class RecordedTime {
public:
    void start(double now);
    void pause(double now);
    void resume(double now);
    bool isPaused() const { return pausedAt_.has_value(); }
    double elapsed(double now) const;

private:
    double start_ = 0, paused_ = 0;
    std::optional<double> pausedAt_;
};

} // namespace zavoro::recording
