#pragma once
// Frame-exact decoding of a file's first video stream, with seeks to any time. A reader
// is used by one thread at a time; it blocks, so it lives on a worker thread, never the
// GUI thread. Frames come out in presentation order.

#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaInfo.h"
#include "platform/av/VideoFrame.h"

#include <memory>
#include <optional>

namespace zavoro::av {

struct VideoReaderOptions {
    int threads = 0; // decoder threads; 0 lets FFmpeg choose
};

class VideoReader {
public:
    static Expected<VideoReader, AvError> open(const QString& path, VideoReaderOptions options = {});
    ~VideoReader();
    VideoReader(VideoReader&&) noexcept;
    VideoReader& operator=(VideoReader&&) noexcept;

    const MediaInfo& info() const;
    const StreamInfo& stream() const;

    // The next frame, or none at the end of the stream.
    Expected<std::optional<VideoFrame>, AvError> next();
    // Positions the reader so that next() gives the frame shown at `t` (the last frame
    // when `t` lies beyond the end, the first when it lies before the start).
    Expected<void, AvError> seek(MediaTime t);
    // seek(t) and next().
    Expected<std::optional<VideoFrame>, AvError> frameAt(MediaTime t);

private:
    struct Impl;
    explicit VideoReader(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

} // namespace zavoro::av
