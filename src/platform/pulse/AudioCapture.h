#pragma once
// Sound from the sound server: a microphone (a capture source) or what the computer plays
// (the monitor of the default output). Samples come as interleaved 32-bit floats; the
// server converts the source's own format and channel count (a mono source gives two
// identical channels). Blocking reads: one reader thread per stream. A read that fails has
// lost the stream for good (the sound server went away, the source was removed); reopen()
// connects afresh, for the sound captured from then on.
//
// Each buffer carries the instant its first frame was captured, from the server's account of
// the stream (its timing report): where the stream's queue stood at an instant, and how long
// the source holds sound before it reaches the queue. What a monitor captures is placed when
// it is heard: it reaches the monitor the output's latency before that. A stream's sound is
// never placed before the stream was asked for (but for a source's last few milliseconds):
// a source that hands a new listener its first sound in one block it filled ahead of the
// clock (PulseAudio's sine source, for up to two seconds) accounts for that block as if it had
// been captured before the listener came.

#include "core/Expected.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace zavoro::platform::pulse {

struct AudioChunk {
    QByteArray samples; // interleaved float32
    int frames = 0;
    // CLOCK_MONOTONIC time at which the first frame was captured; none when the source
    // cannot tell.
    std::optional<std::int64_t> firstFrameNs;
};

// A timing report of a capture stream.
struct CaptureTiming {
    std::int64_t reportedNs = 0;      // CLOCK_MONOTONIC instant the report describes
    std::int64_t queuedFrames = 0;    // frames the source had put into the stream by then
    std::int64_t sourceLatencyNs = 0; // captured then but not yet in the stream (the source's buffer)
    std::int64_t sinkLatencyNs = 0;   // a monitor's: how long before being heard its sound arrives
};

// The capture instant of the stream's frame `frame` (counted from the stream's first, at
// `rate`) by `timing`.
std::int64_t captureNs(const CaptureTiming& timing, std::int64_t frame, int rate);

class AudioCapture {
public:
    virtual ~AudioCapture() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // Waits for the next `frames` frames (about 10 ms is a good size).
    virtual core::Expected<AudioChunk, QString> read(int frames) = 0;
    // Opens the same source again after a read failed; fails while the server or the source
    // is not there. Where the system starts its sound server on demand, this may start it.
    virtual core::Expected<void, QString> reopen() = 0;
};

// The monitor of the default output.
inline constexpr const char* systemAudioSource = "@DEFAULT_MONITOR@";

// `source` is a source name, or empty for the default capture source.
core::Expected<std::unique_ptr<AudioCapture>, QString>
openPulseCapture(const QString& source, int sampleRate, int channels, const QString& streamName);

} // namespace zavoro::platform::pulse
