#pragma once
// An FFmpeg audio filter chain over interleaved float PCM, fed and drained in pieces: the
// time-stretch of sped-up or slowed-down audio ("atempo") and similar effects. Used by one
// thread at a time.

#include "core/Expected.h"
#include "platform/av/AvError.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zavoro::platform::av {

class AudioFilterChain {
public:
    // `chain` such as "atempo=1.5"; the output keeps the input's rate and channels.
    static core::Expected<AudioFilterChain, AvError> create(int sampleRate, int channels,
                                                            const QString& chain);
    ~AudioFilterChain();
    AudioFilterChain(AudioFilterChain&&) noexcept;
    AudioFilterChain& operator=(AudioFilterChain&&) noexcept;

    // Feeds `frames` interleaved frames; returns what the chain gives back so far.
    core::Expected<std::vector<float>, AvError> process(const float* data, int frames);
    // Ends the input and returns the rest.
    core::Expected<std::vector<float>, AvError> flush();

private:
    struct Impl;
    explicit AudioFilterChain(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

// The "atempo" stages that play audio `tempo` times as fast (source seconds per output
// second), chained so that each stage stays within 0.5 to 2: 0.25 gives
// "atempo=0.5,atempo=0.5". Empty for a tempo of 1 or one that is not positive and finite.
QString tempoChain(double tempo);

} // namespace zavoro::platform::av
