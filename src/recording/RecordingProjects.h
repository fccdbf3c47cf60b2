#pragma once
// What every coordinator does with the project it records: discard it (folder and store
// entry), check its recorded files when it stops, and keep its recorded time on the clock.

#include "project/Project.h"

#include <QFuture>

#include <optional>

namespace zavoro {

class ProjectRepository;

// Deletes the project's folder (a missing one is fine) and removes every entry with its id
// from the store, announcing the change.
void discardProject(ProjectRepository* repository, const ProjectPtr& project);

// Which of the project's recorded files have a decodable stream. Checked off the GUI
// thread, one check at a time; the future finishes on the GUI thread's side of .then().
struct RecordedFileChecks {
    bool main = false, camera = false, microphone = false;
};
QFuture<RecordedFileChecks> checkRecordedFiles(const Project& project);
// Clears the names of the files that failed the checks.
void clearUnusableFiles(Project& project, const RecordedFileChecks& checks);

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

} // namespace zavoro
