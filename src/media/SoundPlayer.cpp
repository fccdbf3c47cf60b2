/*
 * Plays one sound file at a time on a thread of its own. play() puts the file in a one-place slot
 * and raises the generation; run() takes it out, then decodes and writes with the mutex released,
 * comparing generations before each chunk. The mutex guards the slot, the generation and the quit
 * flag.
 */
#include "media/SoundPlayer.h"

#include "core/Threads.h"
#include "platform/av/AudioReader.h"
#include "platform/pulse/AudioOutput.h"

namespace zavoro::media {

namespace {
constexpr int kRate = 48000;
constexpr int kChannels = 2;
} // namespace

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        // run() looks at quit_ only between sounds; the new generation is what ends a sound in
        // progress.
        ++generation_;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SoundPlayer::play(const QString& file) {
    {
        std::lock_guard lock(mutex_);
        // Overwrites a file still waiting, so only the latest of several quick calls is played.
        next_ = file;
        ++generation_;
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
}

void SoundPlayer::run() {
    core::threads::nameCurrentThread("sound player");
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || next_; });
        if (quit_) return;
        const QString file = *std::exchange(next_, std::nullopt);
        // Read under the same lock as the file, so a later play() is sure to differ from it.
        const std::uint64_t generation = generation_;
        lock.unlock();
        const auto current = [this, generation] {
            std::lock_guard guard(mutex_);
            return generation_ == generation;
        };
        auto reader = platform::av::AudioReader::open(
            file, platform::av::AudioFormat{kRate, kChannels, platform::av::SampleFormat::f32});
        QString error;
        std::unique_ptr<platform::pulse::AudioOutput> out =
            reader ? platform::pulse::openPlaybackStream(kRate, kChannels, &error) : nullptr;
        if (!out) {
            emit failed();
        } else {
            emit started();
            while (current()) {
                auto chunk = reader->next();
                if (!chunk || !*chunk) break;
                const auto& c = **chunk;
                if (!out->write(reinterpret_cast<const float*>(c.data.constData()), c.frames)) break;
            }
        }
        out.reset();
        // Emitted without the lock, so a directly connected slot can call play().
        emit soundEnded();
        lock.lock();
    }
}

} // namespace zavoro::media
