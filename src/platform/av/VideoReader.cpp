#include "platform/av/VideoReader.h"

#include "platform/av/FfmpegSupport.h"

namespace zavoro::av {

struct VideoReader::Impl {
    detail::StreamDecoder dec;
    std::int64_t frameTicks = 0; // one frame's length in stream ticks, from the average rate
    bool finished = false;
    MediaTime skipUntil; // frames ending at or before this are passed over
    std::optional<VideoFrame> lastSkipped;
    std::optional<VideoFrame> pending; // decoded ahead while finding a seek target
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
    return VideoReader(std::move(d));
}

const MediaInfo& VideoReader::info() const {
    return d_->dec.info;
}

const StreamInfo& VideoReader::stream() const {
    return d_->dec.stream();
}

Expected<std::optional<VideoFrame>, AvError> VideoReader::next() {
    Impl& d = *d_;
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
    return {};
}

Expected<std::optional<VideoFrame>, AvError> VideoReader::frameAt(MediaTime t) {
    auto s = seek(t);
    if (!s) return unexpected(s.error());
    return next();
}

} // namespace zavoro::av
