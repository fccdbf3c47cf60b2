#include "composition/FrameSource.h"

#include "core/Threads.h"
#include "platform/av/VideoReader.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

namespace zavoro::composition {

namespace {

// How far ahead of the current picture a request may lie and still be reached by
// decoding forward instead of seeking.
constexpr MediaTime forwardReach{2, 1};

// A track's decoder runs at most four threads (FFmpeg's own choice is one a CPU and one more).
// Four keep ahead of the encoder beside them up to 4K, and every frame thread beyond that holds
// pictures of its own: a 1080p recording's export peaked 31 MB higher at eight.
int trackDecoderThreads() {
    return std::min(4, core::threads::allowedCpuCount() + 1);
}

// One open file: the picture last returned and the one decoded after it.
struct SourceCursor {
    platform::av::VideoReader reader;
    std::optional<platform::av::VideoFrame> current, upcoming;
    bool ended = false;

    core::Expected<platform::av::VideoFrame, platform::av::AvError> frameAt(MediaTime m) {
        if (!current || m < current->time() || m - current->time() > forwardReach) {
            auto s = reader.seek(m);
            if (!s) return core::unexpected(s.error());
            current.reset();
            upcoming.reset();
            ended = false;
            auto first = reader.next();
            if (!first) return core::unexpected(first.error());
            if (!*first) return platform::av::VideoFrame();
            current = std::move(**first);
        }
        for (;;) {
            if (!upcoming && !ended) {
                auto n = reader.next();
                if (!n) return core::unexpected(n.error());
                if (*n)
                    upcoming = std::move(**n);
                else
                    ended = true;
            }
            if (!upcoming || upcoming->time() > m) return *current;
            current = std::move(upcoming);
            upcoming.reset();
        }
    }
};

} // namespace

struct TrackFrameReader::Impl {
    std::optional<CompositionTrack> track;
    std::map<QString, std::unique_ptr<SourceCursor>> cursors;
};

TrackFrameReader::TrackFrameReader(const Composition& composition, int trackId)
    : d_(std::make_unique<Impl>()) {
    if (const CompositionTrack* t = composition.track(trackId)) d_->track = *t;
}
TrackFrameReader::~TrackFrameReader() = default;
TrackFrameReader::TrackFrameReader(TrackFrameReader&&) noexcept = default;
TrackFrameReader& TrackFrameReader::operator=(TrackFrameReader&&) noexcept = default;

core::Expected<platform::av::VideoFrame, platform::av::AvError> TrackFrameReader::frameAt(MediaTime t,
                                                                                          MediaTime span) {
    if (!d_->track) return platform::av::VideoFrame();
    const CompositionSegment* segment = d_->track->segmentAt(t);
    if (!segment || segment->isEmpty()) return platform::av::VideoFrame();
    MediaTime at = t;
    if (span.isValid() && span > MediaTime::zero()) {
        const MediaTime part = min(t + span, segment->target.end()) - t;
        const bool even =
            part.value() % 2 == 0 || part.timescale() > std::numeric_limits<std::int32_t>::max() / 2;
        at = t + (even ? MediaTime(part.value() / 2, part.timescale())
                       : MediaTime(part.value(), part.timescale() * 2));
    }
    auto& cursor = d_->cursors[segment->sourcePath];
    if (!cursor) {
        auto reader =
            platform::av::VideoReader::open(segment->sourcePath, {.threads = trackDecoderThreads()});
        if (!reader) {
            d_->cursors.erase(segment->sourcePath);
            return core::unexpected(reader.error());
        }
        cursor = std::make_unique<SourceCursor>(SourceCursor{std::move(*reader), {}, {}, false});
    }
    MediaTime source = segment->sourceTime(at);
    // a frame that starts right at the middle is the next output frame's
    if (at != t) source = max(segment->source.start, source - MediaTime(1, sourceTimescale));
    return cursor->frameAt(source);
}

struct CompositionFrameSource::Impl {
    Options options;
    MediaTime end;
    TrackFrameReader reader;

    struct Decoded {
        MediaTime time;
        platform::av::VideoFrame frame;
    };
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Decoded> queue;                  // guarded by lock, in time order
    std::optional<platform::av::AvError> error; // guarded by lock
    MediaTime next;                             // the time the decode thread does next; guarded by lock
    std::uint64_t generation = 0;               // bumped by each restart; guarded by lock
    bool stopping = false;                      // guarded by lock
    std::thread thread;

    Impl(const Composition& c, int trackId, Options o)
        : options(o), end(c.track(trackId) ? c.track(trackId)->duration() : MediaTime::zero()),
          reader(c, trackId), next(o.from) {}

    MediaTime ahead(int frames) const { return {options.step.value() * frames, options.step.timescale()}; }
    void restart(MediaTime t) { // with lock held
        ++generation;
        queue.clear();
        error.reset();
        next = t;
        changed.notify_all();
    }
    void run();
};

CompositionFrameSource::CompositionFrameSource(const Composition& composition, int trackId, Options options)
    : d_(std::make_unique<Impl>(composition, trackId, options)) {
    if (d_->options.queueSize < 1) d_->options.queueSize = 1;
    if (!d_->options.step.isValid() || d_->options.step.value() <= 0) d_->options.step = MediaTime(1, 30);
    d_->thread = std::thread([this] { d_->run(); });
}

CompositionFrameSource::~CompositionFrameSource() {
    {
        std::lock_guard g(d_->lock);
        d_->stopping = true;
    }
    d_->changed.notify_all();
    d_->thread.join();
}

void CompositionFrameSource::Impl::run() {
    core::threads::nameCurrentThread("Decoder");
    core::threads::lowerCurrentThread(options.niceness);
    for (;;) {
        std::uint64_t gen;
        MediaTime t;
        {
            std::unique_lock g(lock);
            changed.wait(g, [&] {
                return stopping || (!error && next < end && int(queue.size()) < options.queueSize);
            });
            if (stopping) return;
            gen = generation;
            t = next;
            next = t + options.step;
        }
        auto frame = reader.frameAt(t, options.step);
        std::lock_guard g(lock);
        if (gen != generation) continue; // a restart came in meanwhile: this frame is stale
        if (frame)
            queue.push_back({t, std::move(*frame)});
        else
            error = frame.error();
        changed.notify_all();
    }
}

core::Expected<platform::av::VideoFrame, platform::av::AvError> CompositionFrameSource::frameAt(MediaTime t) {
    Impl& d = *d_;
    if (!t.isValid() || t >= d.end || t < MediaTime::zero()) return platform::av::VideoFrame();
    std::unique_lock g(d.lock);
    for (;;) {
        while (!d.queue.empty() && d.queue.front().time < t)
            d.queue.pop_front();
        if (!d.queue.empty()) {
            if (d.queue.front().time == t) return d.queue.front().frame;
            d.restart(t); // off the grid or behind it
        } else if (d.error) {
            platform::av::AvError e = *d.error;
            d.restart(t);
            return core::unexpected(e);
        } else if (d.next > t || d.next + d.ahead(d.options.queueSize) < t) {
            d.restart(t); // passed over or far ahead
        }
        d.changed.notify_all();
        d.changed.wait(g, [&] { return !d.queue.empty() || d.error; });
    }
}

void CompositionFrameSource::seek(MediaTime t) {
    std::lock_guard g(d_->lock);
    d_->restart(t);
}

} // namespace zavoro::composition
