/*
 * Reads the monotonic clock as one 64-bit nanosecond count and names threads through pthreads,
 * keeping no state.
 */
#include "capture/CaptureClock.h"

#include <pthread.h>
#include <time.h>

namespace zavoro::capture {

std::int64_t clockNowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void nameThisThread(const char* name) {
    pthread_setname_np(pthread_self(), name);
}

} // namespace zavoro::capture
