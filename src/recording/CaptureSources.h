#pragma once
// The application's capture sources and the recording services around them, made once and
// handed to the three coordinators: the screen, camera and microphone recorders, the two
// pointer trackers (each behind its recorder interface), the desktop clutter hiding and the
// device recorder. The application creates one on the GUI thread after its settings, device
// list, analytics and thumbnails, and keeps it for the whole run.

#include "recording/CaptureAdapters.h"
#include "recording/DependencyContainer.h"
#include "recording/IOSDeviceRecorderService.h"

#include <memory>

namespace zavoro::capture {
class CameraHub;
class DeviceManager;
} // namespace zavoro::capture

namespace zavoro::recording {

class CaptureSources {
public:
    struct Services {
        services::AppSettingsStore& settings;
        capture::DeviceManager& devices;
        media::ThumbnailService& thumbnails;
        services::AnalyticsService* analytics = nullptr;
        capture::CameraHub& cameraHub; // shared with the live camera previews
        media::VideoAnalysisActor* videoAnalysis = nullptr;
    };
    explicit CaptureSources(Services services);
    ~CaptureSources();

    // Everything the coordinators need; `countdown` and `statusItem` are the application's windows.
    DependencyContainer container(RecordingCountdown* countdown, RecordingStatusItem* statusItem) const;
    IOSDeviceRecorderService& deviceRecorder() { return deviceRecorder_; }
    SystemElementsService& systemElements();

private:
    struct Owned;
    Services services_;
    std::unique_ptr<Owned> owned_;
    IOSDeviceRecorderService deviceRecorder_; // no device source on this system
};

} // namespace zavoro::recording
