#pragma once
// The recording companions and pickers this build has so far. The recorded-area border and the
// pickers show placeholder views of the size and kind of the real ones, until the selection
// overlays replace them. The camera bubble is the recording controls' own.

#include "app/RecordingCompanions.h"
#include "app/RecordingPickers.h"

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

// Placeholders for the display picker (one overlay per screen), the window picker (over the
// primary screen), the crop-area overlay (a 1280 × 720 area centred on the primary screen) and
// the camera-only recording window.
RecordingPickers placeholderRecordingPickers();

} // namespace zavoro
