/*
 * Splits a range of rows into bands and runs them on the calling thread together with a fixed set
 * of workers. A call publishes its job under the mutex, wakes the workers, takes bands itself and
 * waits until every band is done. One job runs at a time, and a call made from inside a band runs
 * inline.
 */
#include "platform/vision/BandPool.h"

#include <algorithm>

namespace zavoro::vision {

namespace {
thread_local bool insideBand = false;
// Stays 0 on threads the pool did not start; workers take 1 up to threads_ - 1.
thread_local int threadIndex = 0;

// Marks the thread as running a band for the band's lifetime.
struct BandScope {
    BandScope() { insideBand = true; }
    ~BandScope() { insideBand = false; }
};
} // namespace

int BandPool::currentThreadIndex() {
    return threadIndex;
}

BandPool::BandPool(int threads) : threads_(std::max(1, threads)) {
    for (int i = 1; i < threads_; ++i)
        workers_.emplace_back([this, i] {
            threadIndex = i;
            work();
        });
}

BandPool::~BandPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

BandPool& BandPool::shared() {
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // thread.
    static BandPool pool(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4));
    return pool;
}

void BandPool::runBands() {
    for (;;) {
        std::unique_lock lock(mutex_);
        if (!job_ || nextBand_ >= bands_) return;
        const int index = nextBand_++;
        const std::function<void(int, int)>* job = job_;
        // Neighbouring bands share the same rounded boundary, so no row is lost or done twice: 10
        // rows in 4 bands give 0-2, 2-5, 5-7 and 7-10.
        const int begin = rows_ * index / bands_;
        const int end = rows_ * (index + 1) / bands_;
        lock.unlock();
        {
            const BandScope scope;
            (*job)(begin, end);
        }
        lock.lock();
        if (++doneBands_ == bands_) finished_.notify_all();
    }
}

void BandPool::work() {
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Comparing generations lets a worker that was busy during the wake-up still notice
            // the job. If that job is already over, runBands finds nothing to take and returns.
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
        }
        runBands();
    }
}

void BandPool::run(int rows, const std::function<void(int, int)>& band) {
    if (rows <= 0) return;
    const int bands = std::min(threads_, rows);
    // A nested call must not reach callMutex_: the outer call holds it while waiting for this very
    // band, so both would wait forever.
    if (bands == 1 || insideBand) {
        band(0, rows);
        return;
    }
    std::lock_guard call(callMutex_);
    {
        std::lock_guard lock(mutex_);
        job_ = &band;
        rows_ = rows;
        bands_ = bands;
        nextBand_ = 0;
        doneBands_ = 0;
        ++generation_;
    }
    wake_.notify_all();
    runBands();
    std::unique_lock lock(mutex_);
    // The job points to the caller's function object, so the call may not return while a band is
    // still using it.
    finished_.wait(lock, [&] { return doneBands_ == bands_; });
    job_ = nullptr;
}

} // namespace zavoro::vision
