#pragma once
// One sound source read on a thread of its own in 10 ms buffers, each handed to `deliver`
// with the capture-clock time of its first frame. Used for the system audio of a screen
// recording and for the microphone.

#include "platform/av/AudioFormat.h"
#include "platform/pulse/AudioCapture.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace zavoro {

class AudioStream {
public:
    using Deliver =
        std::function<void(const QByteArray& samples, av::AudioFormat format, std::int64_t firstFrameNs)>;

    // `threadName`: what the reading thread is called (at most 15 characters show).
    AudioStream(std::unique_ptr<platform::pulse::AudioCapture> source, Deliver deliver, int framesPerRead = 0,
                const char* threadName = "audio capture");
    ~AudioStream(); // stops
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    void start(); // may throw std::system_error when no thread can be made
    void stop();  // waits for the thread; nothing is delivered afterwards

private:
    std::unique_ptr<platform::pulse::AudioCapture> source_;
    Deliver deliver_;
    int frames_;
    const char* threadName_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Mixes sound into interleaved float32 samples scaled by `gain` and kept within −1…1.
void applyGain(QByteArray& samples, float gain);

} // namespace zavoro
