#pragma once
// Runs one camera-only recording: the camera picture is the project's main video, the
// microphone its own file. Creates the project (recording type "me") and its folder, keeps
// the recorded time (the clock minus pauses), shows the tray item, and on stop checks the
// files, completes the project, makes its thumbnail and writes project.json. Cancel
// discards the recording. Lives on the GUI thread.

#include "recording/SimpleRecordingCoordinator.h"

#include "core/ChoiceTypes.h"

#include <optional>

namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core

namespace zavoro::recording {

// The camera-only recording window's shared state: what the coordinator reads (the frame
// shape) and writes (the recorded time), the window's flags, and the user's two stored
// choices (frame shape, background blur), read once when it is made. Every property
// announces each real change; changed() follows every one of them.
class SelfieRecordingManager final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* aspectRatioKey = "SelfieRecordingAspectRatio";
    static constexpr const char* blurBackgroundKey = "SelfieRecordingBlurBackground";

    // Choices not stored: the shape starts as the circle, the blur off.
    explicit SelfieRecordingManager(QObject* parent = nullptr);
    // The stored choices: an unknown or absent shape reads as the square.
    explicit SelfieRecordingManager(core::UserDefaults& defaults, QObject* parent = nullptr);

    core::CameraAspectRatio selectedAspectRatio() const { return aspect_; }
    void setSelectedAspectRatio(core::CameraAspectRatio a);
    // The user's choice of shape: assigned and stored.
    void setAspectRatio(core::CameraAspectRatio a);
    double recordingDuration() const { return duration_; }
    void setRecordingDuration(double d);

    bool isShowing() const { return showing_; }
    void setShowing(bool v) { assign(showing_, v, &SelfieRecordingManager::isShowingChanged); }
    // A recording was asked for and has not ended or failed (set before the coordinator starts).
    bool isRecording() const { return recording_; }
    void setRecording(bool v) { assign(recording_, v, &SelfieRecordingManager::isRecordingChanged); }
    bool isPaused() const { return paused_; }
    void setPaused(bool v) { assign(paused_, v, &SelfieRecordingManager::isPausedChanged); }
    bool isLightMode() const { return light_; }
    void setLightMode(bool v) { assign(light_, v, &SelfieRecordingManager::isLightModeChanged); }
    bool isBlurredBackground() const { return blurred_; }
    // Inverts the blur choice and stores it.
    void toggleBlurredBackground();
    // The message of the last failed start.
    const std::optional<QString>& recordingError() const { return error_; }
    void setRecordingError(std::optional<QString> e);

signals:
    void selectedAspectRatioChanged();
    void recordingDurationChanged();
    void isShowingChanged();
    void isRecordingChanged();
    void isPausedChanged();
    void isLightModeChanged();
    void isBlurredBackgroundChanged();
    void recordingErrorChanged();
    void changed();

private:
    void assign(bool& field, bool v, void (SelfieRecordingManager::*signal)());

    core::UserDefaults* defaults_ = nullptr;
    core::CameraAspectRatio aspect_ = core::CameraAspectRatio::circle;
    double duration_ = 0;
    bool showing_ = false;
    bool recording_ = false;
    bool paused_ = false;
    bool light_ = false;
    bool blurred_ = false;
    std::optional<QString> error_;
};

class SelfieRecordingCoordinator final : public SimpleRecordingCoordinator {
    Q_OBJECT
public:
    SelfieRecordingCoordinator(DependencyContainer container, SelfieRecordingManager& manager,
                               QObject* parent = nullptr);

    void startRecording();

private:
    std::vector<Recorder> recorders() override;
    void complete(const project::ProjectPtr& project, double duration,
                  const RecorderStopResult& main) override;
    void durationTicked(double seconds) override { manager_.setRecordingDuration(seconds); }
    void fail(const QString& message, const project::ProjectPtr& project);

    SelfieRecordingManager& manager_;
};

} // namespace zavoro::recording
