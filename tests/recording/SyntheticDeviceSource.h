#pragma once
// A test double for an iPhone's or iPad's screen, which cannot be received on this system:
// landscape pictures (and, when asked, a quiet tone) on a thread of its own, stamped on the
// recording clock.

#include "recording/IOSDeviceRecorderService.h"
#include "recording/RecorderProtocols.h"

#include <QColor>
#include <QImage>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace zavoro::test {

// A test double for an iPhone's screen (none can be received on this system): landscape
// pictures and a tone on a thread of its own, stamped on the recording clock.
class SyntheticDeviceSource final : public recording::DeviceScreenSource {
public:
    explicit SyntheticDeviceSource(bool audio) : audio_(audio) {}
    ~SyntheticDeviceSource() override { stop(); }
    std::optional<recording::RecordingError> start(const QString&, FrameSink frames,
                                                   AudioSink sound) override {
        running_ = true;
        thread_ = std::thread([this, frames, sound] {
            QImage picture(1280, 592, QImage::Format_RGB32);
            picture.fill(QColor(20, 160, 60));
            std::vector<float> tone(1600 * 2, 0.1f);
            while (running_) {
                const double t = recording::recordingClockNow();
                frames(picture, t);
                if (audio_) sound(tone.data(), 1600, {48000, 2, platform::av::SampleFormat::f32}, t);
                std::this_thread::sleep_for(std::chrono::milliseconds(33));
            }
        });
        return std::nullopt;
    }
    bool deliversAudio() const override { return audio_; }
    void stop() override {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }

private:
    bool audio_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace zavoro::test
