#pragma once
// The CPUs a thread may run on and the priority of the program's worker threads (Linux).
// A thread starts with the CPU set and the niceness of the thread that started it.

#include <sys/types.h>

#include <vector>

namespace zavoro::core::threads {

// The CPUs the calling thread may run on (its affinity, as `taskset` or a CPU set gives it),
// in ascending order; every online CPU when it cannot be read.
std::vector<int> allowedCpus();
// Their count, at least 1.
int allowedCpuCount();
// Whether that is fewer than the CPUs online.
bool restrictedToFewerCpus();

// The niceness of the calling thread (0 for a normal one, up to 19).
int currentNiceness();
// Lowers the calling thread's priority to `niceness` (clamped to 0 … 19), and with it that of
// every thread it starts from then on. A priority is only ever lowered: the system does not let
// a program raise it again, so a value below the thread's present one is left as it is.
void lowerCurrentThread(int niceness);

// Puts the calling thread into the idle class: it runs only on a CPU no normal thread wants,
// and gives it up at once when one does (a thread of any niceness). For good, like a lowered
// niceness, and so are the threads it starts from then on. False when the system refuses.
bool idleCurrentThread();

// The calling thread's own id (as /proc/self/task names it).
pid_t currentThreadId();
// Names the calling thread (at most 15 characters are kept), as `top -H` and /proc show it;
// the threads it starts take the name too.
void nameCurrentThread(const char* name);

} // namespace zavoro::core::threads
