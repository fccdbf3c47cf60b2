#pragma once
// The one band-parallel pool that every raster kernel shares: run() cuts a span of rows
// (or columns) into bands and works them on the pool's threads and the caller's. Kernels
// compute each output pixel from inputs alone, so results are identical whatever the split.
// run() blocks until every band is done; calls from several threads are served one at a time,
// and a run() from inside a band works inline on that band's thread.

#include <functional>
#include <memory>

namespace zavoro::platform::raster {

class BandPool {
public:
    // `threads`: total threads including the caller, at least 1; the pool's own ones run at
    // `niceness` (0: normal threads), in the idle class when `idle` says so, under `name`.
    // Between jobs a thread looks for the next one for a moment before it sleeps, unless the
    // pool is in the idle class.
    explicit BandPool(int threads, int niceness = 0, const char* name = "Bands", bool idle = false);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    int threads() const;
    // The index of the calling thread among those working bands: 0 for a caller of run(),
    // 1 … threads() − 1 for the pool's own threads.
    static int currentThreadIndex();
    // Calls `work(begin, end)` for consecutive bands covering [0, count). `bands` 0 uses
    // one band per thread; spans under `minimum` items run as one band on the caller. While
    // the pool works another caller's job, the whole span runs on this caller meanwhile
    // (callers on several threads keep working side by side), unless `waitWhenBusy` says
    // the bands must run on the pool's threads with their own thread indexes.
    enum class WhenBusy { workAlone, wait };
    void run(int count, const std::function<void(int begin, int end)>& work, int bands = 0, int minimum = 16,
             WhenBusy whenBusy = WhenBusy::workAlone);

    // The pool the calling thread's kernels use: the process-wide one (4 threads, or
    // ZAVORO_RASTER_THREADS when set), or the one a `Use` on this thread names.
    static BandPool& shared();
    // While it lasts, shared() on this thread is `pool` (a kernel object made meanwhile, such as
    // a VideoSampler, keeps it).
    class Use {
    public:
        explicit Use(BandPool& pool);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        BandPool* previous_;
    };

    // Stops and joins the pool's own threads; run() then works every band on its caller. The
    // shared pool's threads stop so when the application object goes.
    void stopThreads();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace zavoro::platform::raster
