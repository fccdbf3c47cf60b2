/*
 * Runs queued jobs in order on one thread, handing each a flag that says whether it was cancelled.
 * The flag is decided when a job is taken from the queue, by comparing its generation with the
 * current one.
 */
#include "compositing/CompositorWorker.h"

#include <future>

namespace zavoro::compositing {

// thread_ is the last member, so the lock, queue and counters exist before loop() first uses them.
CompositorWorker::CompositorWorker(QString name) : name_(std::move(name)), thread_([this] { loop(); }) {}

CompositorWorker::~CompositorWorker() {
    {
        std::lock_guard g(lock_);
        stopping_ = true;
        ++generation_;
    }
    wake_.notify_all();
    thread_.join();
}

void CompositorWorker::enqueue(Job job) {
    {
        std::lock_guard g(lock_);
        queue_.push_back({generation_, std::move(job)});
    }
    wake_.notify_one();
}

std::uint64_t CompositorWorker::generation() const {
    std::lock_guard g(lock_);
    return generation_;
}

void CompositorWorker::cancelAll(const std::function<void()>& reset) {
    {
        std::lock_guard g(lock_);
        ++generation_;
    }
    // Queued even without a reset, because the wait is what lets the earlier jobs finish before
    // this returns.
    runAndWait(reset ? reset : [] {});
}

void CompositorWorker::runAndWait(const std::function<void()>& work) {
    // Waiting here would deadlock, as the worker would wait for an entry that only it can run.
    if (isWorkerThread()) {
        work();
        return;
    }
    std::promise<void> done;
    auto future = done.get_future();
    {
        std::lock_guard g(lock_);
        // runs whatever the generation: it is not a request
        queue_.push_back({UINT64_MAX, [&](bool) {
                              work();
                              done.set_value();
                          }});
    }
    wake_.notify_one();
    future.wait();
}

void CompositorWorker::loop() {
    for (;;) {
        Entry e;
        bool cancelled = false;
        {
            std::unique_lock g(lock_);
            wake_.wait(g, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return; // stopping with nothing left
            e = std::move(queue_.front());
            queue_.pop_front();
            cancelled = e.generation != UINT64_MAX && (e.generation < generation_ || stopping_);
        }
        // Called with the lock released, so a job can itself enqueue more work.
        e.job(cancelled);
    }
}

} // namespace zavoro::compositing
