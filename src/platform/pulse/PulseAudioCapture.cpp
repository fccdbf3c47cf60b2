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

class PulseAudioCapture final : public AudioCapture {
public:
    PulseAudioCapture(pa_simple* s, int rate, int channels) : s_(s), rate_(rate), channels_(channels) {}
    ~PulseAudioCapture() override { pa_simple_free(s_); }
    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }

    Expected<AudioChunk, QString> read(int frames) override {
        AudioChunk chunk;
        chunk.frames = frames;
        chunk.samples.resize(qsizetype(frames) * channels_ * 4);
        int error = 0;
        if (pa_simple_read(s_, chunk.samples.data(), std::size_t(chunk.samples.size()), &error) < 0)
            return unexpected(
                QStringLiteral("Reading sound failed: %1").arg(QString::fromUtf8(pa_strerror(error))));
        const std::int64_t now = monotonicNs();
        const pa_usec_t latency = pa_simple_get_latency(s_, &error);
        const std::int64_t lastFrame = now - std::int64_t(latency == pa_usec_t(-1) ? 0 : latency) * 1000;
        chunk.firstFrameNs = lastFrame - std::int64_t(frames) * 1000000000 / rate_;
        return chunk;
    }

private:
    pa_simple* s_;
    int rate_;
    int channels_;
};

} // namespace

Expected<std::unique_ptr<AudioCapture>, QString> openPulseCapture(const QString& source, int sampleRate,
                                                                  int channels, const QString& streamName) {
    if (sampleRate <= 0 || channels <= 0 || channels > 8)
        return unexpected(QStringLiteral("Invalid sound format"));
    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, std::uint32_t(sampleRate), std::uint8_t(channels)};
    pa_buffer_attr attr{};
    attr.maxlength = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(sampleRate / 100 * channels * 4); // 10 ms
    const QByteArray device = source.toUtf8();
    const QByteArray name = streamName.toUtf8();
    int error = 0;
    pa_simple* s =
        pa_simple_new(nullptr, "Zavoro", PA_STREAM_RECORD, source.isEmpty() ? nullptr : device.constData(),
                      name.constData(), &spec, nullptr, &attr, &error);
    if (!s)
        return unexpected(
            QStringLiteral("Cannot open the sound source: %1").arg(QString::fromUtf8(pa_strerror(error))));
    return std::unique_ptr<AudioCapture>(new PulseAudioCapture(s, sampleRate, channels));
}

} // namespace zavoro::platform::pulse
