/*
 * Follows the sound server's source list and calls a function when a source is added or removed.
 * watchPulseSources builds the watch and open() connects, installs onEvent and subscribes, in that
 * order; events then arrive on the connection's own thread with its lock held.
 */
#include "platform/pulse/SourceWatch.h"

#include "platform/pulse/ThreadedContext.h"

#include <pulse/subscribe.h>

namespace zavoro::platform::pulse {

namespace {

class PulseSourceWatch final : public SourceWatch {
public:
    ~PulseSourceWatch() override {
        // onChange_ is destroyed before server_, whose thread still runs then, so the callback
        // must be detached first, under the lock.
        if (!server_.context()) return;
        detail::ThreadedContext::Lock lock(server_);
        pa_context_set_subscribe_callback(server_.context(), nullptr, nullptr);
    }

    core::Expected<void, QString> open(std::function<void()> onChange) {
        // Stored before connecting, so it is in place before an event can call it.
        onChange_ = std::move(onChange);
        if (auto r = server_.connect("Zavoro devices"); !r) return r;
        detail::ThreadedContext::Lock lock(server_);
        pa_context_set_subscribe_callback(server_.context(), &PulseSourceWatch::onEvent, this);
        pa_operation* op =
            pa_context_subscribe(server_.context(), PA_SUBSCRIPTION_MASK_SOURCE, nullptr, nullptr);
        if (!op) return core::unexpected(server_.failure(QStringLiteral("Cannot follow the sound sources")));
        // Dropping the reference does not cancel the request.
        pa_operation_unref(op);
        return {};
    }

private:
    static void onEvent(pa_context*, pa_subscription_event_type_t t, std::uint32_t, void* self) {
        // The facility is a number, not a flag, hence the equality test; change events are
        // ignored.
        const auto kind = t & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if ((t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SOURCE &&
            (kind == PA_SUBSCRIPTION_EVENT_NEW || kind == PA_SUBSCRIPTION_EVENT_REMOVE))
            static_cast<PulseSourceWatch*>(self)->onChange_();
    }

    detail::ThreadedContext server_;
    std::function<void()> onChange_;
};

} // namespace

core::Expected<std::unique_ptr<SourceWatch>, QString> watchPulseSources(std::function<void()> onChange) {
    auto w = std::make_unique<PulseSourceWatch>();
    if (auto r = w->open(std::move(onChange)); !r) return core::unexpected(r.error());
    return std::unique_ptr<SourceWatch>(std::move(w));
}

} // namespace zavoro::platform::pulse
