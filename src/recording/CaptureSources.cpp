/*
 * Builds the capture services and the adapters around them as one block that lives as long as
 * CaptureSources, and fills the coordinators' container with plain pointers into it.
 */
#include "recording/CaptureSources.h"

#include "recording/SystemElementsService.h"

#include "capture/CameraRecorderService.h"
#include "capture/CursorTracker.h"
#include "capture/MicrophoneRecorderService.h"
#include "capture/MouseTracker.h"
#include "capture/ScreenRecorderService.h"
#include "platform/desktop/DesktopSettings.h"

namespace zavoro::recording {

// The order of the members matters: each service stands before the adapter that refers to it, and
// `desktop` before `systemElements`. They are destroyed in reverse, so a recorder's adapter can
// wait for a stop still running while its service exists.
struct CaptureSources::Owned {
    explicit Owned(const Services& s)
        : screen(screenService, s.settings), cameraService(s.cameraHub), systemElements(s.settings, desktop),
          devices(s.devices) {}

    capture::ScreenRecorderService screenService;
    ScreenRecorderAdapter screen;
    capture::CameraRecorderService cameraService;
    CameraRecorderAdapter camera{cameraService};
    capture::MicrophoneRecorderService microphoneService;
    MicrophoneRecorderAdapter microphone{microphoneService};
    capture::MouseTracker mouseService;
    MouseTrackerAdapter mouse{mouseService};
    capture::CursorTracker cursorService;
    CursorTrackerAdapter cursor{cursorService};
    platform::desktop::GSettingsDesktopSettings desktop;
    SystemElementsService systemElements;
    DeviceCatalogAdapter devices;
};

// Services holds references and pointers, not the objects, so the settings, hub and the rest must
// outlive this one.
CaptureSources::CaptureSources(Services services)
    : services_(services), owned_(std::make_unique<Owned>(services)) {}

CaptureSources::~CaptureSources() = default;

SystemElementsService& CaptureSources::systemElements() {
    return owned_->systemElements;
}

// The container owns nothing: its pointers into `owned_` hold while this object lives. `countdown`
// and `statusItem` are passed on unchecked, null included.
DependencyContainer CaptureSources::container(RecordingCountdown* countdown,
                                              RecordingStatusItem* statusItem) const {
    DependencyContainer c;
    c.screenRecorder = &owned_->screen;
    c.cameraRecorder = &owned_->camera;
    c.microphoneRecorder = &owned_->microphone;
    c.mouseTracker = &owned_->mouse;
    c.cursorTracker = &owned_->cursor;
    c.devices = &owned_->devices;
    c.settings = &services_.settings;
    c.analytics = services_.analytics;
    c.thumbnails = &services_.thumbnails;
    c.videoAnalysis = services_.videoAnalysis;
    c.systemElements = &owned_->systemElements;
    c.countdown = countdown;
    c.statusItem = statusItem;
    return c;
}

} // namespace zavoro::recording
