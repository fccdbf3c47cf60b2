#pragma once
// One sound source read on a thread of its own in 10 ms buffers, each handed to `deliver`
// with the capture-clock time of its first frame. Used for the system audio of a screen
// recording and for the microphone.
//
// Capture times: each buffer goes at the instant the source says its first frame was
// captured (see AudioCapture: the sound server's account of the stream), however late it was
// read. Those accounts agree to a tenth of a millisecond but for the odd one a few
// milliseconds late, so the stream's start is the median of what the last hundred buffers
// say (the capture time each gives, less the frames before it), and each buffer is placed at
// that start plus the frames before it: a change that lasts (sound the server lost) shows
// within half a second.
//
// Where the source cannot tell, the times are counted: a frame is never read before it was
// captured, so the stream's first frame lies at most at (read time − frames read so far ÷
// rate) for every read; the least of these over the last ten seconds is the stream's start,
// and each buffer is placed at that start plus the frames before it. Times thus run on
// without a seam while the reads wobble or come late and catch up; a source whose clock runs
// slow, or sound the server lost, shows up within ten seconds as a later start. That bound
// lies after the capture by the quickest read's delay, which varies from start to start.
//
// A source may give out sound ahead of the clock (a monitor: what is about to be heard; a
// source that fills its blocks ahead). Each buffer is handed on once the clock has reached its
// first frame, so when the source fails, or at the stop, what it gave out for the time after
// is dropped: it was never captured.
//
// A source that fails (the sound server went away) is opened again every fifth of a second
// until it is back; its sound then goes on from a fresh count, at the times it was captured,
// so the writer fills the time in between with silence. isLost() tells whether it is gone
// at the moment.

#include "platform/av/AudioFormat.h"
#include "platform/pulse/AudioCapture.h"

#include <QByteArray>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

namespace zavoro::capture {

// The capture times of one stream's buffers (see above).
class AudioClock {
public:
    static constexpr std::int64_t windowNs = 10000000000; // of the counted bound
    static constexpr std::size_t reportWindow = 100;      // buffers whose accounts make the median

    // A buffer of `frames` at `rate` read at `readNs`; gives the time of its first frame.
    std::int64_t place(std::int64_t readNs, int frames, int rate);
    // The same for a buffer whose first frame the source says was captured at `capturedNs`.
    std::int64_t placeCaptured(std::int64_t capturedNs, int frames, int rate);

private:
    void countAt(int rate);           // a new rate counts afresh
    std::deque<std::int64_t> starts_; // the stream's start by each of the last buffers' accounts
    struct Bound {
        std::int64_t readNs;
        std::int64_t startNs; // the latest start this read allows
    };
    std::deque<Bound> bounds_; // increasing in both: the window's least start comes first
    std::int64_t frames_ = 0;  // read so far
    int rate_ = 0;
};

class AudioStream {
public:
    using Deliver = std::function<void(const QByteArray& samples, platform::av::AudioFormat format,
                                       std::int64_t firstFrameNs)>;

    // `threadName`: what the reading thread is called (at most 15 characters show).
    AudioStream(std::unique_ptr<platform::pulse::AudioCapture> source, Deliver deliver, int framesPerRead = 0,
                const char* threadName = "audio capture");
    ~AudioStream(); // stops
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    void start(); // may throw std::system_error when no thread can be made
    void stop();  // waits for the thread; nothing is delivered afterwards
    bool running() const { return thread_.joinable(); }
    // A read failed and the source could not be opened again since.
    bool isLost() const { return lost_; }

private:
    void run();
    bool waitUnlessStopping(int ms) const; // false when stopping
    // Hands on the held buffers that start by `nowNs`; with `dropLater`, cut at `nowNs` and
    // the rest dropped.
    void deliverUntil(std::int64_t nowNs, platform::av::AudioFormat format, bool dropLater);

    struct Held {
        QByteArray samples;
        std::int64_t firstFrameNs;
    };
    std::deque<Held> held_; // reading thread only

    std::unique_ptr<platform::pulse::AudioCapture> source_;
    Deliver deliver_;
    int frames_;
    const char* threadName_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> lost_{false};
    std::thread thread_;
};

// Mixes sound into interleaved float32 samples scaled by `gain` and kept within −1…1.
void applyGain(QByteArray& samples, float gain);

} // namespace zavoro::capture
