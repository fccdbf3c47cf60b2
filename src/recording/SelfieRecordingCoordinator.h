#pragma once
// Runs one camera-only recording: the camera picture is the project's main video, the
// microphone its own file. Creates the project (recording type "me") and its folder, keeps
// the recorded time (the clock minus pauses), shows the tray item, and on stop checks the
// files, completes the project, makes its thumbnail and writes project.json. Cancel
// discards the recording. Lives on the GUI thread.

#include "recording/DependencyContainer.h"
#include "recording/RecordingProjects.h"
#include "recording/SimpleRecordingState.h"

#include "project/ProjectRepository.h"
#include "services/ChoiceTypes.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace zavoro {

// The camera-only recording window's shared state that the coordinator reads and writes.
class SelfieRecordingManager final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    CameraAspectRatio selectedAspectRatio() const { return aspect_; }
    void setSelectedAspectRatio(CameraAspectRatio a) {
        if (a == aspect_) return;
        aspect_ = a;
        emit selectedAspectRatioChanged();
    }
    double recordingDuration() const { return duration_; }
    void setRecordingDuration(double d) {
        if (d == duration_) return;
        duration_ = d;
        emit recordingDurationChanged();
    }
signals:
    void selectedAspectRatioChanged();
    void recordingDurationChanged();

private:
    CameraAspectRatio aspect_ = CameraAspectRatio::circle;
    double duration_ = 0;
};

class SelfieRecordingCoordinator final : public QObject {
    Q_OBJECT
public:
    SelfieRecordingCoordinator(DependencyContainer container, SelfieRecordingManager& manager,
                               QObject* parent = nullptr);

    bool isRecording() const { return isRecording_; }
    double recordingDuration() const { return recordingDuration_; }
    const SimpleRecordingState& recordingState() const { return state_; }
    const ProjectPtr& currentProject() const { return currentProject_; }
    ProjectRepository* repository() const { return repository_; }
    void setRepository(ProjectRepository* repository) { repository_ = repository; }

    void startRecording();
    void stopRecording();
    void cancelRecording();
    void pauseRecording();
    void resumeRecording();

signals:
    void stateChanged();
    void isRecordingChanged();
    void recordingDurationChanged();

private:
    void fail(const QString& message, const ProjectPtr& project);
    void end(bool keep);
    void tick();
    void setState(SimpleRecordingState s);
    void setIsRecording(bool v);

    DependencyContainer deps_;
    SelfieRecordingManager& manager_;
    QPointer<ProjectRepository> repository_;
    bool isRecording_ = false;
    bool ending_ = false;
    double recordingDuration_ = 0;
    SimpleRecordingState state_;
    ProjectPtr currentProject_;
    RecordedTime time_;
    QTimer durationTimer_;
};

} // namespace zavoro
