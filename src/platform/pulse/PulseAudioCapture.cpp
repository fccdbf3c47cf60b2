#include "platform/pulse/AudioCapture.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <time.h>

namespace zavoro::platform::pulse {

namespace {

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// What a capture stream is opened with, kept for opening it again.
struct StreamRequest {
    QByteArray device; // empty: the default capture source
    QByteArray name;
    int rate = 0;
    int channels = 0;

    Expected<pa_simple*, QString> open() const {
        pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, std::uint32_t(rate), std::uint8_t(channels)};
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        attr.fragsize = std::uint32_t(rate / 100 * channels * 4); // 10 ms
        int error = 0;
        pa_simple* s = pa_simple_new(nullptr, "Zavoro", PA_STREAM_RECORD,
                                     device.isEmpty() ? nullptr : device.constData(), name.constData(), &spec,
                                     nullptr, &attr, &error);
        if (!s)
            return unexpected(
                QStringLiteral("Cannot open the sound source: %1").arg(QString::fromUtf8(pa_strerror(error))));
        return s;
    }
};

class PulseAudioCapture final : public AudioCapture {
public:
    PulseAudioCapture(pa_simple* s, StreamRequest request) : s_(s), request_(std::move(request)) {}
    ~PulseAudioCapture() override { close(); }
    int sampleRate() const override { return request_.rate; }
    int channels() const override { return request_.channels; }

    Expected<AudioChunk, QString> read(int frames) override {
        if (!s_) return unexpected(QStringLiteral("Reading sound failed: the sound source is not open"));
        AudioChunk chunk;
        chunk.frames = frames;
        chunk.samples.resize(qsizetype(frames) * request_.channels * 4);
        int error = 0;
        if (pa_simple_read(s_, chunk.samples.data(), std::size_t(chunk.samples.size()), &error) < 0) {
            close(); // a stream that failed once stays failed
            return unexpected(
                QStringLiteral("Reading sound failed: %1").arg(QString::fromUtf8(pa_strerror(error))));
        }
        const std::int64_t now = monotonicNs();
        const pa_usec_t latency = pa_simple_get_latency(s_, &error);
        const std::int64_t lastFrame = now - std::int64_t(latency == pa_usec_t(-1) ? 0 : latency) * 1000;
        chunk.firstFrameNs = lastFrame - std::int64_t(frames) * 1000000000 / request_.rate;
        return chunk;
    }

    Expected<void, QString> reopen() override {
        close();
        auto s = request_.open();
        if (!s) return unexpected(s.error());
        s_ = *s;
        return {};
    }

private:
    void close() {
        if (s_) pa_simple_free(s_);
        s_ = nullptr;
    }

    pa_simple* s_;
    StreamRequest request_;
};

} // namespace

Expected<std::unique_ptr<AudioCapture>, QString> openPulseCapture(const QString& source, int sampleRate,
                                                                  int channels, const QString& streamName) {
    if (sampleRate <= 0 || channels <= 0 || channels > 8)
        return unexpected(QStringLiteral("Invalid sound format"));
    StreamRequest request{source.toUtf8(), streamName.toUtf8(), sampleRate, channels};
    auto s = request.open();
    if (!s) return unexpected(s.error());
    return std::unique_ptr<AudioCapture>(new PulseAudioCapture(*s, std::move(request)));
}

} // namespace zavoro::platform::pulse
