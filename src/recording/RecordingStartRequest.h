#pragma once
// Internal to the screen-recording coordinator: one start, from its arguments to the values
// it decided on, carried from step to step.

#include "recording/CaptureTargets.h"
#include "recording/RecorderProtocols.h"

#include "project/Project.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace zavoro::recording {

struct RecordingStartRequest {
    enum class Kind { display, window, area };
    Kind kind = Kind::display;
    std::optional<DisplayInfo> display;
    std::optional<WindowInfo> window;
    QRectF area;
    std::vector<std::uint32_t> keepVisibleWindows;
    bool magicZoom = false;
    int requestedFrameRate = 30;
    bool camera = false;
    bool microphone = false;
    std::optional<QString> cameraId;
    std::optional<QString> microphoneId;

    // Decided during the start.
    project::ProjectPtr project;
    QRectF bounds; // the recorded rectangle, global screen points
    ScreenCaptureSettings screen;
    std::optional<int> cameraLimit;
    int cameraFrameRate = 30;
    bool lpcm = false;
};

} // namespace zavoro::recording
