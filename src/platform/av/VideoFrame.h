#pragma once
// One decoded video picture: reference-counted and read-only, so it may cross threads and
// be held by several owners without copying the pixels.

#include "platform/av/MediaInfo.h"
#include "platform/av/MediaTime.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>

struct AVFrame;

namespace zavoro::platform::av {

namespace detail {
struct FrameAccess;
}

class VideoFrame {
public:
    VideoFrame() = default;

    bool isNull() const { return !d_; }
    MediaTime time() const;     // presentation time in the source's own timescale
    MediaTime duration() const; // how long it is shown; invalid when unknown
    int width() const;
    int height() const;
    QString pixelFormat() const; // "yuv420p", "yuv420p10le", "rgba", ...
    int bitDepth() const;
    ColorTags colors() const;

    // The raw planes (for YUV frames: Y, U, V), valid while this object lives.
    int planeCount() const;
    const std::uint8_t* planeData(int plane) const;
    int lineSize(int plane) const;

    // A full-range RGBA copy with the frame's own matrix and range (BT.709, BT.2020 or
    // BT.601), scaled to `size` when given. A one-off; ImageConverter caches its context.
    QImage toImage(QSize size = {}) const;

private:
    friend struct detail::FrameAccess;
    struct Impl;
    std::shared_ptr<const Impl> d_;
};

// Pictures for a producer to fill (a converter writing an encoder's format): `acquire` gives
// a frame of the pool's size and format whose planes the caller writes, then `share` hands
// it on as a read-only VideoFrame. Plane buffers come back to the pool when the last holder
// lets go, so a steady stream allocates nothing. Any thread.
class VideoFramePool {
public:
    // `pixelFormat`: "yuv420p" or "yuv420p10le" (any planar format FFmpeg knows).
    VideoFramePool(int width, int height, const QString& pixelFormat, ColorTags colors);
    ~VideoFramePool();
    VideoFramePool(const VideoFramePool&) = delete;
    VideoFramePool& operator=(const VideoFramePool&) = delete;

    class Picture {
    public:
        Picture() = default;
        bool isNull() const { return !frame_; }
        std::uint8_t* plane(int plane);
        int lineSize(int plane) const;
        // The filled picture; this object is empty afterwards.
        VideoFrame share(MediaTime time = MediaTime::invalid());

    private:
        friend class VideoFramePool;
        std::shared_ptr<AVFrame> frame_;
    };
    // A null picture when the memory ran out or the format is unknown.
    Picture acquire();
    int width() const;
    int height() const;
    QString pixelFormat() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Converts frames to RGBA images, keeping the scaler between frames of one size.
class ImageConverter {
public:
    // With `poolSize` > 0 the converter keeps that many pictures and writes into one the
    // caller has let go of, instead of allocating a new picture per frame.
    explicit ImageConverter(int poolSize = 0);
    ~ImageConverter();
    ImageConverter(ImageConverter&&) noexcept;
    ImageConverter& operator=(ImageConverter&&) noexcept;

    // A null image when the frame is null or cannot be converted.
    QImage convert(const VideoFrame& frame, QSize size = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace zavoro::platform::av
