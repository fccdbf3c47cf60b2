/*
 * Records 16-bit samples through PulseAudio's simple API, which runs the connection itself and so
 * needs no loop or callbacks here. open() checks the format, connects and hands the stream over
 * inside an Impl; read() then blocks on it until the buffer is full. The Impl owns the connection,
 * and destroying it closes the stream.
 */
#include "platform/pulse/CaptureStream.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace zavoro::platform::pulse {

struct CaptureStream::Impl {
    pa_simple* stream = nullptr;
    ~Impl() {
        if (stream) pa_simple_free(stream);
    }
};

CaptureStream::CaptureStream(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
// Defaulted here, where Impl is complete, because the unique_ptr must be able to delete it.
CaptureStream::~CaptureStream() = default;
CaptureStream::CaptureStream(CaptureStream&&) noexcept = default;
CaptureStream& CaptureStream::operator=(CaptureStream&&) noexcept = default;

core::Expected<CaptureStream, QString>
CaptureStream::open(int sampleRate, int channels, const QString& streamName, const QString& sourceName) {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = static_cast<uint32_t>(sampleRate);
    spec.channels = static_cast<uint8_t>(channels);
    if (!pa_sample_spec_valid(&spec))
        return core::unexpected(QStringLiteral("The capture format is not valid"));
    // Fragments of about 50 ms keep the latency of each read low.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(50'000, &spec));
    // Named variables keep the UTF-8 bytes alive while pa_simple_new() uses the pointers into
    // them.
    const QByteArray name = streamName.toUtf8(), source = sourceName.toUtf8();
    int error = 0;
    auto d = std::make_unique<Impl>();
    d->stream = pa_simple_new(nullptr, "Zavoro", PA_STREAM_RECORD,
                              sourceName.isEmpty() ? nullptr : source.constData(), name.constData(), &spec,
                              nullptr, &attr, &error);
    if (!d->stream)
        return core::unexpected(QStringLiteral("The microphone could not be opened: %1")
                                    .arg(QString::fromUtf8(pa_strerror(error))));
    return CaptureStream(std::move(d));
}

core::Expected<void, QString> CaptureStream::read(std::int16_t* samples, std::size_t count) {
    int error = 0;
    // `count` is samples over all channels, not frames: 100 ms of 48000 Hz stereo is 9600. A
    // moved-from stream has no Impl and must not be read.
    if (pa_simple_read(d_->stream, samples, count * sizeof(std::int16_t), &error) < 0)
        return core::unexpected(
            QStringLiteral("Reading the microphone failed: %1").arg(QString::fromUtf8(pa_strerror(error))));
    return {};
}

} // namespace zavoro::platform::pulse
