#pragma once
// Internal to platform/pulse: a sound-server connection served by a thread of its own
// (PulseAudio's threaded main loop), for the streams and subscriptions that call back.

#include "core/Expected.h"

#include <QString>

#include <pulse/context.h>
#include <pulse/thread-mainloop.h>

namespace zavoro::platform::pulse::detail {

class ThreadedContext {
public:
    ThreadedContext() = default;
    ~ThreadedContext(); // disconnects and stops the thread
    ThreadedContext(const ThreadedContext&) = delete;
    ThreadedContext& operator=(const ThreadedContext&) = delete;

    // Connects and waits until the server is ready.
    core::Expected<void, QString> connect(const char* clientName);
    pa_context* context() const { return context_; }
    pa_threaded_mainloop* loop() const { return loop_; }
    QString failure(const QString& what) const; // what failed, with the server's reason

    // Holds the loop's lock for a scope (callbacks run with it held).
    struct Lock {
        explicit Lock(const ThreadedContext& c) : loop(c.loop_) { pa_threaded_mainloop_lock(loop); }
        ~Lock() { pa_threaded_mainloop_unlock(loop); }
        pa_threaded_mainloop* loop;
    };

private:
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

} // namespace zavoro::platform::pulse::detail
