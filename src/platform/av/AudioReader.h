#pragma once
// Decoding of a file's first audio stream to interleaved PCM, with seeks, on the file's clock
// as VideoReader's (a bare sound file's from its first sample past the encoder's delay). Like
// VideoReader it blocks and belongs to one worker thread at a time.

#include "core/Expected.h"
#include "platform/av/AudioFormat.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaInfo.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

namespace zavoro::platform::av {

struct AudioChunk {
    MediaTime time; // presentation time of the first frame
    int frames = 0;
    AudioFormat format;
    QByteArray data; // frames × format.bytesPerFrame() bytes, interleaved
};

class AudioReader {
public:
    // `wanted` with 0 rate or channels keeps the source's; `channelMap` as in AudioResampler.
    static core::Expected<AudioReader, AvError> open(const QString& path, AudioFormat wanted,
                                                     std::vector<int> channelMap = {});
    ~AudioReader();
    AudioReader(AudioReader&&) noexcept;
    AudioReader& operator=(AudioReader&&) noexcept;

    const MediaInfo& info() const;
    const StreamInfo& stream() const;
    AudioFormat outputFormat() const;

    // The next decoded chunk, or none at the end. A read or decode error is an error,
    // never an early end; but a file cut short with its index intact may just end early
    // (FFmpeg sees the end of the file): stream().duration tells what should have come.
    core::Expected<std::optional<AudioChunk>, AvError> next();
    // Positions the reader so that the next chunk starts at `t` exactly; before the sound
    // starts (a track that begins after the file's start), the chunks up to it are silence.
    core::Expected<void, AvError> seek(MediaTime t);

private:
    struct Impl;
    explicit AudioReader(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

} // namespace zavoro::platform::av
