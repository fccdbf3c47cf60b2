#include "platform/pulse/LevelMeter.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <cmath>

namespace zavoro::platform::pulse {

namespace {

class PulsePeakMeter final : public LevelMeter {
public:
    ~PulsePeakMeter() override {
        if (!loop_) return;
        pa_threaded_mainloop_lock(loop_);
        if (stream_) {
            pa_stream_set_read_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }

    Expected<void, QString> open(const QString& source, int rate, std::function<void(float)> onPeak) {
        onPeak_ = std::move(onPeak);
        loop_ = pa_threaded_mainloop_new();
        if (!loop_) return unexpected(QStringLiteral("Cannot start a sound server client"));
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Zavoro level meter");
        pa_context_set_state_callback(context_, &PulsePeakMeter::signal, loop_);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
            pa_threaded_mainloop_start(loop_) < 0)
            return unexpected(failure());
        pa_threaded_mainloop_lock(loop_);
        auto unlock = [this] { pa_threaded_mainloop_unlock(loop_); };
        for (;;) {
            const pa_context_state_t s = pa_context_get_state(context_);
            if (s == PA_CONTEXT_READY) break;
            if (!PA_CONTEXT_IS_GOOD(s)) {
                unlock();
                return unexpected(failure());
            }
            pa_threaded_mainloop_wait(loop_);
        }
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, std::uint32_t(std::max(rate, 1)), 1};
        stream_ = pa_stream_new(context_, "Level", &spec, nullptr);
        if (!stream_) {
            unlock();
            return unexpected(failure());
        }
        pa_stream_set_read_callback(stream_, &PulsePeakMeter::onRead, this);
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        attr.fragsize = sizeof(float);
        const QByteArray device = source.toUtf8();
        const int rc = pa_stream_connect_record(
            stream_, source.isEmpty() ? nullptr : device.constData(), &attr,
            pa_stream_flags_t(PA_STREAM_PEAK_DETECT | PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE));
        unlock();
        if (rc < 0) return unexpected(failure());
        return {};
    }

private:
    QString failure() const {
        return QStringLiteral("Cannot meter the sound source: %1")
            .arg(QString::fromUtf8(pa_strerror(context_ ? pa_context_errno(context_) : PA_ERR_INTERNAL)));
    }
    static void signal(pa_context*, void* loop) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
    }
    static void onRead(pa_stream* s, std::size_t, void* self) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        while (pa_stream_readable_size(s) > 0) {
            if (pa_stream_peek(s, &data, &bytes) < 0) return;
            if (bytes == 0) return;
            if (data) {
                const auto* f = static_cast<const float*>(data);
                float peak = 0;
                for (std::size_t i = 0; i < bytes / sizeof(float); ++i)
                    peak = std::max(peak, std::abs(f[i]));
                static_cast<PulsePeakMeter*>(self)->onPeak_(std::min(peak, 1.0f));
            }
            pa_stream_drop(s);
        }
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::function<void(float)> onPeak_;
};

} // namespace

Expected<std::unique_ptr<LevelMeter>, QString>
openPulsePeakMeter(const QString& source, int readingsPerSecond, std::function<void(float peak)> onPeak) {
    auto meter = std::make_unique<PulsePeakMeter>();
    auto r = meter->open(source, readingsPerSecond, std::move(onPeak));
    if (!r) return unexpected(r.error());
    return std::unique_ptr<LevelMeter>(std::move(meter));
}

} // namespace zavoro::platform::pulse
