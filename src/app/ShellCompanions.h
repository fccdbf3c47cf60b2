#pragma once
// The recording companions and pickers this build has so far. The camera bubble, the
// recorded-area border and the three pickers show placeholder views of the size and kind of
// the real ones, until the recording controls and the selection overlays replace them.

#include "app/RecordingCompanions.h"
#include "app/RecordingPickers.h"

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
    bool isVisible() const override { return window_ && window_->isVisible(); }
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

// The border drawn around a recorded area.
class RecordingAreaBorderController final : public RecordingAreaBorder {
public:
    ~RecordingAreaBorderController() override;
    // Draws the border around `area` (screen pixels), replacing an earlier one.
    void show(const QRect& area);
    bool hasWindow() const { return window_ != nullptr; }
    void remove() override;

private:
    QPointer<QWidget> window_;
};

// Placeholders for the display picker (one overlay per screen), the crop-area overlay (a
// 1280 × 720 area centred on the primary screen) and the camera-only recording window.
RecordingPickers placeholderRecordingPickers();

} // namespace zavoro
