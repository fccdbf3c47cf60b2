#pragma once
// The pickers that start a recording: the display picker (one overlay per screen), the window
// picker (it loads the window list first), the crop-area overlay and the camera-only recording
// window.

#include <functional>

namespace zavoro {

struct RecordingPickers {
    std::function<void()> showDisplaySelection;
    std::function<void()> showWindowSelection;
    std::function<void()> showAreaSelection;
    std::function<void()> showSelfieRecording;
};

} // namespace zavoro
