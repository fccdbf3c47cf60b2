#pragma once
// A playback stream to the sound server: interleaved 32-bit float PCM written from one
// thread, and how much of it has reached the speakers, which is the clock of a player.

#include <QString>

#include <cstdint>
#include <memory>

namespace zavoro::platform::pulse {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Blocks until the server has taken the frames. False when the stream broke.
    virtual bool write(const float* interleaved, int frames) = 0;
    // Frames written since open or the last flush that have been played (written minus
    // what is still queued in the server and the device).
    virtual std::int64_t playedFrames() = 0;
    // Drops what is queued and restarts the count at zero.
    virtual void flush() = 0;
    virtual QString lastError() const = 0;
};

// A stream on this session's PulseAudio (or PipeWire-Pulse) server, named after the
// application; none with `error` set when there is no server.
std::unique_ptr<AudioOutput> openPlaybackStream(int sampleRate, int channels, QString* error);

} // namespace zavoro::platform::pulse
