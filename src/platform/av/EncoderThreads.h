#pragma once
// Internal to platform/av: keeps an encoder library's threads on the CPUs of the thread that
// opened it. x265 moves each thread of its pool, and its frame threads, onto every CPU of a
// NUMA node as the thread starts, whatever the program was given (`taskset`, a CPU set): a
// recording or an export started on some cores would run on all of them. The threads it
// started are brought back into the opener's set once it is open, and those not moved yet (a
// pool thread moves itself when it first runs) are watched over the next pictures. (While an
// encoder opens, its threads run where x265 put them: for that short while they may be off.)
//
// Its pool threads also lower themselves by ten steps of niceness as they start. Beside other
// work at the normal priority such a thread gets a tenth of a core: a recording's encoder on a
// busy machine would lose most of its pictures, and an export's would fall below its own
// decoders. A thread may not raise itself back without privileges, so this process's nice()
// (EncoderThreads.cpp) leaves a thread as it is when libx265 asks to lower it: x265's threads
// keep the niceness of the thread that opened the encoder. Every other call is the C library's.

#include <sched.h>
#include <sys/types.h>

#include <vector>

namespace zavoro::platform::av::detail {

class EncoderThreads {
public:
    // Before the encoder opens: the threads there are, and the calling thread's CPU set.
    EncoderThreads();
    // Once it is open: every thread started since then that runs outside the set is brought
    // back into it, and the others are watched (keepEncoderThreadsInPlace()). Nothing to do
    // when the set holds every CPU.
    void opened();

private:
    std::vector<pid_t> before_;
    cpu_set_t set_;
    bool restricted_ = false;
};

// Brings the watched threads that have moved back into their sets; a thread is watched until
// it has been brought back once, or for a few hundred calls. Cheap when none is watched. Any
// thread; the writers call it before each picture.
void keepEncoderThreadsInPlace();

} // namespace zavoro::platform::av::detail
