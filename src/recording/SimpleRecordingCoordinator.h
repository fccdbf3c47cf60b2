#pragma once
// What the camera-only and the device recordings share: their state and recorded time
// (the clock minus pauses) with the tray item, pause and resume over the recorders they
// started, and the end that holds every recorder at one clock value, stops them one after
// another and then discards the project or hands it on to be completed. Lives on the GUI
// thread.

#include "recording/DependencyContainer.h"
#include "recording/RecordingProjects.h"
#include "recording/SimpleRecordingState.h"

#include "project/ProjectRepository.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace zavoro::recording {

class SimpleRecordingCoordinator : public QObject {
    Q_OBJECT
public:
    bool isRecording() const { return isRecording_; }
    double recordingDuration() const { return recordingDuration_; }
    const SimpleRecordingState& recordingState() const { return state_; }
    const project::ProjectPtr& currentProject() const { return currentProject_; }
    project::ProjectRepository* repository() const { return repository_; }
    void setRepository(project::ProjectRepository* repository) { repository_ = repository; }

    void stopRecording() { end(true); }
    void cancelRecording() { end(false); }
    void pauseRecording();
    void resumeRecording();

signals:
    void stateChanged();
    void isRecordingChanged();
    void recordingDurationChanged();
    // The recording stopped by itself (a file could not be written further, the disk is full)
    // and ended as a stop would: what the user is told.
    void recordingCutShort(const QString& message);
    // A kept recording whose files lack something (sound that stopped early): what the user is told.
    void recordingWarned(const QString& message);

protected:
    // One recorder this recording started, in the order they are stopped; the first is the
    // main video's.
    struct Recorder {
        std::function<void(double now)> pause;
        std::function<void(double now)> resume;
        std::function<void(StopCompletion)> stop;
    };

    static Recorder recorder(CameraRecorderProtocol* camera);
    static Recorder recorder(MicrophoneRecorderProtocol* microphone);

    SimpleRecordingCoordinator(DependencyContainer container, QObject* parent);

    // The recorders running now.
    virtual std::vector<Recorder> recorders() = 0;
    // A kept recording once every recorder stopped; ends with finish().
    virtual void complete(const project::ProjectPtr& project, double duration,
                          const RecorderStopResult& main) = 0;
    // The recorded time, every tenth of a second while recording.
    virtual void durationTicked(double) {}
    // Clears what one recording of the subclass kept.
    virtual void reset() {}

    bool canStart() const { return !isRecording_ && !ending_; }
    // For each recorder's start: a file of `project` that cannot be written further stops the
    // recording as a stop would, keeping what was written.
    WriteFailure stopOnWriteFailure(const project::ProjectPtr& project);
    // Everything started: the project is the current one and the clock runs from `origin`.
    void began(const project::ProjectPtr& project, double origin);
    // The recording is over; a main video that does not decode is told to the user.
    void finish(bool mainUsable);
    void setState(SimpleRecordingState s);

    DependencyContainer deps_;
    QPointer<project::ProjectRepository> repository_;

private:
    void end(bool keep);
    void stopFrom(std::size_t index, std::vector<Recorder> recorders, std::optional<RecorderStopResult> main,
                  std::function<void(RecorderStopResult)> done);
    void setIsRecording(bool v);

    bool isRecording_ = false;
    bool ending_ = false;
    std::optional<QString> writeFailure_;
    QStringList warnings_; // the recorders' warnings of the recording being ended
    double recordingDuration_ = 0;
    SimpleRecordingState state_;
    project::ProjectPtr currentProject_;
    RecordedTime time_;
    QTimer durationTimer_;
};

} // namespace zavoro::recording
