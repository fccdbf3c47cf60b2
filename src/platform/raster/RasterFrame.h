#pragma once
// The raster kit's pictures. Pixels are premultiplied: 8-bit B, G, R, A in memory order
// (QImage::Format_ARGB32_Premultiplied on little-endian machines) for SDR, and 16-bit
// R, G, B, A for HDR. Rows are 64-byte aligned. A frame shares its buffer on copy (like
// QImage without detaching: writers must own the frame) and hands it back to its pool when
// the last copy goes. A8 masks are single-channel coverage images.

#include <QRect>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zavoro::platform::raster {

struct Bgra8 {
    using Channel = std::uint8_t;
    static constexpr int maxValue = 255;
};
struct Rgba16 {
    using Channel = std::uint16_t;
    static constexpr int maxValue = 65535;
};

class FramePool;

template <class P> class Frame {
public:
    using Channel = typename P::Channel;
    Frame() = default;

    bool isNull() const { return !buffer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    QRect rect() const { return {0, 0, width_, height_}; }
    std::ptrdiff_t stride() const { return stride_; } // bytes per row
    Channel* row(int y) { return reinterpret_cast<Channel*>(data_ + stride_ * y); }
    const Channel* row(int y) const { return reinterpret_cast<const Channel*>(data_ + stride_ * y); }
    std::uint8_t* bytes() { return data_; }
    const std::uint8_t* bytes() const { return data_; }

private:
    friend class FramePool;
    std::shared_ptr<std::uint8_t[]> buffer_;
    std::uint8_t* data_ = nullptr;
    int width_ = 0, height_ = 0;
    std::ptrdiff_t stride_ = 0;
};

using Frame8 = Frame<Bgra8>;
using Frame16 = Frame<Rgba16>;

// Single-channel 8-bit coverage (255 = fully covered).
struct Mask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> data; // width × height, tightly packed
    std::uint8_t at(int x, int y) const { return data[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    std::uint8_t* row(int y) { return data.data() + std::size_t(y) * std::size_t(width); }
    const std::uint8_t* row(int y) const { return data.data() + std::size_t(y) * std::size_t(width); }
};

// Frames of recurring sizes without reallocating: released buffers wait for the next
// request of the same byte size (at most `keep` of them and 96 MB). Thread-safe.
class FramePool {
public:
    explicit FramePool(int keep = 16);
    ~FramePool();
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    // A frame of the given size, cleared to transparent when `clear` is set.
    Frame8 frame8(int width, int height, bool clear = true);
    Frame16 frame16(int width, int height, bool clear = true);
    static FramePool& shared(); // the process-wide pool

    // Uninitialised working memory of at least `bytes` (a little more: sizes go in steps),
    // 64-byte aligned, reused as frames are:
    // a kernel that needs the same planes every frame gets the same memory back instead of
    // fresh pages from the system.
    std::shared_ptr<std::uint8_t[]> scratch(std::size_t bytes);

    // A transparent frame of its own (not from a pool) whose memory the system supplies page by
    // page as it is first written: a large layer drawn on only here and there holds only the
    // memory under what is drawn on it.
    static Frame8 sparseFrame8(int width, int height);

    // Frees the buffers waiting for reuse (once a long run is over: the next one allocates anew).
    void releaseIdle();
    std::size_t idleBytes() const;

private:
    std::shared_ptr<std::uint8_t[]> take(std::size_t size, std::uint8_t*& aligned);
    template <class P> Frame<P> make(int width, int height, bool clear);
    std::shared_ptr<struct PoolState> state_;
};

} // namespace zavoro::platform::raster
