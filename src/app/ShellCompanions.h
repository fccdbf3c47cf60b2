#pragma once
// The recording companions the shell is handed: the camera bubble as the shell moves it and the
// level meter over the microphone monitor.

#include "app/RecordingCompanions.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace zavoro {

class CameraPiPWindowController;

// The floating camera bubble as the window manager moves it.
class CameraPiPBubble final : public CameraBubble {
public:
    explicit CameraPiPBubble(CameraPiPWindowController& controller) : controller_(controller) {}
    bool hasWindow() const override;
    bool isVisible() const override;
    void orderOut() override;
    void show() override;
    void bringToFront() override;

private:
    CameraPiPWindowController& controller_;
};

class AudioLevelMonitor;

// The microphone level meter, metering the default input.
class AudioLevelMonitorMeter final : public LevelMeter {
public:
    explicit AudioLevelMonitorMeter(AudioLevelMonitor& monitor) : monitor_(monitor) {}
    void startMonitoring() override;
    void stopMonitoring() override;

private:
    AudioLevelMonitor& monitor_;
};

} // namespace zavoro
