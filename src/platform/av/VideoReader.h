#pragma once
// Frame-exact decoding of a file's first video stream, with seeks to any time. A reader
// is used by one thread at a time; it blocks, so it lives on a worker thread, never the
// GUI thread. Frames come out in presentation order, turned upright as the track's display
// matrix shows them (its quarter turn and mirror), unless asked for them as stored. Times are
// on the file's clock: from its zero, or from its first time stamp where its zero means
// nothing (a transport stream; see fileOrigin in FfmpegSupport.h), for frames and seeks alike.

#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaInfo.h"
#include "platform/av/VideoFrame.h"

#include <memory>
#include <optional>

namespace zavoro::platform::av {

struct VideoReaderOptions {
    int threads = 0;     // decoder threads; 0 lets FFmpeg choose
    bool upright = true; // false: the pictures as stored
};

class VideoReader {
public:
    static core::Expected<VideoReader, AvError> open(const QString& path, VideoReaderOptions options = {});
    ~VideoReader();
    VideoReader(VideoReader&&) noexcept;
    VideoReader& operator=(VideoReader&&) noexcept;

    const MediaInfo& info() const;
    const StreamInfo& stream() const; // the stream as stored
    // The size of the frames it gives: the stream's upright size, or its stored one.
    QSize pictureSize() const;
    // Whether the frames from the next one on come upright or as stored.
    void setUpright(bool upright);

    // The next frame, or none at the end of the stream.
    core::Expected<std::optional<VideoFrame>, AvError> next();
    // Positions the reader so that next() gives the frame shown at `t` (the last frame
    // when `t` lies beyond the end, the first when it lies before the start).
    core::Expected<void, AvError> seek(MediaTime t);
    // seek(t) and next().
    core::Expected<std::optional<VideoFrame>, AvError> frameAt(MediaTime t);
    // The same frame as frameAt(t), read on from where the reader is when `t` lies after the
    // last frame it gave and the file's index puts no key frame between them (decoding on costs
    // less than going back to that key frame): a run of rising times decodes each frame once.
    core::Expected<std::optional<VideoFrame>, AvError> frameAtReadingOn(MediaTime t);

private:
    struct Impl;
    explicit VideoReader(std::unique_ptr<Impl> d);
    core::Expected<std::optional<VideoFrame>, AvError> nextFrame();
    std::unique_ptr<Impl> d_;
};

} // namespace zavoro::platform::av
