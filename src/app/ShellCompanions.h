#pragma once
// The recording companions this build has so far. The camera bubble shows a placeholder view
// of the size and kind of the real one, until the recording controls replace it.

#include "app/RecordingCompanions.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace zavoro {

// The floating camera bubble, near the bottom-right corner of the primary screen's available area.
class CameraPiPWindowController final : public CameraBubble {
public:
    ~CameraPiPWindowController() override;
    bool hasWindow() const override { return window_ != nullptr; }
    QWidget* window() const { return window_; }
    void orderOut() override;
    void show() override;
    void bringToFront() override;

private:
    QPointer<QWidget> window_;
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
