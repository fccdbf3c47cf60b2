/*
 * Runs a PulseAudio context on a threaded main loop and turns its asynchronous connection into a
 * blocking call. connect() starts the loop's thread and sleeps until signal(), called on each
 * state change, wakes it to look at the state again.
 */
#include "platform/pulse/ThreadedContext.h"

#include <pulse/error.h>

namespace zavoro::platform::pulse::detail {

namespace {
void signal(pa_context*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}
} // namespace

ThreadedContext::~ThreadedContext() {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    if (context_) {
        // Detached first, so that disconnecting does not call back.
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    // Stopping joins the thread, which needs the lock to finish, so holding it here would
    // deadlock.
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

QString ThreadedContext::failure(const QString& what) const {
    // Without a context there is no error number to read, so the internal error stands in.
    return QStringLiteral("%1: %2").arg(
        what, QString::fromUtf8(pa_strerror(context_ ? pa_context_errno(context_) : PA_ERR_INTERNAL)));
}

core::Expected<void, QString> ThreadedContext::connect(const char* clientName) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return core::unexpected(QStringLiteral("Cannot start a sound server client"));
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), clientName);
    if (!context_) return core::unexpected(QStringLiteral("Cannot start a sound server client"));
    pa_context_set_state_callback(context_, &signal, loop_);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(loop_) < 0)
        return core::unexpected(failure(QStringLiteral("Cannot reach the sound server")));
    Lock lock(*this);
    for (;;) {
        // The state is read under the lock and the wait releases it only while sleeping, so no
        // change slips by.
        const pa_context_state_t s = pa_context_get_state(context_);
        if (s == PA_CONTEXT_READY) return {};
        if (!PA_CONTEXT_IS_GOOD(s))
            return core::unexpected(failure(QStringLiteral("Cannot reach the sound server")));
        pa_threaded_mainloop_wait(loop_);
    }
}

} // namespace zavoro::platform::pulse::detail
