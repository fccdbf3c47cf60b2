#pragma once
// The capture sources and services the screen-recording coordinator works with. The
// application fills one container with its shared instances; tests fill their own.

#include "recording/RecorderProtocols.h"
#include "recording/RecordingPresenters.h"

namespace zavoro::services {
class AppSettingsStore;
class AnalyticsService;
} // namespace zavoro::services
namespace zavoro::media {
class ThumbnailService;
class VideoAnalysisActor;
} // namespace zavoro::media

namespace zavoro::recording {

class SystemElementsService;

struct DependencyContainer {
    ScreenRecorderProtocol* screenRecorder = nullptr;
    CameraRecorderProtocol* cameraRecorder = nullptr;
    MicrophoneRecorderProtocol* microphoneRecorder = nullptr;

    // Beside the recorders: the trackers, the device list and the services a start reads.
    MouseTrackerProtocol* mouseTracker = nullptr;
    CursorTrackerProtocol* cursorTracker = nullptr;
    CaptureDeviceCatalog* devices = nullptr;
    services::AppSettingsStore* settings = nullptr;
    services::AnalyticsService* analytics = nullptr; // none: no usage events
    media::ThumbnailService* thumbnails = nullptr;
    media::VideoAnalysisActor* videoAnalysis = nullptr; // none: the recorded frame rate is not measured
    SystemElementsService* systemElements = nullptr;
    RecordingCountdown* countdown = nullptr;   // none: no countdown
    RecordingStatusItem* statusItem = nullptr; // none: no tray item
};

} // namespace zavoro::recording
