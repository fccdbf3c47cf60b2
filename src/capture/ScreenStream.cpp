/*
 * Runs a loop on its own thread that sleeps until the next tick of a fixed time grid, grabs a
 * picture, converts it where it can and appends it to the shared recorder state. Ticks missed here
 * and pictures dropped there decide together how far apart the next ticks are. Call setPace()
 * before start(): the thread reads the step once as it begins and uses the callback without a
 * lock.
 */
#include "capture/ScreenStream.h"

#include "capture/CaptureClock.h"
#include "capture/FramePacing.h"
#include "capture/HlgConversion.h"
#include "platform/raster/YuvConversion.h"

#include <algorithm>
#include <chrono>

namespace zavoro::capture {

ScreenStream::ScreenStream(std::unique_ptr<platform::x11::ScreenCapture> screen,
                           std::unique_ptr<AudioStream> audio, int fps, RecorderState& state,
                           bool convertToHlg, std::unique_ptr<platform::av::VideoFramePool> pictures,
                           std::function<void(platform::x11::SourceLoss)> onSourceLost)
    : screen_(std::move(screen)), audio_(std::move(audio)), fps_(fps > 0 ? fps : 30), state_(state),
      hlg_(convertToHlg), pictures_(std::move(pictures)), onSourceLost_(std::move(onSourceLost)) {
    if (pictures_)
        matrix_ = convertToHlg ? platform::av::ColorMatrix::bt2020 : platform::av::ColorMatrix::bt709;
}

ScreenStream::~ScreenStream() {
    stop();
}

void ScreenStream::setPace(int step, std::function<void(int fps)> onSlowed) {
    // The constructor keeps fps_ at 1 or more, so the range is valid and fps_ / step_ cannot reach
    // 0: at 30, a step of 45 becomes 30, one picture a second.
    step_ = std::clamp(step, 1, fps_);
    onSlowed_ = std::move(onSlowed);
}

void ScreenStream::start() {
    stopping_ = false;
    video_ = std::thread([this] { runVideo(); });
    if (audio_ && !audio_->running()) audio_->start();
}

void ScreenStream::stop() {
    stopping_ = true;
    // Waits out a sleep until the next tick. The thread stays joinable after a lost source ended
    // it, so the join is needed then too.
    if (video_.joinable()) video_.join();
    if (audio_) audio_->stop();
}

void ScreenStream::runVideo() {
    nameThisThread("recorder");
    // Ticks of the asked rate's grid; a picture is taken on every `step`-th.
    const std::int64_t interval = 1000000000 / fps_;
    const std::int64_t first = clockNowNs();
    std::int64_t tick = 0;
    int step = step_;
    PaceWatch pace(fps_, step);
    std::int64_t watchedAt = first, watchedTicks = 0, watchedLost = state_.droppedFrames() + missed_;
    while (!stopping_) {
        const std::int64_t due = first + tick * interval;
        std::int64_t now = clockNowNs();
        if (due > now) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(due - now));
            now = clockNowNs();
        }
        // Ticks that passed while the last picture was taken are skipped, not caught up.
        const std::int64_t late = (now - due) / (interval * step);
        // At 30 fps and step 2 a picture is due every 66.7 ms: 150 ms late gives 2, so tick moves
        // on by 4 and stays on the kept grid.
        if (late > 0) {
            missed_ += late;
            tick += late * step;
            watchedTicks += late;
        }
        tick += step;
        ++watchedTicks;
        // About once a second: what the writer gave up decides whether the step goes up.
        if (now - watchedAt >= 1000000000) {
            // Failed grabs are left out of this sum, so the pace does not see them as losses.
            const std::int64_t lost = state_.droppedFrames() + missed_;
            const int next = pace.next(watchedTicks, lost - watchedLost, nsToSeconds(now - watchedAt));
            watchedAt = now;
            watchedTicks = 0;
            watchedLost = lost;
            if (next != step) {
                step = next;
                step_ = next;
                tick = nextKeptTick(tick, step);
                if (onSlowed_) onSlowed_(fps_ / step);
            }
        }
        std::int64_t takenNs = 0;
        auto image = screen_->grab(&takenNs);
        if (!image) {
            if (const auto loss = screen_->sourceLoss(); loss != platform::x11::SourceLoss::none) {
                // Runs on this thread, so the callback must not call stop(), which would join the
                // thread from within itself.
                if (onSourceLost_) onSourceLost_(loss);
                return;
            }
            ++failedGrabs_;
            continue;
        }
        const QImage shown = *image;
        QImage picture = hlg_ ? convertToHlg(shown) : shown;
        // A picture smaller than the pool's, or one whose conversion comes back null, goes to the
        // append after this block instead.
        if (pictures_ && picture.width() >= pictures_->width() && picture.height() >= pictures_->height()) {
            platform::av::VideoFrame frame = platform::raster::convertToYuv420(picture, *pictures_, matrix_);
            if (!frame.isNull()) {
                picture = QImage(); // the screen's buffer goes back to the capture at once
                state_.appendVideoSample(frame, takenNs, shown);
                continue;
            }
        }
        state_.appendVideoSample(picture, takenNs, shown);
    }
}

} // namespace zavoro::capture
