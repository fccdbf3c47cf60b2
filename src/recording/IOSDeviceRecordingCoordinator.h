#pragma once
// Runs one recording of a connected iPhone's or iPad's screen: the device into the main
// video, the Mac camera beside it when enabled, the Mac microphone when the device brings
// no sound of its own. On stop the device's sound is copied into the microphone file, the
// files are checked, and the project is completed and saved. Cancel discards it.
// On this system the device recorder has no source, so a start ends failed ("not available
// on this system") and leaves nothing behind. Lives on the GUI thread.

#include "recording/DependencyContainer.h"
#include "recording/IOSDeviceRecorderService.h"
#include "recording/RecordingProjects.h"
#include "recording/SimpleRecordingState.h"

#include "project/ProjectRepository.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace zavoro {

class IOSDeviceRecordingCoordinator final : public QObject {
    Q_OBJECT
public:
    IOSDeviceRecordingCoordinator(DependencyContainer container, IOSDeviceRecorderProtocol& deviceRecorder,
                                  QObject* parent = nullptr);

    bool isRecording() const { return isRecording_; }
    double recordingDuration() const { return recordingDuration_; }
    const SimpleRecordingState& recordingState() const { return state_; }
    const ProjectPtr& currentProject() const { return currentProject_; }
    bool usingIOSDeviceAudio() const { return usingDeviceAudio_; }
    ProjectRepository* repository() const { return repository_; }
    void setRepository(ProjectRepository* repository) { repository_ = repository; }

    void startRecording(const QString& deviceId, const QString& deviceName);
    void stopRecording();
    void cancelRecording();
    void pauseRecording();
    void resumeRecording();

signals:
    void stateChanged();
    void isRecordingChanged();
    void recordingDurationChanged();

private:
    void end(bool keep);
    void complete(const ProjectPtr& project, double duration, std::optional<QString> mainVideo);
    void finish(bool mainUsable);
    void setState(SimpleRecordingState s);
    void setIsRecording(bool v);

    DependencyContainer deps_;
    IOSDeviceRecorderProtocol& device_;
    QPointer<ProjectRepository> repository_;
    bool isRecording_ = false;
    bool ending_ = false;
    bool usingDeviceAudio_ = false;
    bool cameraStarted_ = false;
    double recordingDuration_ = 0;
    SimpleRecordingState state_;
    ProjectPtr currentProject_;
    RecordedTime time_;
    QTimer durationTimer_;
};

} // namespace zavoro
