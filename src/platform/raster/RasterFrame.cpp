/*
 * Hands out pixel buffers and takes them back for reuse. A frame or scratch request goes through
 * take, which looks for an idle buffer of the same byte size before allocating; when the last copy
 * goes, the buffer's deleter puts it back or frees it. The idle list is shared by all threads
 * under one mutex, and buffers may outlive their pool.
 */
#include "platform/raster/RasterFrame.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zavoro::platform::raster {

// Owned by the pool, while deleters hold only weak references. `freeBytes` is the sum of the sizes
// in `free`, so both change together under `lock`.
struct PoolState {
    std::mutex lock;
    std::vector<std::pair<std::size_t, std::uint8_t*>> free; // size, aligned allocation
    int keep = 16;
    std::size_t maxBytes = std::size_t(96) << 20; // idle buffers held at most
    std::size_t freeBytes = 0;
    ~PoolState() {
        for (auto& f : free)
            std::free(f.second);
    }
};

namespace {
constexpr std::size_t alignment = 64;
// Rounds up to a multiple of 64: 100 pixels of 4 bytes take 448, not 400. Buffer sizes thus become
// multiples of 64 too, as std::aligned_alloc expects.
std::ptrdiff_t alignedStride(std::size_t bytesPerRow) {
    return std::ptrdiff_t((bytesPerRow + alignment - 1) / alignment * alignment);
}
} // namespace

FramePool::FramePool(int keep) : state_(std::make_shared<PoolState>()) {
    state_->keep = keep;
}

FramePool::~FramePool() = default;

void FramePool::releaseIdle() {
    std::vector<std::pair<std::size_t, std::uint8_t*>> idle;
    {
        std::lock_guard g(state_->lock);
        // Swapped out under the lock and freed after it, so other threads don't wait for the
        // frees.
        idle.swap(state_->free);
        state_->freeBytes = 0;
    }
    for (auto& f : idle)
        std::free(f.second);
}

std::size_t FramePool::idleBytes() const {
    std::lock_guard g(state_->lock);
    return state_->freeBytes;
}

// `size` has to be a multiple of 64. A reused buffer still holds its old contents, and `aligned`
// is set only on success.
std::shared_ptr<std::uint8_t[]> FramePool::take(std::size_t size, std::uint8_t*& aligned) {
    std::uint8_t* raw = nullptr;
    {
        std::lock_guard g(state_->lock);
        for (std::size_t i = 0; i < state_->free.size(); ++i)
            if (state_->free[i].first == size) {
                raw = state_->free[i].second;
                state_->freeBytes -= size;
                state_->free.erase(state_->free.begin() + std::ptrdiff_t(i));
                break;
            }
    }
    if (!raw) raw = static_cast<std::uint8_t*>(std::aligned_alloc(alignment, size));
    if (!raw) return nullptr;
    aligned = raw;
    std::weak_ptr<PoolState> pool = state_;
    return std::shared_ptr<std::uint8_t[]>(raw, [pool, size](std::uint8_t* p) {
        // Once the pool is gone the buffer is simply freed. `s` outlives the guard, so the mutex
        // is released before its state can be destroyed.
        if (auto s = pool.lock()) {
            std::lock_guard g(s->lock);
            if (int(s->free.size()) < s->keep && s->freeBytes + size <= s->maxBytes) {
                s->free.emplace_back(size, p);
                s->freeBytes += size;
                return;
            }
        }
        std::free(p);
    });
}

std::shared_ptr<std::uint8_t[]> FramePool::scratch(std::size_t bytes) {
    // sizes rounded up to a sixteenth of their power of two (at most 1/16 more), so that a
    // region that grows or shrinks a little from frame to frame takes the same few buffers
    // back instead of filling the pool with sizes never asked for again
    std::size_t step = alignment;
    // For 100000 bytes the step reaches 8192 and 13 steps make 106496; a request for 0 still gets
    // 64.
    while (step * 16 < bytes)
        step *= 2;
    std::uint8_t* data = nullptr;
    return take(std::max<std::size_t>(1, (bytes + step - 1) / step) * step, data);
}

// Gives a null frame for an empty size or when memory runs out, so callers check isNull.
template <class P> Frame<P> FramePool::make(int width, int height, bool clear) {
    Frame<P> f;
    if (width <= 0 || height <= 0) return f;
    const std::ptrdiff_t stride = alignedStride(std::size_t(width) * 4 * sizeof(typename P::Channel));
    const std::size_t size = std::size_t(stride) * std::size_t(height);
    std::uint8_t* data = nullptr;
    f.buffer_ = take(size, data);
    if (!f.buffer_) return {};
    f.data_ = data;
    f.width_ = width;
    f.height_ = height;
    f.stride_ = stride;
    if (clear) std::memset(data, 0, size);
    return f;
}

Frame8 FramePool::frame8(int width, int height, bool clear) {
    return make<Bgra8>(width, height, clear);
}

Frame16 FramePool::frame16(int width, int height, bool clear) {
    return make<Rgba16>(width, height, clear);
}

Frame8 FramePool::sparseFrame8(int width, int height) {
    Frame8 f;
    if (width <= 0 || height <= 0) return f;
    const std::ptrdiff_t stride = alignedStride(std::size_t(width) * 4);
    const std::size_t size = std::size_t(stride) * std::size_t(height);
    // anonymous pages read as zero and take memory once written
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return f;
#if defined(MADV_NOHUGEPAGE)
    madvise(pages, size, MADV_NOHUGEPAGE); // whole huge pages would take memory around what is drawn
#endif
    // Mapped pages must go back through munmap with their full size, so this buffer never enters a
    // pool's idle list.
    f.buffer_ = std::shared_ptr<std::uint8_t[]>(static_cast<std::uint8_t*>(pages),
                                                [size](std::uint8_t* p) { munmap(p, size); });
    f.data_ = static_cast<std::uint8_t*>(pages);
    f.width_ = width;
    f.height_ = height;
    f.stride_ = stride;
    return f;
}

FramePool& FramePool::shared() {
    static FramePool pool(32);
    return pool;
}

} // namespace zavoro::platform::raster
