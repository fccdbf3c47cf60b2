#pragma once
// Runs one recording of a connected iPhone's or iPad's screen: the device into the main
// video, the Mac camera beside it when enabled, the Mac microphone when the device brings
// no sound of its own. On stop the device's sound is copied into the microphone file, the
// files are checked, and the project is completed and saved. Cancel discards it.
// On this system the device recorder has no source, so a start ends failed ("not available
// on this system") and leaves nothing behind. Lives on the GUI thread.

#include "recording/IOSDeviceRecorderService.h"
#include "recording/SimpleRecordingCoordinator.h"

namespace zavoro::recording {

class IOSDeviceRecordingCoordinator final : public SimpleRecordingCoordinator {
    Q_OBJECT
public:
    IOSDeviceRecordingCoordinator(DependencyContainer container, IOSDeviceRecorderProtocol& deviceRecorder,
                                  QObject* parent = nullptr);

    bool usingIOSDeviceAudio() const { return usingDeviceAudio_; }

    void startRecording(const QString& deviceId, const QString& deviceName);

private:
    std::vector<Recorder> recorders() override;
    void complete(const project::ProjectPtr& project, double duration,
                  const RecorderStopResult& main) override;
    void reset() override { usingDeviceAudio_ = false; }

    IOSDeviceRecorderProtocol& device_;
    bool usingDeviceAudio_ = false;
    bool cameraStarted_ = false;
};

} // namespace zavoro::recording
