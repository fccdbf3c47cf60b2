#pragma once
// The pickers that start a recording: the display picker (one overlay per screen), the
// crop-area overlay, the window picker and the camera-only recording window.

#include <functional>

namespace zavoro::app {

struct RecordingPickers {
    std::function<void()> showDisplaySelection;
    std::function<void()> showAreaSelection;
    std::function<void()> showWindowSelection;
    std::function<void()> showSelfieRecording;
};

} // namespace zavoro::app
