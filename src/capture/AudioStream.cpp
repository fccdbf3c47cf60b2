/*
 * Moves sound from one source to a callback on a thread of its own: run() reads a buffer, has an
 * AudioClock date its first frame and queues it in held_, and deliverUntil() hands on what the
 * clock has reached. A failed read empties the queue, then reopening is tried until the source
 * returns or a stop is asked for. The clock and the queue belong to that thread alone and need no
 * lock; the flags shared with other threads are atomic.
 */
#include "capture/AudioStream.h"

#include "capture/CaptureClock.h"
#include "core/Log.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace zavoro::capture {

namespace {

// `frames` at `rate` in nanoseconds, without overflow for long recordings.
std::int64_t framesToNs(std::int64_t frames, int rate) {
    // Whole seconds and the remainder are converted apart: multiplying all frames by 1000000000 at
    // once would overflow 64 bits after some 9.2 billion frames, about 53 hours at 48000 Hz.
    return frames / rate * 1000000000 + frames % rate * 1000000000 / rate;
}

} // namespace

void AudioClock::countAt(int rate) {
    if (rate == rate_) return;
    // counted afresh at the new rate
    bounds_.clear();
    starts_.clear();
    frames_ = 0;
    rate_ = rate;
}

std::int64_t AudioClock::placeCaptured(std::int64_t capturedNs, int frames, int rate) {
    if (rate <= 0) return capturedNs;
    countAt(rate);
    const std::int64_t before = frames_;
    frames_ += frames;
    starts_.push_back(capturedNs - framesToNs(before, rate));
    if (starts_.size() > reportWindow) starts_.pop_front();
    // Sorted on a copy: nth_element reorders, while starts_ must stay in arrival order for
    // pop_front to drop the oldest.
    std::vector<std::int64_t> sorted(starts_.begin(), starts_.end());
    const auto middle = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    return *middle + framesToNs(before, rate);
}

// At 48000 Hz, 480 frames read at 10 ms allow a start of 0; 480 more read late, at 25 ms, allow 5
// ms. The least stays 0, so the second buffer is placed at 10 ms.
std::int64_t AudioClock::place(std::int64_t readNs, int frames, int rate) {
    if (rate <= 0) return readNs;
    countAt(rate);
    const std::int64_t before = frames_;
    frames_ += frames;
    const Bound bound{readNs, readNs - framesToNs(frames_, rate)};
    // An older bound that is no smaller leaves the window first, so it can never be the least
    // again.
    while (!bounds_.empty() && bounds_.back().startNs >= bound.startNs)
        bounds_.pop_back();
    bounds_.push_back(bound);
    // The bound just added lies within the window, so this stops before the deque is empty.
    while (bounds_.front().readNs < readNs - windowNs)
        bounds_.pop_front();
    return bounds_.front().startNs + framesToNs(before, rate);
}

// Without a positive `framesPerRead` a read is a hundredth of the rate, 480 frames at 48000 Hz.
// The rate comes from source_, declared before frames_ and so already set; the parameter has been
// moved from.
AudioStream::AudioStream(std::unique_ptr<platform::pulse::AudioCapture> source, Deliver deliver,
                         int framesPerRead, const char* threadName)
    : source_(std::move(source)), deliver_(std::move(deliver)),
      frames_(framesPerRead > 0 ? framesPerRead : source_->sampleRate() / 100), threadName_(threadName) {}

AudioStream::~AudioStream() {
    stop();
}

void AudioStream::start() {
    stopping_ = false;
    lost_ = false;
    thread_ = std::thread([this] { run(); });
}

void AudioStream::run() {
    nameThisThread(threadName_);
    const platform::av::AudioFormat format{source_->sampleRate(), source_->channels(),
                                           platform::av::SampleFormat::f32};
    AudioClock clock;
    while (!stopping_) {
        auto chunk = source_->read(frames_);
        if (chunk) {
            // When the source cannot tell when its sound was captured, the counted bound
            // stands in.
            const std::int64_t firstFrameNs =
                chunk->firstFrameNs
                    ? clock.placeCaptured(*chunk->firstFrameNs, chunk->frames, format.sampleRate)
                    : clock.place(clockNowNs(), chunk->frames, format.sampleRate);
            held_.push_back({std::move(chunk->samples), firstFrameNs});
            deliverUntil(clockNowNs(), format, false);
            continue;
        }
        // Sound given out for the time after the source went away was never captured.
        deliverUntil(clockNowNs(), format, true);
        lost_ = true;
        core::logLine(QStringLiteral("[%1] %2").arg(QString::fromLatin1(threadName_), chunk.error()));
        while (waitUnlessStopping(200)) {
            if (source_->reopen()) {
                // A new stream: its frames count from its own start.
                clock = AudioClock{};
                lost_ = false;
                core::logLine(
                    QStringLiteral("[%1] The sound source is back").arg(QString::fromLatin1(threadName_)));
                break;
            }
        }
    }
    deliverUntil(clockNowNs(), format, true);
}

void AudioStream::deliverUntil(std::int64_t nowNs, platform::av::AudioFormat format, bool dropLater) {
    while (!held_.empty() && held_.front().firstFrameNs <= nowNs) {
        Held h = std::move(held_.front());
        held_.pop_front();
        if (dropLater) { // what lies after `nowNs` goes
            // Cut in whole frames so no channel is split: a buffer begun 4 ms before `nowNs` keeps
            // 192 frames at 48000 Hz, one beginning exactly then keeps none and is skipped.
            const std::int64_t frames = (nowNs - h.firstFrameNs) * format.sampleRate / 1000000000;
            const std::int64_t bytes = frames * format.bytesPerFrame();
            if (bytes < h.samples.size()) h.samples.truncate(qsizetype(bytes));
            if (h.samples.isEmpty()) continue;
        }
        deliver_(h.samples, format, h.firstFrameNs);
    }
    if (dropLater) held_.clear();
}

// Sleeps in 10 ms steps so that a stop need not sit out the whole wait.
bool AudioStream::waitUnlessStopping(int ms) const {
    for (int waited = 0; waited < ms && !stopping_; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !stopping_;
}

// A second call finds nothing to join. Not to be called from `deliver`, since a thread cannot join
// itself.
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

} // namespace zavoro::capture
