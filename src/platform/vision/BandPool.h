#pragma once
// One pool of threads for band-parallel picture work: a picture's rows are cut into bands
// and the bands run at once on the pool's threads and the calling thread. Jobs of several
// callers run one after another; a job started from inside a band runs on that band's
// thread alone. OpenCV's own parallel loops run on the shared pool too.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zavoro::vision {

class BandPool {
public:
    // `threads` counts the caller too: 1 runs every band on the calling thread.
    explicit BandPool(int threads);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    // The process-wide pool (up to four threads).
    static BandPool& shared();

    int threadCount() const { return threads_; }
    // The index of the calling thread among those running a job's bands (0: the caller).
    static int currentThreadIndex();

    // Runs `band(begin, end)` over consecutive row ranges covering 0 … rows, at most one
    // band per thread, and returns when every band has finished.
    void run(int rows, const std::function<void(int begin, int end)>& band);

private:
    void work();
    void runBands();

    int threads_ = 1;
    std::vector<std::thread> workers_;
    std::mutex callMutex_; // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    const std::function<void(int, int)>* job_ = nullptr;
    int rows_ = 0, bands_ = 0, nextBand_ = 0, doneBands_ = 0;
    unsigned generation_ = 0;
    bool stopping_ = false;
};

} // namespace zavoro::vision
