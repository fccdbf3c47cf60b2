#pragma once
// Blocking capture of 16-bit PCM from a sound-server source (the default one unless a
// name is given). Open, read and close it on one worker thread; each read waits for the
// samples asked for, so keep reads short (a tenth of a second) to stop promptly.

#include "core/Expected.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace zavoro::platform::pulse {

class CaptureStream {
public:
    static core::Expected<CaptureStream, QString>
    open(int sampleRate, int channels, const QString& streamName, const QString& sourceName = {});
    ~CaptureStream();
    CaptureStream(CaptureStream&&) noexcept;
    CaptureStream& operator=(CaptureStream&&) noexcept;

    // Fills `samples` (interleaved, `count` in total) or says what failed.
    core::Expected<void, QString> read(std::int16_t* samples, std::size_t count);

private:
    struct Impl;
    explicit CaptureStream(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

} // namespace zavoro::platform::pulse
