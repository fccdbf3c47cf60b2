#pragma once
// The recording companions the shell is handed: the camera bubble as the shell moves it and the
// level meter over the microphone monitor.

#include "app/RecordingCompanions.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace zavoro::ui::recording {
class CameraPiPWindowController;
} // namespace zavoro::ui::recording
namespace zavoro::capture {
class AudioLevelMonitor;
} // namespace zavoro::capture

namespace zavoro::app {

// The floating camera bubble as the window manager moves it.
class CameraPiPBubble final : public CameraBubble {
public:
    explicit CameraPiPBubble(ui::recording::CameraPiPWindowController& controller)
        : controller_(controller) {}
    bool hasWindow() const override;
    bool isVisible() const override;
    void orderOut() override;
    void show() override;
    void bringToFront() override;

private:
    ui::recording::CameraPiPWindowController& controller_;
};

// The microphone level meter, metering the default input.
class AudioLevelMonitorMeter final : public LevelMeter {
public:
    explicit AudioLevelMonitorMeter(capture::AudioLevelMonitor& monitor) : monitor_(monitor) {}
    void startMonitoring() override;
    void stopMonitoring() override;

private:
    capture::AudioLevelMonitor& monitor_;
};

} // namespace zavoro::app
