#pragma once
// Sound from the sound server: a microphone (a capture source) or what the computer plays
// (the monitor of the default output). Samples come as interleaved 32-bit floats; the
// server converts the source's own format and channel count (a mono source gives two
// identical channels). Blocking reads: one reader thread per stream. A read that fails has
// lost the stream for good (the sound server went away, the source was removed); reopen()
// connects afresh, for the sound captured from then on.

#include "core/Expected.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace zavoro::platform::pulse {

struct AudioChunk {
    QByteArray samples; // interleaved float32
    int frames = 0;
    std::int64_t firstFrameNs = 0; // CLOCK_MONOTONIC time at which the first frame was captured
};

class AudioCapture {
public:
    virtual ~AudioCapture() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // Waits for the next `frames` frames (about 10 ms is a good size).
    virtual Expected<AudioChunk, QString> read(int frames) = 0;
    // Opens the same source again after a read failed; fails while the server or the source
    // is not there. Where the system starts its sound server on demand, this may start it.
    virtual Expected<void, QString> reopen() = 0;
};

// The monitor of the default output.
inline constexpr const char* systemAudioSource = "@DEFAULT_MONITOR@";

// `source` is a source name, or empty for the default capture source.
Expected<std::unique_ptr<AudioCapture>, QString> openPulseCapture(const QString& source, int sampleRate,
                                                                  int channels, const QString& streamName);

} // namespace zavoro::platform::pulse
