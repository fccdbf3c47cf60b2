#include "app/ShellCompanions.h"

#include "capture/AudioLevelMonitor.h"
#include "ui/recording/CameraBubble.h"

namespace zavoro::app {

bool CameraPiPBubble::hasWindow() const {
    return controller_.hasWindow();
}

bool CameraPiPBubble::isVisible() const {
    return controller_.window() && controller_.window()->isVisible();
}

void CameraPiPBubble::orderOut() {
    controller_.orderOut();
}

void CameraPiPBubble::show() {
    // Shown means on screen with its camera running; an existing window is shown as it is.
    const bool existed = controller_.hasWindow();
    controller_.show();
    if (!existed) controller_.bringToFront();
}

void CameraPiPBubble::bringToFront() {
    controller_.bringToFront();
}

void AudioLevelMonitorMeter::startMonitoring() {
    monitor_.startMonitoring(std::nullopt);
}

void AudioLevelMonitorMeter::stopMonitoring() {
    monitor_.stopMonitoring();
}

} // namespace zavoro::app
