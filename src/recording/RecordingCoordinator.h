#pragma once
// Runs one screen recording at a time, from the chosen display, window or area to a
// complete project folder: creates the project and registers it with the store, starts the
// trackers, waits for the countdown, hides desktop clutter, starts the screen, camera and
// microphone recorders, and publishes every state change.
//
// Lives on the GUI thread. stateChanged() is sent on every assignment of the state, also
// when it repeats; the other NOTIFY signals only when a value changes. A start is refused
// while another start is under way or a recording runs; stop and cancel each take the
// "ending" flag at once, so the second of the two is refused and one outcome stands.
// A start reports failure only through the failed state; callers read isRecording().

#include "recording/CaptureTargets.h"
#include "recording/DependencyContainer.h"
#include "recording/RecordingState.h"

#include "project/Project.h"
#include "project/ProjectRepository.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>

#include <functional>
#include <optional>

namespace zavoro::recording {

struct RecordingStartRequest;

class RecordingCoordinator final : public QObject {
    Q_OBJECT
public:
    explicit RecordingCoordinator(DependencyContainer container, QObject* parent = nullptr);
    ~RecordingCoordinator() override;

    // --- observed state -------------------------------------------------------------
    bool isRecording() const { return isRecording_; }
    const project::ProjectPtr& currentProject() const { return currentProject_; }
    double recordingDuration() const { return recordingDuration_; }
    const RecordingState& recordingState() const { return state_; }
    const std::optional<DisplayInfo>& displayInfo() const { return displayInfo_; }
    const std::optional<WindowInfo>& windowInfo() const { return windowInfo_; }
    bool cameraEnabled() const { return cameraEnabled_; }
    bool micEnabled() const { return micEnabled_; }
    const std::optional<QString>& selectedCameraId() const { return selectedCameraId_; }
    const std::optional<QString>& selectedMicrophoneId() const { return selectedMicrophoneId_; }
    // True from the first step of a start until it records, fails or is abandoned.
    bool isStarting() const { return startActive_; }

    // The project store; a start does nothing while there is none. Assigning it also puts
    // back what an interrupted earlier run left (desktop settings, unfinished recordings).
    project::ProjectRepository* repository() const { return repository_; }
    void setRepository(project::ProjectRepository* repository);
    void setOnRecordingCompleted(std::function<void(const project::ProjectPtr&)> callback);

    // --- operations -------------------------------------------------------------------
    void startDisplayRecording(const DisplayInfo& display, bool magicZoom, int frameRate, bool camera,
                               bool microphone, std::optional<QString> cameraId,
                               std::optional<QString> microphoneId);
    void startWindowRecording(const WindowInfo& window, bool magicZoom, int frameRate, bool camera,
                              bool microphone, std::optional<QString> cameraId,
                              std::optional<QString> microphoneId);
    void startAreaRecording(const QRectF& area, bool magicZoom, int frameRate, bool camera, bool microphone,
                            std::optional<QString> cameraId, std::optional<QString> microphoneId,
                            std::optional<std::uint32_t> keepVisibleWindowNumber);
    void pauseRecording();
    void resumeRecording();
    // Both return at once; the outcome arrives through the state.
    void stopRecording();
    // Discards the recording (also while paused); during the countdown it abandons the start.
    void cancelRecording();

    // Finalises the files of recordings that a crash or a kill cut off and marks their
    // projects complete. Only folders inside the projects folder are touched.
    void recoverInterruptedRecordings();

signals:
    // Every assignment of the state, in order, also a repeated value.
    void stateChanged(const zavoro::recording::RecordingState& state);
    void recordingStateChanged();
    void isRecordingChanged();
    void currentProjectChanged();
    void recordingDurationChanged();
    void targetChanged();  // displayInfo, windowInfo
    void sourcesChanged(); // cameraEnabled, micEnabled and the two identifiers
    // A recovered project was finalised and saved.
    void recordingRecovered(const project::ProjectPtr& project);
    // A recording stopped by itself because one of its files could not be written further
    // (the disk is full) or what it recorded went ("The window was closed: the recording
    // stopped at 0:03"), sent once its stop has ended:
    // `message` is what the user is told ("Recording stopped: the disk is full"). What was
    // written is kept in its project.
    void recordingCutShort(const QString& message);
    // What the user is told at once of a recording under way or just stopped: its project
    // folder stopped taking files (what was recorded is kept there, and completed as soon as
    // the folder takes files again), or the machine cannot record the screen at the rate asked
    // and the recording takes every second picture (or third, ...) instead ("This computer
    // cannot record 60 frames a second: recording at 30").
    void recordingWarned(const QString& message);

private:
    void beginStart(const RecordingStartRequest& request);
    void afterCountdown(const RecordingStartRequest& request, bool finished);
    void startScreen(const RecordingStartRequest& request);
    void startOptionalSources(const RecordingStartRequest& request);
    void failStart(const RecordingError& error);
    void stopForWriteFailure(const QUuid& project, const RecordingError& error);
    void stopForSourceLoss(const QUuid& project, const RecordingError& error);
    void abandonStart();
    void stopTrackersDiscarding();
    void continueStop(const project::ProjectPtr& project, double duration, std::optional<QImage> thumbnail,
                      std::vector<project::MagicZoomEvent> events);
    void holdRecorders();
    void stopRecorders(std::function<void(RecorderStopResult, RecorderStopResult, RecorderStopResult)> done);
    void finishStop(const project::ProjectPtr& project, double duration, std::optional<QImage> thumbnail,
                    RecorderStopResult screen, RecorderStopResult camera, RecorderStopResult microphone);
    void completeStop(const project::ProjectPtr& project, double duration, bool mainUsable,
                      const QString& warning);
    // While the recording runs: tells the user once when its folder stops taking files.
    void watchFolder(const project::ProjectPtr& project);
    // A stopped recording whose folder takes no files: kept as it is, told, and completed as
    // soon as the folder takes files again.
    void keepUntilWritable(const project::ProjectPtr& project);
    void completeOnceWritable(const project::ProjectPtr& project);
    void measureRecordedFrameRate(const project::ProjectPtr& project);
    void removeProject(const project::ProjectPtr& project);

    void setState(RecordingState state);
    void setIsRecording(bool value);
    void setCurrentProject(project::ProjectPtr project);
    void setRecordingDuration(double value);

    DependencyContainer deps_;
    QPointer<project::ProjectRepository> repository_;
    std::function<void(const project::ProjectPtr&)> onRecordingCompleted_;

    bool isRecording_ = false;
    project::ProjectPtr currentProject_;
    double recordingDuration_ = 0;
    RecordingState state_;
    std::optional<DisplayInfo> displayInfo_;
    std::optional<WindowInfo> windowInfo_;
    bool cameraEnabled_ = false;
    bool micEnabled_ = false;
    std::optional<QString> selectedCameraId_;
    std::optional<QString> selectedMicrophoneId_;

    bool startActive_ = false; // a start is between its guards and recording
    bool countdownRunning_ = false;
    bool abortRequested_ = false; // cancel arrived while the screen recorder was starting
    bool ending_ = false;         // a stop or a cancel is under way
    bool discarding_ = false;     // a cancel is under way: no more thumbnails for its project
    bool mouseTracking_ = false;
    bool cursorTracking_ = false;
    bool cameraStarted_ = false;
    bool microphoneStarted_ = false;
    QRectF recordedBounds_;               // the recorded display, window or area
    std::optional<QString> writeFailure_; // what stopped the recording by itself, told at its end
    std::optional<QString> sourceLost_;   // the same for a source that went ("The window was closed")
    int recoveriesRunning_ = 0;
    QPointer<QTimer> folderWatch_; // the running recording's folder, looked at every second
    bool folderRefused_ = false;   // it took no files for a while
};

} // namespace zavoro::recording
