/*
 * Wraps the Linux calls for CPU affinity, niceness, scheduling class and thread names, each
 * applied to the calling thread. The CPU count and the restriction check both build on the
 * affinity list.
 */
#include "core/Threads.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zavoro::core::threads {

std::vector<int> allowedCpus() {
    std::vector<int> out;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int i = 0; i < CPU_SETSIZE; ++i)
            if (CPU_ISSET(i, &set)) out.push_back(i);
    // Without a readable affinity, CPUs are numbered from 0 up to the online count, taken as at
    // least 1.
    if (out.empty())
        for (long i = 0, n = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)); i < n; ++i)
            out.push_back(int(i));
    return out;
}

int allowedCpuCount() {
    return int(allowedCpus().size());
}

bool restrictedToFewerCpus() {
    return allowedCpuCount() < sysconf(_SC_NPROCESSORS_ONLN);
}

pid_t currentThreadId() {
    return gettid();
}

void nameCurrentThread(const char* name) {
    // Linux allows 16 bytes with the terminator and refuses longer names outright, hence the cut.
    char cut[16] = {};
    for (int i = 0; i < 15 && name[i]; ++i)
        cut[i] = name[i];
    pthread_setname_np(pthread_self(), cut);
}

int currentNiceness() {
    // -1 is a valid niceness as well as the error return, so only errno tells them apart.
    errno = 0;
    const int n = getpriority(PRIO_PROCESS, id_t(gettid()));
    return errno == 0 ? n : 0;
}

void lowerCurrentThread(int niceness) {
    niceness = std::clamp(niceness, 0, 19);
    if (niceness > currentNiceness()) setpriority(PRIO_PROCESS, id_t(gettid()), niceness);
}

bool idleCurrentThread() {
    // SCHED_IDLE accepts no static priority other than 0.
    const sched_param none{};
    return sched_setscheduler(0, SCHED_IDLE, &none) == 0;
}

} // namespace zavoro::core::threads
