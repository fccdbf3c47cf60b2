#include "platform/av/EncoderThreads.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zavoro::platform::av::detail {

namespace {

struct Watched {
    pid_t tid = 0;
    cpu_set_t set;
    int checksLeft = 0;
};

// Long enough for every pool thread to have run: each one does its first work within the
// first pictures.
constexpr int watchedChecks = 300;

std::mutex watchLock;
std::vector<Watched> watched; // guarded by watchLock
std::atomic<bool> anyWatched{false};

// Whether `tid` runs only on CPUs of `set` (also when it is gone).
bool inside(pid_t tid, const cpu_set_t& set) {
    cpu_set_t now, both;
    CPU_ZERO(&now);
    if (sched_getaffinity(tid, sizeof now, &now) != 0) return true;
    CPU_AND(&both, &now, &set);
    return CPU_EQUAL(&both, &now);
}

// A thread id is the system's: it is changed only while it names a thread of this process.
void bringBack(pid_t tid, const cpu_set_t& set) {
    if (syscall(SYS_tgkill, getpid(), tid, 0) == 0) sched_setaffinity(tid, sizeof set, &set);
}

// The threads of this process, by id, in ascending order.
std::vector<pid_t> processThreads() {
    std::vector<pid_t> out;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') out.push_back(pid_t(std::atol(e->d_name)));
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

EncoderThreads::EncoderThreads() {
    CPU_ZERO(&set_);
    if (sched_getaffinity(0, sizeof set_, &set_) != 0) return;
    restricted_ = CPU_COUNT(&set_) < sysconf(_SC_NPROCESSORS_ONLN);
    if (restricted_) before_ = processThreads();
}

void EncoderThreads::opened() {
    if (!restricted_) return;
    std::vector<Watched> fresh;
    for (pid_t tid : processThreads()) {
        if (std::binary_search(before_.begin(), before_.end(), tid)) continue;
        if (!inside(tid, set_))
            bringBack(tid, set_);
        else
            fresh.push_back(Watched{tid, set_, watchedChecks});
    }
    if (fresh.empty()) return;
    std::lock_guard g(watchLock);
    watched.insert(watched.end(), fresh.begin(), fresh.end());
    anyWatched = true;
}

void keepEncoderThreadsInPlace() {
    if (!anyWatched.load(std::memory_order_relaxed)) return;
    std::lock_guard g(watchLock);
    std::erase_if(watched, [](Watched& w) {
        if (!inside(w.tid, w.set)) {
            bringBack(w.tid, w.set);
            return true;
        }
        return --w.checksLeft <= 0;
    });
    anyWatched = !watched.empty();
}

} // namespace zavoro::platform::av::detail

// Exported from every program that links this library (see its CMakeLists.txt), so that it
// stands in for the C library's nice() also where libx265 calls it.
extern "C" int nice(int increment) noexcept {
    Dl_info caller{};
    if (increment > 0 && dladdr(__builtin_return_address(0), &caller) && caller.dli_fname &&
        std::strstr(caller.dli_fname, "libx265")) {
        errno = 0;
        return getpriority(PRIO_PROCESS, 0);
    }
    using Nice = int (*)(int);
    static const auto libraryNice = reinterpret_cast<Nice>(dlsym(RTLD_NEXT, "nice"));
    if (!libraryNice) {
        errno = ENOSYS;
        return -1;
    }
    return libraryNice(increment);
}
