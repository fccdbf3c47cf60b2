#pragma once
// Runs one camera-only recording: the camera picture is the project's main video, the
// microphone its own file. Creates the project (recording type "me") and its folder, keeps
// the recorded time (the clock minus pauses), shows the tray item, and on stop checks the
// files, completes the project, makes its thumbnail and writes project.json. Cancel
// discards the recording. Lives on the GUI thread.

#include "recording/SimpleRecordingCoordinator.h"

#include "core/ChoiceTypes.h"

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

class SelfieRecordingCoordinator final : public SimpleRecordingCoordinator {
    Q_OBJECT
public:
    SelfieRecordingCoordinator(DependencyContainer container, SelfieRecordingManager& manager,
                               QObject* parent = nullptr);

    void startRecording();

private:
    std::vector<Recorder> recorders() override;
    void complete(const ProjectPtr& project, double duration, const RecorderStopResult& main) override;
    void durationTicked(double seconds) override { manager_.setRecordingDuration(seconds); }
    void fail(const QString& message, const ProjectPtr& project);

    SelfieRecordingManager& manager_;
};

} // namespace zavoro
