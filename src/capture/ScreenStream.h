#pragma once
// The running capture of a screen recording: one thread takes a picture of the source at
// the frame rate, converts it to the encoder's own format (on the raster kit's band pool,
// so the encoder's threads only encode) and hands it to the writer state; another reads the
// system audio in 10 ms buffers. Both stamp what they capture on the capture clock: a
// picture with the time the server had taken it. A picture whose time has passed by a whole
// frame interval is not taken late: it counts as missed. On a machine that cannot encode
// every picture, pictures are taken on every `step`-th tick of the rate's grid (FramePacing),
// and the step is raised while recording when the writer keeps giving pictures up. A source
// that is gone for good (the window closed) ends the pictures, and is told once. The system
// audio's stream may be running before the pictures are (opened ahead of the start).

#include "capture/AudioStream.h"
#include "capture/RecorderState.h"
#include "platform/av/VideoFrame.h"
#include "platform/x11/ScreenCapture.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace zavoro::capture {

class ScreenStream {
public:
    // `audio`: the system audio, delivering to `state`, started with the pictures unless it
    // runs already. `pictures`: the encoder's picture format, size and colours (the writer's),
    // for pictures of that size; none: pictures go to the writer as they are.
    // `onSourceLost`: called on the picture thread when the source is gone.
    ScreenStream(std::unique_ptr<platform::x11::ScreenCapture> screen, std::unique_ptr<AudioStream> audio,
                 int fps, RecorderState& state, bool convertToHlg = false,
                 std::unique_ptr<platform::av::VideoFramePool> pictures = {},
                 std::function<void(platform::x11::SourceLoss)> onSourceLost = {});

    // Before start(): the step to begin at, and what is called (on the capture thread) with the
    // lower rate whenever the step is raised while recording.
    void setPace(int step, std::function<void(int fps)> onSlowed);
    // The rate pictures are taken at now.
    int keptFps() const { return fps_ / step_; }
    ~ScreenStream(); // stops
    ScreenStream(const ScreenStream&) = delete;
    ScreenStream& operator=(const ScreenStream&) = delete;

    void start();
    // Waits for both threads to end; nothing is delivered afterwards.
    void stop();
    std::int64_t missedFrames() const { return missed_; }
    std::int64_t failedGrabs() const { return failedGrabs_; }
    // The system audio's source is gone at the moment (see AudioStream).
    bool audioLost() const { return audio_ && audio_->isLost(); }

private:
    void runVideo();

    std::unique_ptr<platform::x11::ScreenCapture> screen_;
    std::unique_ptr<AudioStream> audio_;
    int fps_;
    RecorderState& state_;
    bool hlg_;
    std::unique_ptr<platform::av::VideoFramePool> pictures_;
    std::function<void(platform::x11::SourceLoss)> onSourceLost_;
    platform::av::ColorMatrix matrix_ = platform::av::ColorMatrix::unspecified;
    std::atomic<bool> stopping_{false};
    std::atomic<std::int64_t> missed_{0}, failedGrabs_{0};
    std::atomic<int> step_{1};
    std::function<void(int)> onSlowed_;
    std::thread video_;
};

} // namespace zavoro::capture
