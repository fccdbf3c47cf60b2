#pragma once
// The thread a compositor renders on: a FIFO of jobs run one at a time. Cancellation bumps a
// generation counter; a job queued under an older generation is called with `cancelled` set
// and must only finish its request. Destruction cancels what is still queued and joins.

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zavoro::compositing {

class CompositorWorker {
public:
    using Job = std::function<void(bool cancelled)>;

    explicit CompositorWorker(QString name);
    ~CompositorWorker();
    CompositorWorker(const CompositorWorker&) = delete;
    CompositorWorker& operator=(const CompositorWorker&) = delete;

    // Queues `job` behind everything queued so far; returns at once.
    void enqueue(Job job);
    // Every job queued so far finishes as cancelled; `reset` then runs on the worker, after
    // the job being rendered (if any). Blocks until it has run. Jobs queued after this
    // returns render normally.
    void cancelAll(const std::function<void()>& reset = {});
    // Runs `work` on the worker behind the queued jobs and waits for it.
    void runAndWait(const std::function<void()>& work);

    std::uint64_t generation() const;
    bool isWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    struct Entry {
        std::uint64_t generation;
        Job job;
    };
    void loop();

    QString name_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Entry> queue_;
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace zavoro::compositing
