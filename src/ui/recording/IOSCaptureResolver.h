#pragma once
// Finds the iPhone or iPad to record from the bar. A device seen only on USB is a placeholder
// ("usb-only::…"); its screen can be captured once a capture endpoint for it appears, which may
// take a while. A placeholder is exchanged for the endpoint whose name matches its own (either
// containing the other, letter case ignored), refreshing the device list up to six times with
// 0.4 s between; another endpoint is taken only when it is the one recordable endpoint there is.

#include "capture/IOSDeviceDiscovery.h"
#include "core/Scheduler.h"

#include <functional>
#include <optional>
#include <vector>

namespace zavoro::ui::recording {

struct IOSCaptureResolverSteps {
    // The device list as it stands now.
    std::function<std::vector<capture::MediaDevice>()> devices;
    // Refreshes the device list and calls its argument when done.
    std::function<void(std::function<void()>)> refresh;
    core::Scheduler* scheduler = nullptr;
    // Diagnostic lines.
    std::function<void(const QString&)> log;
};

inline constexpr int kIOSEndpointAttempts = 6;
inline constexpr double kIOSEndpointPause = 0.4;

bool isUsbPlaceholder(const capture::MediaDevice& device);

// Calls `done` with the device to record (on a later turn when refreshes were needed), or none.
void resolveIOSCaptureDevice(IOSCaptureResolverSteps steps, const std::optional<QString>& selectedId,
                             std::function<void(std::optional<capture::MediaDevice>)> done);

} // namespace zavoro::ui::recording
