#include "platform/raster/BandPool.h"

#include "core/Threads.h"

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zavoro::platform::raster {

namespace {
// Set while a thread works a band: a kernel called from inside a band runs inline instead
// of waiting for the pool it is already part of.
thread_local bool insideBand = false;
thread_local int threadIndex = 0;
thread_local BandPool* usedPool = nullptr; // set by a BandPool::Use

// A frame's kernels follow one another a few microseconds apart, and waking a sleeping thread
// costs tens of microseconds (more on a virtual machine), so a thread that has just finished
// a job, or a caller whose bands are still running, looks again for this long before it sleeps
// (not in a pool whose threads run in the idle class: they give way to an encoder, which sets
// the pace there, and their caller would spin on bands that wait for an idle core).
constexpr auto spinFor = std::chrono::microseconds(40);

// Spins until `ready()` or `spinFor` has passed; returns ready().
template <class F> bool spinUntil(F&& ready) {
    const auto until = std::chrono::steady_clock::now() + spinFor;
    for (int i = 1;; ++i) {
        if (ready()) return true;
#if defined(__x86_64__)
        _mm_pause();
#endif
        if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) return ready();
    }
}
} // namespace

struct BandPool::Impl {
    std::atomic<int> threads{1}; // 1 once the workers are stopped
    std::vector<std::thread> workers;
    std::mutex callLock; // one run() at a time

    std::mutex lock;
    std::condition_variable wake, finished;
    const std::function<void(int, int)>* work = nullptr; // guarded by lock
    int count = 0, bandCount = 0;                        // guarded by lock
    std::atomic<int> nextBand{0};
    std::atomic<int> running{0};       // workers inside the current job; changed under lock
    std::atomic<std::uint64_t> job{0}; // changed under lock
    std::atomic<bool> stopping{false}; // changed under lock
    bool spin = true;                  // look for work a moment before sleeping

    void band(int b) const {
        const int begin = int(std::int64_t(count) * b / bandCount);
        const int end = int(std::int64_t(count) * (b + 1) / bandCount);
        if (begin >= end) return;
        const bool outer = insideBand;
        insideBand = true;
        (*work)(begin, end);
        insideBand = outer;
    }
    void drain() {
        for (int b; (b = nextBand.fetch_add(1)) < bandCount;)
            band(b);
    }
    void loop() {
        std::uint64_t seen = 0;
        for (;;) {
            if (spin) spinUntil([&] { return stopping.load() || job.load() != seen; });
            {
                std::unique_lock g(lock);
                wake.wait(g, [&] { return stopping || job != seen; });
                if (stopping) return;
                seen = job;
                ++running;
            }
            drain();
            std::lock_guard g(lock);
            if (--running == 0) finished.notify_all();
        }
    }
};

BandPool::BandPool(int threads, int niceness, const char* name, bool idle) : d_(std::make_unique<Impl>()) {
    d_->threads = std::max(threads, 1);
    d_->spin = !idle;
    for (int i = 1; i < d_->threads; ++i)
        d_->workers.emplace_back([this, i, niceness, name, idle] {
            core::threads::nameCurrentThread(name);
            core::threads::lowerCurrentThread(niceness);
            if (idle) core::threads::idleCurrentThread();
            threadIndex = i;
            d_->loop();
        });
}

BandPool::~BandPool() {
    stopThreads();
}

void BandPool::stopThreads() {
    // No job is running once the call lock is held; a run() after this works on its caller.
    std::lock_guard call(d_->callLock);
    {
        std::lock_guard g(d_->lock);
        d_->stopping = true;
    }
    d_->wake.notify_all();
    for (auto& t : d_->workers)
        t.join();
    d_->workers.clear();
    d_->threads = 1;
}

int BandPool::currentThreadIndex() {
    return threadIndex;
}

int BandPool::threads() const {
    return d_->threads;
}

void BandPool::run(int count, const std::function<void(int, int)>& work, int bands, int minimum,
                   WhenBusy whenBusy) {
    if (count <= 0) return;
    if (bands <= 0) bands = d_->threads;
    bands = std::min(bands, count);
    if (bands <= 1 || count < minimum || insideBand) {
        work(0, count);
        return;
    }
    if (d_->threads == 1) {
        for (int b = 0; b < bands; ++b)
            work(int(std::int64_t(count) * b / bands), int(std::int64_t(count) * (b + 1) / bands));
        return;
    }
    std::unique_lock call(d_->callLock, std::try_to_lock);
    if (!call.owns_lock()) {
        if (whenBusy == WhenBusy::workAlone) return work(0, count);
        call.lock();
    }
    {
        std::lock_guard g(d_->lock);
        d_->work = &work;
        d_->count = count;
        d_->bandCount = bands;
        d_->nextBand = 0;
        ++d_->job;
    }
    d_->wake.notify_all();
    d_->drain();
    const auto done = [&] { return d_->running.load() == 0 && d_->nextBand.load() >= d_->bandCount; };
    if (d_->spin) spinUntil(done);
    std::unique_lock g(d_->lock);
    d_->finished.wait(g, done);
    d_->work = nullptr;
}

BandPool::Use::Use(BandPool& pool) : previous_(usedPool) {
    usedPool = &pool;
}

BandPool::Use::~Use() {
    usedPool = previous_;
}

BandPool& BandPool::shared() {
    if (usedPool) return *usedPool;
    static BandPool pool([] {
        bool ok = false;
        const int n = qEnvironmentVariableIntValue("ZAVORO_RASTER_THREADS", &ok);
        return ok && n > 0 ? n : 4;
    }());
    // The threads leave with the application object, before the statics go that the kernels
    // they ran keep data in (the text layouts' thread storage among them).
    static const bool stopsWithTheApplication = [] {
        qAddPostRoutine([] { pool.stopThreads(); });
        return true;
    }();
    (void)stopsWithTheApplication;
    return pool;
}

} // namespace zavoro::platform::raster
