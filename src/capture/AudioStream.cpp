#include "capture/AudioStream.h"

#include "capture/CaptureClock.h"

#include <algorithm>
#include <chrono>

namespace zavoro {

AudioStream::AudioStream(std::unique_ptr<platform::pulse::AudioCapture> source, Deliver deliver,
                         int framesPerRead, const char* threadName)
    : source_(std::move(source)), deliver_(std::move(deliver)),
      frames_(framesPerRead > 0 ? framesPerRead : source_->sampleRate() / 100), threadName_(threadName) {}

AudioStream::~AudioStream() {
    stop();
}

void AudioStream::start() {
    stopping_ = false;
    thread_ = std::thread([this] {
        nameThisThread(threadName_);
        const av::AudioFormat format{source_->sampleRate(), source_->channels(), av::SampleFormat::f32};
        while (!stopping_) {
            auto chunk = source_->read(frames_);
            if (!chunk) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            deliver_(chunk->samples, format, chunk->firstFrameNs);
        }
    });
}

void AudioStream::stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
}

void applyGain(QByteArray& samples, float gain) {
    if (gain == 1.0f) return;
    auto* s = reinterpret_cast<float*>(samples.data());
    const qsizetype n = samples.size() / qsizetype(sizeof(float));
    for (qsizetype i = 0; i < n; ++i)
        s[i] = std::clamp(s[i] * gain, -1.0f, 1.0f);
}

} // namespace zavoro
