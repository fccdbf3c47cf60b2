#pragma once
// Mixes the audio tracks of a composition to interleaved float PCM: each segment's file is
// decoded and resampled to the output format, time-stretched (pitch kept) where the
// segment plays faster or slower than its source, multiplied by its track's gain envelope
// and summed. Consecutive calls continue seamlessly, so a player or an export can stream
// the mix chunk by chunk; a jump re-seeks the decoders. Decoders stay open per file.
// Blocking: used by one worker thread at a time.

#include "composition/AudioMix.h"
#include "composition/Composition.h"
#include "platform/av/MediaWriter.h"

#include <functional>
#include <memory>
#include <vector>

namespace zavoro::composition {

struct AudioRenderFormat {
    int sampleRate = 48000;
    int channels = 2;
};

class AudioRenderer {
public:
    AudioRenderer(const Composition& composition, AudioMix mix, AudioRenderFormat format = {});
    ~AudioRenderer();
    AudioRenderer(AudioRenderer&&) noexcept;
    AudioRenderer& operator=(AudioRenderer&&) noexcept;

    AudioRenderFormat format() const;
    // `frames` output frames from output frame `firstFrame` (frame n lies at n / rate s).
    core::Expected<std::vector<float>, platform::av::AvError> render(std::int64_t firstFrame, int frames);
    // The same from a composition time, rounded to the nearest output frame.
    core::Expected<std::vector<float>, platform::av::AvError> render(MediaTime start, int frames);

    // Renders `range` into an audio file (M4A with AAC at `bitRate`, CAF with PCM, ...).
    // `progress` receives the fraction done and may return false to cancel (nothing is left then).
    core::Expected<void, platform::av::AvError> writeMix(const QString& path, const MediaTimeRange& range,
                                                         platform::av::ContainerFormat container,
                                                         platform::av::AudioCodec codec, std::int64_t bitRate,
                                                         const std::function<bool(double)>& progress = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace zavoro::composition
