/*
 * Decodes video ahead of its consumer on a worker thread, into a bounded queue. The worker sleeps
 * while the queue is full or after an end or error, and `take` sleeps until there is something to
 * report. Both wait on one condition variable, so changes are announced to all waiters. A seek is
 * only recorded by the caller and carried out by the worker; a generation count exposes pictures
 * decoded from the old position.
 */
#include "platform/av/BackgroundVideoDecoder.h"

#include "platform/av/VideoReader.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zavoro::platform::av {

struct BackgroundVideoDecoder::Impl {
    Options options;
    // Once the thread runs, only the worker touches the reader, so it needs no lock.
    std::optional<VideoReader> reader;
    MediaInfo info;

    std::mutex lock;
    std::condition_variable changed;
    std::deque<DecodedPicture> queue;     // guarded by lock
    std::optional<AvError> error;         // guarded by lock
    bool atEnd = false;                   // guarded by lock
    bool stopping = false;                // guarded by lock
    std::optional<MediaTime> seekRequest; // guarded by lock
    std::uint64_t generation = 0;         // bumped by each seek; guarded by lock
    std::thread thread;

    void run();
};

BackgroundVideoDecoder::BackgroundVideoDecoder() : d_(std::make_unique<Impl>()) {}

// The worker uses `Impl` by reference, so it must be joined before the members go. A decode in
// progress is finished first.
BackgroundVideoDecoder::~BackgroundVideoDecoder() {
    {
        std::lock_guard g(d_->lock);
        d_->stopping = true;
    }
    d_->changed.notify_all();
    if (d_->thread.joinable()) d_->thread.join();
}

core::Expected<std::unique_ptr<BackgroundVideoDecoder>, AvError>
BackgroundVideoDecoder::open(const QString& path, Options options) {
    auto reader = VideoReader::open(path);
    if (!reader) return core::unexpected(reader.error());
    std::unique_ptr<BackgroundVideoDecoder> self(new BackgroundVideoDecoder());
    Impl& d = *self->d_;
    d.options = options;
    // With a size of 0 the worker would never find room, and `take` would wait forever.
    if (d.options.queueSize < 1) d.options.queueSize = 1;
    d.info = reader->info();
    d.reader.emplace(std::move(*reader));
    // Started last, when the options, info and reader it relies on are in place.
    d.thread = std::thread([&d] { d.run(); });
    return self;
}

const MediaInfo& BackgroundVideoDecoder::info() const {
    return d_->info;
}

void BackgroundVideoDecoder::Impl::run() {
    ImageConverter converter(options.makeImages && !options.makeImage ? options.queueSize + 2 : 0);
    for (;;) {
        std::uint64_t gen;
        {
            std::unique_lock g(lock);
            changed.wait(g, [&] {
                return stopping || seekRequest || (!atEnd && !error && int(queue.size()) < options.queueSize);
            });
            if (stopping) return;
            if (seekRequest) {
                const MediaTime t = *seekRequest;
                seekRequest.reset();
                queue.clear();
                atEnd = false;
                error.reset();
                // Seeking can be slow, so the lock is released. A newer request arriving meanwhile
                // is picked up on the next round, which also clears an error from this one.
                g.unlock();
                auto s = reader->seek(t);
                g.lock();
                if (!s) {
                    error = s.error();
                    changed.notify_all();
                }
                continue;
            }
            // Noted under the lock before decoding, for comparison afterwards.
            gen = generation;
        }
        auto next = reader->next();
        DecodedPicture picture;
        if (next && *next) {
            picture.frame = std::move(**next);
            if (options.makeImages)
                picture.image = options.makeImage ? options.makeImage(picture.frame, options.imageSize)
                                                  : converter.convert(picture.frame, options.imageSize);
        }
        std::lock_guard g(lock);
        if (gen != generation) continue; // a seek came in meanwhile: this frame is stale
        if (!next)
            error = next.error();
        else if (!*next)
            atEnd = true;
        else
            queue.push_back(std::move(picture));
        changed.notify_all();
    }
}

core::Expected<std::optional<DecodedPicture>, AvError> BackgroundVideoDecoder::take() {
    Impl& d = *d_;
    std::unique_lock g(d.lock);
    // A pending seek holds the caller back, so it cannot get a result from before the seek.
    d.changed.wait(g, [&] { return !d.seekRequest && (!d.queue.empty() || d.atEnd || d.error); });
    // Queued pictures go out before an end or error is reported. Those two states persist, so
    // further calls repeat them until a seek.
    if (!d.queue.empty()) {
        DecodedPicture p = std::move(d.queue.front());
        d.queue.pop_front();
        d.changed.notify_all();
        return std::optional<DecodedPicture>(std::move(p));
    }
    if (d.error) return core::unexpected(*d.error);
    return std::optional<DecodedPicture>{};
}

void BackgroundVideoDecoder::seek(MediaTime t) {
    {
        std::lock_guard g(d_->lock);
        // Replaces a request not yet started, so of several quick seeks only the last need be
        // carried out.
        d_->seekRequest = t;
        ++d_->generation;
        d_->queue.clear();
        d_->atEnd = false;
        d_->error.reset();
    }
    d_->changed.notify_all();
}

} // namespace zavoro::platform::av
