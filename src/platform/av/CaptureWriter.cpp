#include "platform/av/CaptureWriter.h"

#include "platform/av/AudioPlacement.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

namespace zavoro::platform::av {

namespace {

using Clock = std::chrono::steady_clock;

struct VideoItem {
    std::variant<QImage, VideoFrame> picture;
    MediaTime time;
};
struct AudioItem {
    QByteArray pcm;
    AudioFormat format;
    MediaTime time;
};

} // namespace

int picturesGivingWay(const std::deque<Clock::time_point>& queuedAt, Clock::time_point now, int waitMs,
                      bool fastest) {
    const int waiting = int(queuedAt.size());
    if (waitMs <= 0 || waiting < 2) return 0;
    // With no faster level left the encoder cannot catch up: once the oldest picture waited
    // the limit, the newest goes first, so what reaches the disk is as recent as the encoder's
    // pace allows. Before that a picture that took the encoder long (a key frame, a busy
    // moment) costs no picture: the recording's own pace keeps the rate the encoder makes.
    if (fastest) return now - queuedAt.front() >= std::chrono::milliseconds(waitMs) ? waiting - 1 : 0;
    int n = 0;
    while (n < waiting - 1 && now - queuedAt[std::size_t(n)] >= std::chrono::milliseconds(waitMs))
        ++n;
    return n;
}

std::size_t pictureGivingWayToANewOne(const std::deque<double>& times, std::optional<double> taken,
                                      double incoming) {
    if (times.size() < 2) return 0;
    std::size_t best = taken ? 0 : 1;
    double shortest = std::numeric_limits<double>::infinity();
    for (std::size_t i = best; i < times.size(); ++i) {
        const double before = i == 0 ? *taken : times[i - 1];
        const double after = i + 1 < times.size() ? times[i + 1] : incoming;
        if (after - before < shortest) {
            shortest = after - before;
            best = i;
        }
    }
    return best;
}

EncoderLevelRule::EncoderLevelRule(int queueLength, int level, Clock::time_point now)
    : queueLength_(queueLength), wanted_(level), seen_(level), seenSince_(now) {}

int EncoderLevelRule::next(int level, int levels, int waiting, bool aged,
                           std::chrono::milliseconds lastPicture, Clock::time_point now) {
    using namespace std::chrono_literals;
    if (level != seen_) {
        seen_ = level;
        seenSince_ = now;
    }
    const bool slow = lastPicture >= 300ms;
    if (lastPicture >= 100ms) lastBusy_ = now;
    const auto quiet = [&](Clock::time_point since, int seconds = 1) { return now - since >= seconds * 1s; };
    // A level back that did not hold for a few seconds waits twice as long for the next one.
    const auto faster = [&](int to) {
        if (to <= wanted_) return;
        if (wentBack_) calmFactor_ = now - lastBack_ < 5s ? std::min(calmFactor_ * 2, 8) : 1;
        wentBack_ = false;
        wanted_ = to;
    };
    const int top = levels - 1;
    if (top == 2 && slow && (waiting > 0 || aged)) {
        // Back to the leanest level soon after it was left for the pace: the next try waits twice
        // as long.
        if (level == 1 && leftLean_) paceFactor_ = now - leftLeanAt_ < 5s ? std::min(paceFactor_ * 2, 8) : 1;
        leftLean_ = false;
        faster(2);
        calm_ = 0;
    } else if (waiting >= std::max(2, queueLength_ / 3) || aged) {
        if (level == 0 && wanted_ == 0) faster(1);
        if (level == 2 && quiet(lastBusy_, paceFactor_) && quiet(seenSince_, paceFactor_)) {
            wanted_ = 1;
            leftLean_ = true;
            leftLeanAt_ = now;
        }
        calm_ = 0;
    } else if (waiting == 0 && level > 0) {
        if (++calm_ >= (2 * queueLength_ + 8) * calmFactor_) {
            wanted_ = level - 1;
            calm_ = 0;
            wentBack_ = true;
            lastBack_ = now;
        }
    } else {
        calm_ = 0;
    }
    return wanted_;
}

struct CaptureWriter::Impl {
    MediaWriter writer;
    CaptureWriterLimits limits;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::variant<VideoItem, AudioItem>> queue; // in arrival order
    int queuedVideo = 0;
    int queuedAudio = 0;
    bool closing = false;   // finish() or cancel() was called
    bool cancelled = false; // drop what is queued
    std::optional<AvError> error;
    std::atomic<std::int64_t> droppedVideo{0}, droppedAudio{0}, writtenVideo{0}, fasterVideo{0};
    std::atomic<std::int64_t> discardedVideo{0}; // given to the encoder, given up at a change
    bool agedOut = false; // a picture gave way for waiting too long since the last one written
    // The encoder emptied the queue once since its first picture. Until then no picture gives
    // way for its wait: an encoder's start (its first pictures take it long) would otherwise
    // cost the recording's first pictures; the queue's length still bounds the backlog.
    bool caughtUp = false;
    std::chrono::milliseconds lastPicture{0}; // how long the last picture held the encoder
    std::optional<EncoderLevelRule> levels;
    std::deque<Clock::time_point> videoQueuedAt; // when each waiting picture was queued
    std::deque<double> videoTimes;               // and its time, in seconds
    std::optional<double> takenVideo;            // the time of the last picture the encoder took
    std::atomic<bool> failed{false};
    CaptureWriter::FailureCallback onFailure;
    bool finished = false;
    AudioPlacement audioPlacement; // the writer thread's
    std::thread thread;

    explicit Impl(MediaWriter w) : writer(std::move(w)) {}

    // Each buffer at its own time: silence before it where buffers were lost, its start cut
    // where it overlaps the sound before it.
    core::Expected<void, AvError> writeAudio(const AudioItem& a) {
        const int bytesPerFrame = a.format.bytesPerFrame();
        const int frames = int(a.pcm.size() / bytesPerFrame);
        const AudioPlacement::Step step = audioPlacement.place(a.time, frames, a.format.sampleRate);
        for (int left = step.silenceFrames; left > 0;) {
            const int n = std::min(left, 4800);
            const QByteArray silence(qsizetype(n) * bytesPerFrame, '\0');
            if (auto r = writer.writeAudio(silence.constData(), n, a.format, step.time); !r) return r;
            left -= n;
        }
        if (step.skipFrames >= frames) return {};
        return writer.writeAudio(a.pcm.constData() + qsizetype(step.skipFrames) * bytesPerFrame,
                                 frames - step.skipFrames, a.format, step.time);
    }

    void run() {
        for (;;) {
            std::variant<VideoItem, AudioItem> item;
            int waiting = 0; // pictures still queued behind this item
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return !queue.empty() || closing; });
                if (cancelled || queue.empty()) return;
                // Pictures that waited too long give way to newer ones (while capturing: what
                // is queued at the end is all written).
                if (limits.videoWaitMs > 0 && !closing && caughtUp &&
                    std::holds_alternative<VideoItem>(queue.front())) {
                    const bool fastest =
                        writer.canEncodeFaster() && writer.encoderLevel() == writer.encoderLevels() - 1;
                    for (int n = picturesGivingWay(videoQueuedAt, Clock::now(), limits.videoWaitMs, fastest);
                         n > 0; --n) {
                        dropPicture(0);
                        ++droppedVideo;
                        agedOut = true;
                    }
                }
                item = std::move(queue.front());
                queue.pop_front();
                if (const auto* v = std::get_if<VideoItem>(&item)) {
                    --queuedVideo;
                    videoQueuedAt.pop_front();
                    videoTimes.pop_front();
                    takenVideo = v->time.seconds();
                } else
                    --queuedAudio;
                waiting = queuedVideo;
                if (waiting == 0 && writtenVideo > 0) caughtUp = true;
            }
            if (failed) continue; // drain without writing after the first error
            core::Expected<void, AvError> r;
            if (auto* v = std::get_if<VideoItem>(&item)) {
                adaptSpeed(waiting);
                const Clock::time_point began = Clock::now();
                r = std::visit([&](const auto& p) { return writer.writeVideo(p, v->time); }, v->picture);
                lastPicture = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began);
                if (r) ++writtenVideo;
                discardedVideo = writer.discardedVideoFrames();
                if (r && writer.encodesFaster()) ++fasterVideo;
            } else {
                r = writeAudio(std::get<AudioItem>(item));
            }
            if (!r) {
                {
                    std::lock_guard lock(mutex);
                    if (!error) error = r.error();
                    failed = true;
                }
                // What reached the disk stays the file, and nothing more is written to it.
                writer.keepWritten();
                if (onFailure) onFailure(r.error());
            }
        }
    }

    void adaptSpeed(int waiting) {
        const bool aged = std::exchange(agedOut, false);
        if (!writer.canEncodeFaster()) return;
        if (!levels) levels.emplace(limits.videoFrames, writer.encoderLevel(), Clock::now());
        writer.setEncoderLevel(levels->next(writer.encoderLevel(), writer.encoderLevels(), waiting, aged,
                                            lastPicture, Clock::now()));
    }

    template <class Item> bool push(Item item, bool video) {
        std::lock_guard lock(mutex);
        int& count = video ? queuedVideo : queuedAudio;
        const int limit = video ? limits.videoFrames : limits.audioChunks;
        if (closing || failed || count >= limit) {
            ++(video ? droppedVideo : droppedAudio);
            if (closing || failed || !video || !limits.keepNewestVideo || queuedVideo == 0) return false;
            dropPicture(pictureGivingWayToANewOne(videoTimes, takenVideo, itemSeconds(item)));
        }
        ++count;
        if (video) {
            videoQueuedAt.push_back(Clock::now());
            videoTimes.push_back(itemSeconds(item));
        }
        queue.emplace_back(std::move(item));
        wake.notify_one();
        return true;
    }

    static double itemSeconds(const VideoItem& v) { return v.time.seconds(); }
    static double itemSeconds(const AudioItem&) { return 0; }

    // Takes the n-th waiting picture, oldest first, out of the queue (the lock held).
    void dropPicture(std::size_t n) {
        std::size_t seen = 0;
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (!std::holds_alternative<VideoItem>(*it) || seen++ < n) continue;
            queue.erase(it);
            videoQueuedAt.erase(videoQueuedAt.begin() + std::ptrdiff_t(n));
            videoTimes.erase(videoTimes.begin() + std::ptrdiff_t(n));
            --queuedVideo;
            return;
        }
    }

    void stopThread(bool cancel) {
        {
            std::lock_guard lock(mutex);
            closing = true;
            cancelled = cancelled || cancel;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
};

CaptureWriter::CaptureWriter(std::unique_ptr<Impl> d) : d_(std::move(d)) {}

CaptureWriter::~CaptureWriter() {
    if (d_ && !d_->finished) cancel();
}

core::Expected<std::unique_ptr<CaptureWriter>, AvError>
CaptureWriter::start(const WriterSettings& settings, CaptureWriterLimits limits, FailureCallback onFailure) {
    auto writer = MediaWriter::create(settings);
    if (!writer) return core::unexpected(writer.error());
    auto d = std::make_unique<Impl>(std::move(*writer));
    d->limits = limits;
    d->onFailure = std::move(onFailure);
    Impl* raw = d.get();
    d->thread = std::thread([raw] { raw->run(); });
    return std::unique_ptr<CaptureWriter>(new CaptureWriter(std::move(d)));
}

QSize CaptureWriter::videoSize() const {
    return d_->writer.videoSize();
}
QString CaptureWriter::videoPixelFormat() const {
    return d_->writer.videoPixelFormat();
}
ColorTags CaptureWriter::videoColors() const {
    return d_->writer.videoColors();
}

bool CaptureWriter::pushVideo(QImage image, MediaTime time) {
    return d_->push(VideoItem{std::move(image), time}, true);
}

bool CaptureWriter::pushVideo(VideoFrame frame, MediaTime time) {
    return d_->push(VideoItem{std::move(frame), time}, true);
}

bool CaptureWriter::pushAudio(QByteArray pcm, AudioFormat format, MediaTime time) {
    if (format.bytesPerFrame() <= 0 || pcm.isEmpty()) return true;
    return d_->push(AudioItem{std::move(pcm), format, time}, false);
}

std::int64_t CaptureWriter::droppedVideoFrames() const {
    return d_->droppedVideo + d_->discardedVideo;
}
std::int64_t CaptureWriter::droppedAudioChunks() const {
    return d_->droppedAudio;
}
std::int64_t CaptureWriter::writtenVideoFrames() const {
    return d_->writtenVideo - d_->discardedVideo;
}
std::int64_t CaptureWriter::fasterVideoFrames() const {
    return d_->fasterVideo;
}
bool CaptureWriter::hasFailed() const {
    return d_->failed;
}

core::Expected<void, AvError> CaptureWriter::finish() {
    Impl& d = *d_;
    if (d.finished)
        return core::unexpected(
            AvError{AvErrorCode::invalidArgument, QString(), QStringLiteral("already finished"), 0});
    d.stopThread(false);
    d.finished = true;
    if (d.error) return core::unexpected(*d.error); // the writer was ended at the error
    return d.writer.finish();
}

bool CaptureWriter::keptWritten() const {
    return d_->finished && d_->writer.keptWritten();
}

void CaptureWriter::cancel() {
    d_->stopThread(true);
    d_->finished = true;
    d_->writer.cancel();
}

} // namespace zavoro::platform::av
