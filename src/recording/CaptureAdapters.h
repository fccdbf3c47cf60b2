#pragma once
// The capture services seen through the recorder interfaces the coordinators use.
// Each adapter runs its service on the GUI thread and answers its completions there.

#include "recording/RecorderProtocols.h"

namespace zavoro {

class ScreenRecorderService;
class MicrophoneRecorderService;

class ScreenRecorderAdapter final : public ScreenRecorderProtocol {
public:
    explicit ScreenRecorderAdapter(ScreenRecorderService& service) : service_(service) {}

    double recordingDuration() const override;
    bool isPaused() const override;
    std::optional<QImage> capturedThumbnail() const override;
    void setOnThumbnailCaptured(std::function<void(QImage)> callback) override;
    void startDisplayRecording(std::uint32_t displayID, const ScreenCaptureSettings& settings,
                               StartCompletion done) override;
    void startWindowRecording(std::uint32_t windowID, const ScreenCaptureSettings& settings,
                              StartCompletion done) override;
    void startAreaRecording(const QRectF& rect, const ScreenCaptureSettings& settings,
                            std::vector<std::uint32_t> exceptingWindowIDs, StartCompletion done) override;
    void stopRecording(StopCompletion done) override;
    void pauseRecording() override;
    void resumeRecording() override;

private:
    ScreenRecorderService& service_;
    std::optional<double> origin_;
};

class MicrophoneRecorderAdapter final : public MicrophoneRecorderProtocol {
public:
    explicit MicrophoneRecorderAdapter(MicrophoneRecorderService& service) : service_(service) {}
    std::optional<RecordingError> startRecording(const MicrophoneStartSettings& settings) override;
    void stopRecording(StopCompletion done) override;
    void pauseRecording(double time) override;
    void resumeRecording(double time) override;

private:
    MicrophoneRecorderService& service_;
    std::optional<double> timeZero_;
};

} // namespace zavoro
