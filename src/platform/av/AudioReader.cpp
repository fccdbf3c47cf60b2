#include "platform/av/AudioReader.h"

#include "platform/av/AudioSupport.h"

namespace zavoro::av {

struct AudioReader::Impl {
    QString path;
    detail::InputPtr input;
    detail::CodecPtr codec;
    detail::SwrPtr swr;
    detail::PacketPtr packet = detail::makePacket();
    detail::FramePtr frame = detail::makeFrame();
    MediaInfo info;
    int streamIndex = -1;
    AVRational timeBase{1, 1};
    AudioFormat out, mixed;
    std::vector<int> map;
    bool draining = false;
    bool finished = false;
    MediaTime skipUntil;
    std::int64_t outFrames = 0; // frames delivered since the last seek, for time stamps
    MediaTime base;             // time of the first delivered frame since the last seek

    Expected<bool, AvError> feed();
    Expected<void, AvError> makeResampler();
};

AudioReader::AudioReader(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
AudioReader::~AudioReader() = default;
AudioReader::AudioReader(AudioReader&&) noexcept = default;
AudioReader& AudioReader::operator=(AudioReader&&) noexcept = default;

Expected<void, AvError> AudioReader::Impl::makeResampler() {
    auto s = detail::makeSwr(codec->ch_layout, codec->sample_fmt, codec->sample_rate, mixed);
    if (!s) return unexpected(AvError{s.error().code, path, s.error().detail, s.error().ffmpegCode});
    swr = std::move(*s);
    return {};
}

Expected<AudioReader, AvError> AudioReader::open(const QString& path, AudioFormat wanted,
                                                 std::vector<int> channelMap) {
    auto input = detail::openInput(path);
    if (!input) return unexpected(input.error());
    auto d = std::make_unique<Impl>();
    d->path = path;
    d->input = std::move(*input);
    d->info = detail::describe(d->input.get(), path);
    const StreamInfo* audio = d->info.firstAudio();
    if (!audio)
        return unexpected(detail::makeError(AvErrorCode::noStream, path, QStringLiteral("no audio stream")));
    d->streamIndex = audio->index;
    for (unsigned i = 0; i < d->input->nb_streams; ++i)
        d->input->streams[i]->discard =
            static_cast<int>(i) == d->streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const AVStream* st = d->input->streams[d->streamIndex];
    d->timeBase = st->time_base;
    auto codec = detail::openDecoder(st, path, 1);
    if (!codec) return unexpected(codec.error());
    d->codec = std::move(*codec);
    d->map = std::move(channelMap);
    d->out = wanted;
    if (d->out.sampleRate <= 0) d->out.sampleRate = d->codec->sample_rate;
    if (d->out.channels <= 0) d->out.channels = d->codec->ch_layout.nb_channels;
    if (!d->map.empty()) d->out.channels = static_cast<int>(d->map.size());
    d->mixed = d->out;
    if (!d->map.empty()) d->mixed.channels = d->codec->ch_layout.nb_channels;
    if (d->out.sampleRate <= 0 || d->mixed.channels <= 0)
        return unexpected(
            detail::makeError(AvErrorCode::decodeFailed, path, QStringLiteral("unknown audio layout")));
    auto r = d->makeResampler();
    if (!r) return unexpected(r.error());
    return AudioReader(std::move(d));
}

const MediaInfo& AudioReader::info() const {
    return d_->info;
}
const StreamInfo& AudioReader::stream() const {
    for (const StreamInfo& s : d_->info.streams)
        if (s.index == d_->streamIndex) return s;
    return d_->info.streams.front();
}
AudioFormat AudioReader::outputFormat() const {
    return d_->out;
}

Expected<bool, AvError> AudioReader::Impl::feed() {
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

Expected<std::optional<AudioChunk>, AvError> AudioReader::next() {
    Impl& d = *d_;
    while (!d.finished) {
        QByteArray mixed;
        MediaTime frameTime;
        const int rc = avcodec_receive_frame(d.codec.get(), d.frame.get());
        if (rc == AVERROR(EAGAIN)) {
            auto fed = d.feed();
            if (!fed) return unexpected(fed.error());
            continue;
        }
        if (rc == AVERROR_EOF) {
            d.finished = true;
            auto r = detail::resample(d.swr.get(), nullptr, 0, d.mixed, mixed);
            if (!r)
                return unexpected(AvError{r.error().code, d.path, r.error().detail, r.error().ffmpegCode});
        } else if (rc < 0) {
            return unexpected(detail::makeError(AvErrorCode::decodeFailed, d.path, rc));
        } else {
            frameTime = detail::toMediaTime(d.frame->best_effort_timestamp, d.timeBase);
            auto r =
                detail::resample(d.swr.get(), d.frame->extended_data, d.frame->nb_samples, d.mixed, mixed);
            av_frame_unref(d.frame.get());
            if (!r)
                return unexpected(AvError{r.error().code, d.path, r.error().detail, r.error().ffmpegCode});
        }
        if (!d.base.isValid()) d.base = frameTime.isValid() ? frameTime : MediaTime::zero();
        QByteArray data = detail::pickChannels(mixed, d.mixed.channels, d.mixed.bytesPerSample(), d.map);
        int frames = static_cast<int>(data.size() / d.out.bytesPerFrame());
        MediaTime time = d.base + MediaTime(d.outFrames, d.out.sampleRate);
        d.outFrames += frames;
        if (d.skipUntil.isValid() && frames > 0) {
            // Drop the frames before the seek target so the chunk starts exactly there.
            const std::int64_t drop = (d.skipUntil - time).convertScale(d.out.sampleRate).value();
            if (drop >= frames) continue;
            if (drop > 0) {
                data.remove(0, qsizetype(drop) * d.out.bytesPerFrame());
                frames -= static_cast<int>(drop);
                time = time + MediaTime(drop, d.out.sampleRate);
            }
            d.skipUntil = MediaTime::invalid();
        }
        if (frames == 0) continue;
        return std::optional<AudioChunk>(AudioChunk{time, frames, d.out, std::move(data)});
    }
    return std::optional<AudioChunk>{};
}

Expected<void, AvError> AudioReader::seek(MediaTime t) {
    Impl& d = *d_;
    const MediaTime target = t.isValid() && t > MediaTime::zero() ? t : MediaTime::zero();
    const std::int64_t ts = detail::fromMediaTime(target, d.timeBase);
    int rc = av_seek_frame(d.input.get(), d.streamIndex, ts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::seekFailed, d.path, rc));
    avcodec_flush_buffers(d.codec.get());
    auto r = d.makeResampler();
    if (!r) return unexpected(r.error());
    d.draining = false;
    d.finished = false;
    d.outFrames = 0;
    d.base = MediaTime::invalid();
    d.skipUntil = target;
    return {};
}

} // namespace zavoro::av
