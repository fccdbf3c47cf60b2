#pragma once
// Interleaved PCM descriptions and the resampler that converts between them.

#include "core/Expected.h"
#include "platform/av/AvError.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace zavoro::platform::av {

enum class SampleFormat { s16, s32, f32 }; // always interleaved, native (little) endian

struct AudioFormat {
    int sampleRate = 0; // 0 in a request: keep the source's rate
    int channels = 0;   // 0 in a request: keep the source's channels
    SampleFormat format = SampleFormat::f32;

    int bytesPerSample() const { return format == SampleFormat::s16 ? 2 : 4; }
    int bytesPerFrame() const { return bytesPerSample() * channels; }
    bool operator==(const AudioFormat&) const = default;
};

// Converts rate, sample format and channel count (standard down- and up-mixes), and
// optionally picks channels: output channel i takes input channel map[i], -1 is silence.
class AudioResampler {
public:
    static core::Expected<AudioResampler, AvError> create(AudioFormat in, AudioFormat out,
                                                          std::vector<int> channelMap = {});
    ~AudioResampler();
    AudioResampler(AudioResampler&&) noexcept;
    AudioResampler& operator=(AudioResampler&&) noexcept;

    AudioFormat inputFormat() const;
    AudioFormat outputFormat() const;
    // Converts `frames` interleaved input frames; the result may be shorter or longer
    // than the input while the rate converter fills or drains.
    core::Expected<QByteArray, AvError> convert(const void* data, int frames);
    // What the rate converter still holds.
    core::Expected<QByteArray, AvError> flush();

private:
    struct Impl;
    explicit AudioResampler(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

} // namespace zavoro::platform::av
