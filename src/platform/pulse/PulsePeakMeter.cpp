/*
 * Measures loudness by letting the server reduce the source to a very slow stream of peaks, one
 * sample per reading. openPulsePeakMeter() sets the stream up, after which onRead() runs on the
 * connection's thread and passes peaks to the caller's function. Destroying the meter detaches
 * that callback first, then closes the connection.
 */
#include "platform/pulse/LevelMeter.h"

#include "platform/pulse/ThreadedContext.h"

#include <pulse/stream.h>

#include <algorithm>
#include <cmath>

namespace zavoro::platform::pulse {

namespace {

class PulsePeakMeter final : public LevelMeter {
public:
    ~PulsePeakMeter() override {
        if (!stream_) return;
        detail::ThreadedContext::Lock lock(server_);
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }

    core::Expected<void, QString> open(const QString& source, int rate, std::function<void(float)> onPeak) {
        // Stored before the stream exists, so that the first reading already finds it.
        onPeak_ = std::move(onPeak);
        if (auto r = server_.connect("Zavoro level meter"); !r) return r;
        detail::ThreadedContext::Lock lock(server_);
        // The sample rate is the reading rate: 20 readings per second make a 20 Hz mono stream.
        // Zero or less becomes 1.
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, std::uint32_t(std::max(rate, 1)), 1};
        stream_ = pa_stream_new(server_.context(), "Level", &spec, nullptr);
        if (!stream_)
            return core::unexpected(server_.failure(QStringLiteral("Cannot meter the sound source")));
        pa_stream_set_read_callback(stream_, &PulsePeakMeter::onRead, this);
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        // Fragments of a single sample make the server send each peak on its own instead of
        // gathering several.
        attr.fragsize = sizeof(float);
        const QByteArray device = source.toUtf8();
        if (pa_stream_connect_record(stream_, source.isEmpty() ? nullptr : device.constData(), &attr,
                                     pa_stream_flags_t(PA_STREAM_PEAK_DETECT | PA_STREAM_ADJUST_LATENCY |
                                                       PA_STREAM_DONT_MOVE)) < 0)
            return core::unexpected(server_.failure(QStringLiteral("Cannot meter the sound source")));
        return {};
    }

private:
    static void onRead(pa_stream* s, std::size_t, void* self) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        while (pa_stream_readable_size(s) > 0) {
            if (pa_stream_peek(s, &data, &bytes) < 0) return;
            if (bytes == 0) return;
            // A hole in the stream has a length but no data: it gives no reading, yet still has to
            // be dropped to move on.
            if (data) {
                const auto* f = static_cast<const float*>(data);
                float peak = 0;
                for (std::size_t i = 0; i < bytes / sizeof(float); ++i)
                    peak = std::max(peak, std::abs(f[i]));
                // Samples 0.2, -0.7 and 0.5 in one piece give 0.7, and 1.3 is cut to 1. The
                // function runs with the loop's lock held, so it should return quickly and must
                // not destroy the meter.
                static_cast<PulsePeakMeter*>(self)->onPeak_(std::min(peak, 1.0f));
            }
            pa_stream_drop(s);
        }
    }

    // Declared first and so destroyed last: its thread still runs while onPeak_ goes, which is why
    // the destructor clears the read callback beforehand.
    detail::ThreadedContext server_;
    pa_stream* stream_ = nullptr;
    std::function<void(float)> onPeak_;
};

} // namespace

core::Expected<std::unique_ptr<LevelMeter>, QString>
openPulsePeakMeter(const QString& source, int readingsPerSecond, std::function<void(float peak)> onPeak) {
    auto meter = std::make_unique<PulsePeakMeter>();
    auto r = meter->open(source, readingsPerSecond, std::move(onPeak));
    if (!r) return core::unexpected(r.error());
    return std::unique_ptr<LevelMeter>(std::move(meter));
}

} // namespace zavoro::platform::pulse
