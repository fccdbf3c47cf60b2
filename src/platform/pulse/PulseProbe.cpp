/*
 * Asks the sound server once for its sources and disconnects again. querySources() does all the
 * talking, driving a private main loop on the calling thread, so the callback needs no locking.
 * listSources() and probeSources() only reshape its result, the first into a list or an error, the
 * second into counts.
 */
#include "platform/pulse/PulseProbe.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <QElapsedTimer>

namespace zavoro::platform::pulse {

namespace {

struct Listing {
    bool done = false;
    std::vector<SourceDescription> sources;
};

// Called once for each source and a last time with a nonzero `eol`, which carries no source and
// ends the wait.
void onSource(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    auto* listing = static_cast<Listing*>(userdata);
    if (eol != 0 || !info) {
        listing->done = true;
        return;
    }
    listing->sources.push_back({QString::fromUtf8(info->name), QString::fromUtf8(info->description),
                                info->monitor_of_sink != PA_INVALID_INDEX});
}

struct Query {
    bool serverReachable = false;
    std::vector<SourceDescription> sources;
    QString error;
};

Query querySources(int timeoutMs) {
    Query result;
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) {
        result.error = QStringLiteral("Cannot start a sound server client");
        return result;
    }
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Zavoro");
    QElapsedTimer clock;
    // One clock covers both connecting and listing: if connecting takes 1500 of 2000 ms, 500 are
    // left for the list.
    clock.start();
    // Runs the loop until `done` holds, the context fails or time runs out.
    auto runUntil = [&](auto done) {
        // `done` is tested before the time, so an answer handled in the last round still counts.
        while (!done()) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) return false;
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0) return false;
            // The time left goes to the loop in microseconds, so that polling a silent server ends
            // at the deadline.
            if (pa_mainloop_prepare(loop, static_cast<int>(left) * 1000) < 0 || pa_mainloop_poll(loop) < 0 ||
                pa_mainloop_dispatch(loop) < 0)
                return false;
        }
        return true;
    };

    // NOAUTOSPAWN keeps a mere look from starting a server.
    if (!context || pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        result.error =
            QStringLiteral("Cannot reach the sound server: %1")
                .arg(QString::fromUtf8(pa_strerror(context ? pa_context_errno(context) : PA_ERR_INTERNAL)));
    } else if (!runUntil([&] { return pa_context_get_state(context) == PA_CONTEXT_READY; })) {
        // runUntil() does not say why it gave up, so the clock tells a timeout from a refused
        // connection.
        result.error = QStringLiteral("Cannot reach the sound server: %1")
                           .arg(clock.elapsed() >= timeoutMs
                                    ? QStringLiteral("no answer")
                                    : QString::fromUtf8(pa_strerror(pa_context_errno(context))));
    } else {
        result.serverReachable = true;
        Listing listing;
        pa_operation* op = pa_context_get_source_info_list(context, onSource, &listing);
        if (!op || !runUntil([&] { return listing.done; })) {
            result.error = QStringLiteral("The sound server did not list its sources");
        } else {
            result.sources = std::move(listing.sources);
        }
        if (op) {
            // `listing` is a local of this block; cancelling the operation keeps a late answer
            // from being written to it after a timeout.
            pa_operation_cancel(op);
            pa_operation_unref(op);
        }
    }
    // The context works through the loop's API, so it has to go before the loop.
    if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    return result;
}

} // namespace

core::Expected<std::vector<SourceDescription>, QString> listSources(int timeoutMs) {
    Query q = querySources(timeoutMs);
    // An empty list without an error is a valid answer: the server has no sources.
    if (!q.error.isEmpty()) return core::unexpected(q.error);
    return std::move(q.sources);
}

// Three sources of which one is a monitor give a sourceCount of 3 and a microphoneCount of 2. If
// only the listing failed, serverReachable stays true with both counts at zero.
SourceSupport probeSources(int timeoutMs) {
    Query q = querySources(timeoutMs);
    SourceSupport result;
    result.serverReachable = q.serverReachable;
    result.error = q.error;
    result.sourceCount = int(q.sources.size());
    for (const auto& s : q.sources)
        if (!s.isMonitor) ++result.microphoneCount;
    return result;
}

} // namespace zavoro::platform::pulse
