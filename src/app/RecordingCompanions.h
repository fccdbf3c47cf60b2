#pragma once
// The windows and menu-bar pieces that accompany a screen recording, as the window manager
// moves them with the recording state. Each is owned by its own subsystem; a piece this build
// does not have yet is simply absent (a null pointer). The tray recording item is the
// recording side's RecordingStatusItem.

#include "recording/RecordingPresenters.h"

namespace zavoro::app {

// The floating camera bubble.
class CameraBubble {
public:
    virtual ~CameraBubble() = default;
    virtual bool hasWindow() const = 0;
    // Whether its window shows now.
    virtual bool isVisible() const { return hasWindow(); }
    // Hides the bubble's window, keeping it.
    virtual void orderOut() = 0;
    // Creates and shows the window when there is none; an existing one is left as it is.
    virtual void show() = 0;
    // Makes the existing window the active one, in front.
    virtual void bringToFront() = 0;
};

// The live microphone level meter.
class LevelMeter {
public:
    virtual ~LevelMeter() = default;
    // Meters the default input; nothing when it already meters or has no microphone access.
    virtual void startMonitoring() = 0;
    virtual void stopMonitoring() = 0;
};

// The border drawn around a recorded area.
class RecordingAreaBorder {
public:
    virtual ~RecordingAreaBorder() = default;
    // Removes the border window when there is one.
    virtual void remove() = 0;
};

struct RecordingCompanions {
    CameraBubble* bubble = nullptr;
    LevelMeter* levelMeter = nullptr;
    recording::RecordingStatusItem* statusItem = nullptr;
    RecordingAreaBorder* areaBorder = nullptr;
};

} // namespace zavoro::app
