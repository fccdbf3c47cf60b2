#include "platform/av/VideoReader.h"

#include "platform/av/FfmpegSupport.h"
#include "platform/av/FrameTurn.h"

namespace zavoro::av {

struct VideoReader::Impl {
    detail::StreamDecoder dec;
    std::int64_t frameTicks = 0; // one frame's length in stream ticks, from the average rate
    bool finished = false;
    MediaTime skipUntil; // frames ending at or before this are passed over
    std::optional<VideoFrame> lastSkipped;
    std::optional<VideoFrame> pending; // decoded ahead while finding a seek target
    MediaTime lastGiven;               // the time of the last frame next() gave; invalid after a seek
    detail::Turn turn;                 // of the stream, to show it upright
    bool upright = true;
    detail::CachedScaler scaler;       // for pictures that are converted before the turn

    Expected<std::optional<VideoFrame>, AvError> nextStored();
    Expected<std::optional<VideoFrame>, AvError> shown(std::optional<VideoFrame> frame);
};

VideoReader::VideoReader(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
VideoReader::~VideoReader() = default;
VideoReader::VideoReader(VideoReader&&) noexcept = default;
VideoReader& VideoReader::operator=(VideoReader&&) noexcept = default;

Expected<VideoReader, AvError> VideoReader::open(const QString& path, VideoReaderOptions options) {
    auto dec = detail::StreamDecoder::open(path, StreamKind::video, options.threads);
    if (!dec) return unexpected(dec.error());
    auto d = std::make_unique<Impl>();
    d->dec = std::move(*dec);
    const AVStream* st = d->dec.avStream();
    const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) d->frameTicks = av_rescale_q(1, av_inv_q(rate), st->time_base);
    if (d->dec.stream().video) d->turn = detail::turnOf(*d->dec.stream().video);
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
    return d_->upright ? v->uprightSize() : QSize(v->width, v->height);
}

void VideoReader::setUpright(bool upright) {
    d_->upright = upright;
}

Expected<std::optional<VideoFrame>, AvError> VideoReader::next() {
    auto frame = nextFrame();
    d_->lastGiven = frame && *frame ? (*frame)->time() : MediaTime::invalid();
    return frame;
}

Expected<std::optional<VideoFrame>, AvError> VideoReader::nextFrame() {
    auto frame = d_->nextStored();
    if (!frame) return frame;
    return d_->shown(std::move(*frame));
}

// Turned only as it is given: frames passed over while seeking are never turned.
Expected<std::optional<VideoFrame>, AvError> VideoReader::Impl::shown(std::optional<VideoFrame> frame) {
    if (!frame || !upright || turn.isIdentity()) return frame;
    detail::FramePtr turned = detail::turnFrame(detail::FrameAccess::frame(*frame), turn, scaler);
    if (!turned)
        return unexpected(
            detail::makeError(AvErrorCode::decodeFailed, dec.path, QStringLiteral("the picture could not be turned upright")));
    return std::optional<VideoFrame>(detail::FrameAccess::wrap(std::move(turned), frame->time(), frame->duration()));
}

Expected<std::optional<VideoFrame>, AvError> VideoReader::Impl::nextStored() {
    Impl& d = *this;
    if (d.pending) {
        std::optional<VideoFrame> p = std::move(d.pending);
        d.pending.reset();
        return p;
    }
    if (d.finished) return std::optional<VideoFrame>{};
    for (;;) {
        detail::FramePtr frame = detail::makeFrame();
        const int rc = avcodec_receive_frame(d.dec.codec.get(), frame.get());
        if (rc == AVERROR(EAGAIN)) {
            auto fed = d.dec.feed();
            if (!fed) return unexpected(fed.error());
            continue;
        }
        if (rc == AVERROR_EOF) {
            d.finished = true;
            std::optional<VideoFrame> last = std::move(d.lastSkipped);
            d.lastSkipped.reset();
            d.skipUntil = MediaTime::invalid();
            return last;
        }
        if (rc < 0) return unexpected(detail::makeError(AvErrorCode::decodeFailed, d.dec.path, rc));
        const std::int64_t pts = frame->best_effort_timestamp;
        const std::int64_t ticks = frame->pkt_duration > 0 ? frame->pkt_duration : d.frameTicks;
        const MediaTime time = detail::toMediaTime(pts, d.dec.timeBase);
        const MediaTime duration =
            ticks > 0 ? detail::toMediaTime(ticks, d.dec.timeBase) : MediaTime::invalid();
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

Expected<void, AvError> VideoReader::seek(MediaTime t) {
    Impl& d = *d_;
    const AVStream* st = d.dec.input->streams[d.dec.streamIndex];
    std::int64_t ts = detail::fromMediaTime(t.isValid() ? t : MediaTime::zero(), d.dec.timeBase);
    if (st->start_time != AV_NOPTS_VALUE && ts < st->start_time) ts = st->start_time;
    int rc = av_seek_frame(d.dec.input.get(), d.dec.streamIndex, ts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0)
        rc = av_seek_frame(d.dec.input.get(), d.dec.streamIndex, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::seekFailed, d.dec.path, rc));
    avcodec_flush_buffers(d.dec.codec.get());
    d.dec.draining = false;
    d.finished = false;
    d.lastSkipped.reset();
    d.pending.reset();
    d.skipUntil = t.isValid() ? t : MediaTime::zero();
    d.lastGiven = MediaTime::invalid();
    return {};
}

Expected<std::optional<VideoFrame>, AvError> VideoReader::frameAt(MediaTime t) {
    auto s = seek(t);
    if (!s) return unexpected(s.error());
    return next();
}

Expected<std::optional<VideoFrame>, AvError> VideoReader::frameAtReadingOn(MediaTime t) {
    Impl& d = *d_;
    // Frames decoded ahead (of a file without frame lengths) or a reader at its end: go back.
    if (!t.isValid() || !d.lastGiven.isValid() || d.pending || d.finished || !(d.lastGiven < t))
        return frameAt(t);
    AVStream* st = d.dec.input->streams[d.dec.streamIndex];
    const AVIndexEntry* key =
        avformat_index_get_entry_from_timestamp(st, detail::fromMediaTime(t, d.dec.timeBase), AVSEEK_FLAG_BACKWARD);
    if (!key || detail::toMediaTime(key->timestamp, d.dec.timeBase) > d.lastGiven) return frameAt(t);
    d.skipUntil = t;
    d.lastSkipped.reset();
    return next();
}

} // namespace zavoro::av
