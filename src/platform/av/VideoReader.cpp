#include "platform/av/VideoReader.h"

#include "platform/av/Deinterlace.h"
#include "platform/av/FfmpegSupport.h"
#include "platform/av/FrameTurn.h"

namespace zavoro::platform::av {

struct VideoReader::Impl {
    detail::StreamDecoder dec;
    std::int64_t frameTicks = 0; // one frame's length in stream ticks, from the average rate
    bool finished = false;
    MediaTime skipUntil; // frames ending at or before this are passed over
    std::optional<VideoFrame> lastSkipped;
    std::optional<VideoFrame> pending; // decoded ahead while finding a seek target
    MediaTime lastGiven;               // the time of the last frame next() gave; invalid after a seek
    // The last seek: its target, how far before it the file was entered, and whether a frame
    // has come since. A file without an index of key frames (an MPEG transport stream) may be
    // entered between them, where the decoder gives nothing before the next key frame: when
    // that one lies after the target, the file is entered further back.
    MediaTime seekTarget, enteredAt;
    MediaTime seekBack;
    bool seeking = false;
    detail::Turn turn; // of the stream, to show it upright
    bool upright = true;
    std::optional<Rational> widen;  // the sample aspect ratio of a stream of non-square pixels
    detail::CachedScaler scaler;    // for pictures that are converted before the turn
    detail::CachedScaler stretcher; // for pictures of non-square pixels

    std::optional<detail::Deinterlacer> deinterlacer; // for a stream that says it is interlaced

    // The decoder's next picture (made whole when interlaced): 0, AVERROR(EAGAIN) when the
    // decoder needs the next packet, AVERROR_EOF, or FFmpeg's error.
    int receive(AVFrame* frame);
    void flush();
    core::Expected<std::optional<VideoFrame>, AvError> nextStored();
    core::Expected<std::optional<VideoFrame>, AvError> shown(std::optional<VideoFrame> frame);
    core::Expected<void, AvError> enter(MediaTime at);
    core::Expected<bool, AvError> enterEarlier(); // false: it cannot, the frame found stays
    // Whether `first`, the first frame after a seek, lies after the target where an earlier
    // frame exists: the file was entered between key frames.
    bool enteredTooLate(MediaTime first) const;
};

VideoReader::VideoReader(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
VideoReader::~VideoReader() = default;
VideoReader::VideoReader(VideoReader&&) noexcept = default;
VideoReader& VideoReader::operator=(VideoReader&&) noexcept = default;

core::Expected<VideoReader, AvError> VideoReader::open(const QString& path, VideoReaderOptions options) {
    auto dec = detail::StreamDecoder::open(path, StreamKind::video, options.threads);
    if (!dec) return core::unexpected(dec.error());
    auto d = std::make_unique<Impl>();
    d->dec = std::move(*dec);
    const AVStream* st = d->dec.avStream();
    const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) d->frameTicks = av_rescale_q(1, av_inv_q(rate), st->time_base);
    if (const auto& v = d->dec.stream().video) {
        d->turn = detail::turnOf(*v);
        if (!v->hasSquarePixels()) d->widen = v->sampleAspect;
    }
    if (detail::isInterlaced(st)) d->deinterlacer.emplace(st->time_base);
    d->upright = options.upright;
    return VideoReader(std::move(d));
}

const MediaInfo& VideoReader::info() const {
    return d_->dec.info;
}

const StreamInfo& VideoReader::stream() const {
    return d_->dec.stream();
}

QSize VideoReader::pictureSize() const {
    const auto& v = d_->dec.stream().video;
    if (!v) return {};
    return d_->upright ? v->uprightSize() : v->shownStoredSize();
}

void VideoReader::setUpright(bool upright) {
    d_->upright = upright;
}

core::Expected<std::optional<VideoFrame>, AvError> VideoReader::next() {
    auto frame = nextFrame();
    d_->lastGiven = frame && *frame ? (*frame)->time() : MediaTime::invalid();
    return frame;
}

core::Expected<std::optional<VideoFrame>, AvError> VideoReader::nextFrame() {
    auto frame = d_->nextStored();
    if (!frame) return frame;
    return d_->shown(std::move(*frame));
}

// Widened and turned only as it is given: frames passed over while seeking never are.
core::Expected<std::optional<VideoFrame>, AvError> VideoReader::Impl::shown(std::optional<VideoFrame> frame) {
    if (!frame) return frame;
    const AVFrame* stored = detail::FrameAccess::frame(*frame);
    if (widen) {
        VideoStreamInfo size;
        size.width = stored->width;
        size.height = stored->height;
        size.sampleAspect = *widen;
        const QSize shown = size.shownStoredSize();
        detail::FramePtr wide = detail::stretchFrame(stored, shown.width(), shown.height(), stretcher);
        if (!wide)
            return core::unexpected(detail::makeError(AvErrorCode::decodeFailed, dec.path,
                                                      QStringLiteral("the picture could not be widened")));
        frame = detail::FrameAccess::wrap(std::move(wide), frame->time(), frame->duration());
    }
    if (!upright || turn.isIdentity()) return frame;
    detail::FramePtr turned = detail::turnFrame(detail::FrameAccess::frame(*frame), turn, scaler);
    if (!turned)
        return core::unexpected(detail::makeError(AvErrorCode::decodeFailed, dec.path,
                                                  QStringLiteral("the picture could not be turned upright")));
    return std::optional<VideoFrame>(
        detail::FrameAccess::wrap(std::move(turned), frame->time(), frame->duration()));
}

int VideoReader::Impl::receive(AVFrame* frame) {
    if (!deinterlacer) return avcodec_receive_frame(dec.codec.get(), frame);
    for (;;) {
        int rc = deinterlacer->pull(frame);
        if (rc >= 0) {
            frame->best_effort_timestamp = frame->pts;
            return 0;
        }
        if (rc != AVERROR(EAGAIN)) return rc;
        detail::FramePtr decoded = detail::makeFrame();
        rc = avcodec_receive_frame(dec.codec.get(), decoded.get());
        if (rc == AVERROR_EOF) {
            if ((rc = deinterlacer->push(nullptr)) < 0) return rc;
            continue;
        }
        if (rc < 0) return rc;
        decoded->pts = decoded->best_effort_timestamp;
        if ((rc = deinterlacer->push(decoded.get())) < 0) return rc;
    }
}

void VideoReader::Impl::flush() {
    avcodec_flush_buffers(dec.codec.get());
    if (deinterlacer) deinterlacer->reset();
    dec.draining = false;
}

core::Expected<std::optional<VideoFrame>, AvError> VideoReader::Impl::nextStored() {
    Impl& d = *this;
    if (d.pending) {
        std::optional<VideoFrame> p = std::move(d.pending);
        d.pending.reset();
        return p;
    }
    if (d.finished) return std::optional<VideoFrame>{};
    for (;;) {
        detail::FramePtr frame = detail::makeFrame();
        const int rc = d.receive(frame.get());
        if (rc == AVERROR(EAGAIN)) {
            auto fed = d.dec.feed();
            if (!fed) return core::unexpected(fed.error());
            continue;
        }
        if (rc == AVERROR_EOF) {
            if (d.seeking && !d.lastSkipped) {
                // entered after the last key frame's data (a file without an index): go back
                auto again = d.enterEarlier();
                if (!again) return core::unexpected(again.error());
                if (*again) continue;
            }
            d.finished = true;
            std::optional<VideoFrame> last = std::move(d.lastSkipped);
            d.lastSkipped.reset();
            d.skipUntil = MediaTime::invalid();
            return last;
        }
        if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::decodeFailed, d.dec.path, rc));
        const std::int64_t pts = frame->best_effort_timestamp;
        const std::int64_t ticks = frame->pkt_duration > 0 ? frame->pkt_duration : d.frameTicks;
        const MediaTime time = d.dec.fileTime(pts);
        const MediaTime duration =
            ticks > 0 ? detail::toMediaTime(ticks, d.dec.timeBase) : MediaTime::invalid();
        if (d.seeking && time.isValid()) {
            d.seeking = false;
            if (d.enteredTooLate(time)) {
                auto again = d.enterEarlier();
                if (!again) return core::unexpected(again.error());
                if (*again) continue;
            }
        }
        VideoFrame out = detail::FrameAccess::wrap(std::move(frame), time, duration);
        if (d.skipUntil.isValid() && time.isValid()) {
            if (duration.isValid() ? time + duration <= d.skipUntil : time <= d.skipUntil) {
                d.lastSkipped = std::move(out);
                continue;
            }
            if (!duration.isValid() && d.lastSkipped && time > d.skipUntil) {
                // Without durations the frame shown at the target is the last one before it.
                d.pending = std::move(out);
                std::optional<VideoFrame> shown = std::move(d.lastSkipped);
                d.lastSkipped.reset();
                d.skipUntil = MediaTime::invalid();
                return shown;
            }
        }
        d.skipUntil = MediaTime::invalid();
        d.lastSkipped.reset();
        return std::optional<VideoFrame>(std::move(out));
    }
}

bool VideoReader::Impl::enteredTooLate(MediaTime first) const {
    if (!seekTarget.isValid() || !(first > seekTarget)) return false;
    const StreamInfo& s = dec.stream();
    // the stream's first frame: nothing lies before it
    return first > (s.startTime.isValid() ? s.startTime : MediaTime::zero());
}

// Enters the file further back than the last time, doubling the distance each time; from its
// first byte when a seek to the stream's start (which a file without an index may miss too)
// came after the target as well.
core::Expected<bool, AvError> VideoReader::Impl::enterEarlier() {
    const StreamInfo& s = dec.stream();
    const MediaTime start = s.startTime.isValid() ? s.startTime : MediaTime::zero();
    if (enteredAt > start) {
        auto r = enter(seekTarget - seekBack);
        seekBack = seekBack + seekBack;
        if (!r) return core::unexpected(r.error());
        return true;
    }
    if (av_seek_frame(dec.input.get(), dec.streamIndex, 0, AVSEEK_FLAG_BYTE) < 0) return false;
    flush();
    finished = false;
    lastSkipped.reset();
    pending.reset();
    seeking = false; // from the first byte, nothing lies before
    return true;
}

// Enters the file at the key frame at or before `at` (on the file's clock) and decodes from
// there; the seek's target stays.
core::Expected<void, AvError> VideoReader::Impl::enter(MediaTime at) {
    const AVStream* st = dec.input->streams[dec.streamIndex];
    std::int64_t ts = dec.streamTicks(at);
    if (st->start_time != AV_NOPTS_VALUE && ts < st->start_time) ts = st->start_time;
    int rc = av_seek_frame(dec.input.get(), dec.streamIndex, ts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0)
        rc = av_seek_frame(dec.input.get(), dec.streamIndex, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::seekFailed, dec.path, rc));
    flush();
    finished = false;
    lastSkipped.reset();
    pending.reset();
    seeking = true;
    enteredAt = at;
    return {};
}

core::Expected<void, AvError> VideoReader::seek(MediaTime t) {
    Impl& d = *d_;
    const MediaTime target = t.isValid() ? t : MediaTime::zero();
    d.seekTarget = target;
    d.seekBack = MediaTime(1, 2);
    if (auto r = d.enter(target); !r) return r;
    d.skipUntil = target;
    d.lastGiven = MediaTime::invalid();
    return {};
}

core::Expected<std::optional<VideoFrame>, AvError> VideoReader::frameAt(MediaTime t) {
    auto s = seek(t);
    if (!s) return core::unexpected(s.error());
    return next();
}

core::Expected<std::optional<VideoFrame>, AvError> VideoReader::frameAtReadingOn(MediaTime t) {
    Impl& d = *d_;
    // Frames decoded ahead (of a file without frame lengths) or a reader at its end: go back.
    if (!t.isValid() || !d.lastGiven.isValid() || d.pending || d.finished || !(d.lastGiven < t))
        return frameAt(t);
    AVStream* st = d.dec.input->streams[d.dec.streamIndex];
    const AVIndexEntry* key =
        avformat_index_get_entry_from_timestamp(st, d.dec.streamTicks(t), AVSEEK_FLAG_BACKWARD);
    if (!key || d.dec.fileTime(key->timestamp) > d.lastGiven) return frameAt(t);
    d.skipUntil = t;
    d.lastSkipped.reset();
    return next();
}

} // namespace zavoro::platform::av
