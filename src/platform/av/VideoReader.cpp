#include "platform/av/VideoReader.h"

#include "platform/av/FfmpegSupport.h"

namespace zavoro::av {

struct VideoReader::Impl {
    QString path;
    detail::InputPtr input;
    detail::CodecPtr codec;
    detail::PacketPtr packet = detail::makePacket();
    MediaInfo info;
    int streamIndex = -1;
    AVRational timeBase{1, 1};
    std::int64_t frameTicks = 0; // one frame's length in stream ticks, from the average rate
    bool draining = false;
    bool finished = false;
    MediaTime skipUntil; // frames ending at or before this are passed over
    std::optional<VideoFrame> lastSkipped;
    std::optional<VideoFrame> pending; // decoded ahead while finding a seek target

    Expected<bool, AvError> feed();
};

VideoReader::VideoReader(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
VideoReader::~VideoReader() = default;
VideoReader::VideoReader(VideoReader&&) noexcept = default;
VideoReader& VideoReader::operator=(VideoReader&&) noexcept = default;

Expected<VideoReader, AvError> VideoReader::open(const QString& path, VideoReaderOptions options) {
    auto input = detail::openInput(path);
    if (!input) return unexpected(input.error());
    auto d = std::make_unique<Impl>();
    d->path = path;
    d->input = std::move(*input);
    d->info = detail::describe(d->input.get(), path);
    const StreamInfo* video = d->info.firstVideo();
    if (!video)
        return unexpected(detail::makeError(AvErrorCode::noStream, path, QStringLiteral("no video stream")));
    d->streamIndex = video->index;
    for (unsigned i = 0; i < d->input->nb_streams; ++i)
        d->input->streams[i]->discard =
            static_cast<int>(i) == d->streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const AVStream* st = d->input->streams[d->streamIndex];
    d->timeBase = st->time_base;
    const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) d->frameTicks = av_rescale_q(1, av_inv_q(rate), st->time_base);
    auto codec = detail::openDecoder(st, path, options.threads);
    if (!codec) return unexpected(codec.error());
    d->codec = std::move(*codec);
    return VideoReader(std::move(d));
}

const MediaInfo& VideoReader::info() const {
    return d_->info;
}

const StreamInfo& VideoReader::stream() const {
    for (const StreamInfo& s : d_->info.streams)
        if (s.index == d_->streamIndex) return s;
    return d_->info.streams.front();
}

// Sends the next packet of our stream to the decoder; false when nothing is left to send.
Expected<bool, AvError> VideoReader::Impl::feed() {
    if (draining) return false;
    for (;;) {
        int rc = av_read_frame(input.get(), packet.get());
        if (rc == AVERROR_EOF) {
            draining = true;
            avcodec_send_packet(codec.get(), nullptr);
            return true;
        }
        if (rc < 0) return unexpected(detail::makeError(AvErrorCode::decodeFailed, path, rc));
        if (packet->stream_index != streamIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        rc = avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
        if (rc < 0 && rc != AVERROR(EAGAIN))
            return unexpected(detail::makeError(AvErrorCode::decodeFailed, path, rc));
        return true;
    }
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
        const int rc = avcodec_receive_frame(d.codec.get(), frame.get());
        if (rc == AVERROR(EAGAIN)) {
            auto fed = d.feed();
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
        if (rc < 0) return unexpected(detail::makeError(AvErrorCode::decodeFailed, d.path, rc));
        const std::int64_t pts = frame->best_effort_timestamp;
        const std::int64_t ticks = frame->pkt_duration > 0 ? frame->pkt_duration : d.frameTicks;
        const MediaTime time = detail::toMediaTime(pts, d.timeBase);
        const MediaTime duration = ticks > 0 ? detail::toMediaTime(ticks, d.timeBase) : MediaTime::invalid();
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
    const AVStream* st = d.input->streams[d.streamIndex];
    std::int64_t ts = detail::fromMediaTime(t.isValid() ? t : MediaTime::zero(), d.timeBase);
    if (st->start_time != AV_NOPTS_VALUE && ts < st->start_time) ts = st->start_time;
    int rc = av_seek_frame(d.input.get(), d.streamIndex, ts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) rc = av_seek_frame(d.input.get(), d.streamIndex, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::seekFailed, d.path, rc));
    avcodec_flush_buffers(d.codec.get());
    d.draining = false;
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
