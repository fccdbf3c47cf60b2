#include "platform/vision/OpenCvPool.h"

#include "platform/vision/BandPool.h"

#include <opencv2/core.hpp>
#include <opencv2/core/parallel/parallel_backend.hpp>

#include <mutex>

namespace zavoro::platform::vision::detail {

namespace {

class BandPoolBackend final : public cv::parallel::ParallelForAPI {
public:
    void parallel_for(int tasks, FN_parallel_for_body_cb_t body, void* data) override {
        // OpenCV hands over its own stripes: every one may become a band, however few. Its
        // stripes may index per-thread state by getThreadNum(), so they always run on the pool.
        BandPool::shared().run(
            tasks, [&](int begin, int end) { body(begin, end, data); }, 0, 1, BandPool::WhenBusy::wait);
    }
    int getThreadNum() const override { return BandPool::currentThreadIndex(); }
    int getNumThreads() const override { return BandPool::shared().threads(); }
    int setNumThreads(int) override { return getNumThreads(); } // the pool's size is fixed
    const char* getName() const override { return "zavoro-band-pool"; }
};

} // namespace

void shareBandPoolWithOpenCv() {
    static std::once_flag once;
    std::call_once(once,
                   [] { cv::parallel::setParallelForBackend(std::make_shared<BandPoolBackend>(), false); });
}

} // namespace zavoro::platform::vision::detail
