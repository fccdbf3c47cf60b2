/*
 * Decodes one audio stream, converts it with swresample and hands it out as time-stamped chunks.
 * Each pass of the loop in `next` takes a decoded frame, resamples it, picks channels and trims
 * the result against a pending seek target. Times come from counting converted frames from the
 * first frame's file time, not from each frame's own stamp. `seek` resets the decoder, the
 * converter and that count together, since old samples or counts would otherwise leak into the new
 * position.
 */
#include "platform/av/AudioReader.h"

#include "platform/av/AudioSupport.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace zavoro::platform::av {

struct AudioReader::Impl {
    detail::StreamDecoder dec;
    detail::SwrPtr swr;
    detail::FramePtr frame = detail::makeFrame();
    // `mixed` is what the converter produces and `out` what the caller gets; they differ only in
    // channel count, and only when a channel map is set.
    AudioFormat out, mixed;
    std::vector<int> map;
    bool finished = false;
    // The seek target still to be reached; it turns invalid once a chunk has been lined up with
    // it.
    MediaTime skipUntil;
    std::int64_t outFrames = 0; // frames delivered since the last seek, for time stamps
    MediaTime base;             // time of the first delivered frame since the last seek
    // After a seek before the sound starts: silence still to give from `silenceAt`, then
    // the decoded sound kept back behind it.
    std::int64_t silenceLeft = 0;
    MediaTime silenceAt;
    std::optional<AudioChunk> held;

    std::optional<AudioChunk> nextSilence();

    core::Expected<void, AvError> makeResampler();
};

// Gives the silence piece by piece, then the held chunk. Taking `held` empties it, which sends
// `next` back to decoding. With 72000 frames due at 48000 Hz, the calls return 48000 frames, 24000
// frames, then the held sound.
std::optional<AudioChunk> AudioReader::Impl::nextSilence() {
    if (silenceLeft <= 0) return std::exchange(held, std::nullopt);
    const int n = int(std::min<std::int64_t>(silenceLeft, out.sampleRate)); // a second at most
    // Zero bytes are silence in all three sample formats, as the integer ones are signed.
    AudioChunk chunk{silenceAt, n, out, QByteArray(qsizetype(n) * out.bytesPerFrame(), '\0')};
    silenceLeft -= n;
    silenceAt = silenceAt + MediaTime(n, out.sampleRate);
    return chunk;
}

AudioReader::AudioReader(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
AudioReader::~AudioReader() = default;
AudioReader::AudioReader(AudioReader&&) noexcept = default;
AudioReader& AudioReader::operator=(AudioReader&&) noexcept = default;

// Builds a fresh converter from the decoder's current format. The helper knows no file, so its
// error is rebuilt here with the path.
core::Expected<void, AvError> AudioReader::Impl::makeResampler() {
    auto s = detail::makeSwr(dec.codec->ch_layout, dec.codec->sample_fmt, dec.codec->sample_rate, mixed);
    if (!s)
        return core::unexpected(AvError{s.error().code, dec.path, s.error().detail, s.error().ffmpegCode});
    swr = std::move(*s);
    return {};
}

core::Expected<AudioReader, AvError> AudioReader::open(const QString& path, AudioFormat wanted,
                                                       std::vector<int> channelMap) {
    auto dec = detail::StreamDecoder::open(path, StreamKind::audio, 1);
    if (!dec) return core::unexpected(dec.error());
    auto d = std::make_unique<Impl>();
    d->dec = std::move(*dec);
    d->map = std::move(channelMap);
    d->out = wanted;
    if (d->out.sampleRate <= 0) d->out.sampleRate = d->dec.codec->sample_rate;
    if (d->out.channels <= 0) d->out.channels = d->dec.codec->ch_layout.nb_channels;
    // A map decides the output channel count and overrides the requested one. The converter must
    // then keep all source channels, because the map's indexes refer to them.
    if (!d->map.empty()) d->out.channels = static_cast<int>(d->map.size());
    d->mixed = d->out;
    if (!d->map.empty()) d->mixed.channels = d->dec.codec->ch_layout.nb_channels;
    if (d->out.sampleRate <= 0 || d->mixed.channels <= 0)
        return core::unexpected(
            detail::makeError(AvErrorCode::decodeFailed, path, QStringLiteral("unknown audio layout")));
    auto r = d->makeResampler();
    if (!r) return core::unexpected(r.error());
    return AudioReader(std::move(d));
}

const MediaInfo& AudioReader::info() const {
    return d_->dec.info;
}
const StreamInfo& AudioReader::stream() const {
    return d_->dec.stream();
}
AudioFormat AudioReader::outputFormat() const {
    return d_->out;
}

core::Expected<std::optional<AudioChunk>, AvError> AudioReader::next() {
    Impl& d = *d_;
    // `held` stays set for as long as silence is due, so this one test covers both.
    if (d.held) return d.nextSilence();
    while (!d.finished) {
        QByteArray mixed;
        MediaTime frameTime;
        const int rc = avcodec_receive_frame(d.dec.codec.get(), d.frame.get());
        // The decoder needs more input before it can give a frame: feed it and ask again.
        if (rc == AVERROR(EAGAIN)) {
            auto fed = d.dec.feed();
            if (!fed) return core::unexpected(fed.error());
            continue;
        }
        if (rc == AVERROR_EOF) {
            // Setting this first makes the current pass the last one; it still delivers the tail
            // drained from the converter.
            d.finished = true;
            auto r = detail::resample(d.swr.get(), nullptr, 0, d.mixed, mixed);
            if (!r)
                return core::unexpected(
                    AvError{r.error().code, d.dec.path, r.error().detail, r.error().ffmpegCode});
        } else if (rc < 0) {
            return core::unexpected(detail::makeError(AvErrorCode::decodeFailed, d.dec.path, rc));
        } else {
            // The time stamp has to be read before the frame is unreferenced below.
            frameTime = d.dec.fileTime(d.frame->best_effort_timestamp);
            auto r =
                detail::resample(d.swr.get(), d.frame->extended_data, d.frame->nb_samples, d.mixed, mixed);
            av_frame_unref(d.frame.get());
            if (!r)
                return core::unexpected(
                    AvError{r.error().code, d.dec.path, r.error().detail, r.error().ffmpegCode});
        }
        // Set even when the converter returns nothing yet, so the base is the time of the first
        // frame fed in, not of the first one to yield output.
        if (!d.base.isValid()) d.base = frameTime.isValid() ? frameTime : MediaTime::zero();
        QByteArray data = detail::pickChannels(mixed, d.mixed.channels, d.mixed.bytesPerSample(), d.map);
        int frames = static_cast<int>(data.size() / d.out.bytesPerFrame());
        MediaTime time = d.base + MediaTime(d.outFrames, d.out.sampleRate);
        // Frames dropped below are counted too, which keeps later times right.
        d.outFrames += frames;
        if (d.skipUntil.isValid() && frames > 0) {
            // Drop the frames before the seek target so the chunk starts exactly there.
            const std::int64_t drop = (d.skipUntil - time).convertScale(d.out.sampleRate).value();
            // The whole chunk lies before the target. For a target of 2 s and a 1024-frame chunk
            // at 1.99 s and 48000 Hz, `drop` is 480, so 544 frames remain, starting at 2 s.
            if (drop >= frames) continue;
            if (drop > 0) {
                data.remove(0, qsizetype(drop) * d.out.bytesPerFrame());
                frames -= static_cast<int>(drop);
                time = time + MediaTime(drop, d.out.sampleRate);
            }
            const MediaTime target = d.skipUntil;
            d.skipUntil = MediaTime::invalid();
            if (drop < 0) {
                // The sound starts after the target (a track that begins later than the
                // file): silence up to it, so what follows sits at its own time.
                d.held = AudioChunk{time, frames, d.out, std::move(data)};
                d.silenceLeft = -drop;
                d.silenceAt = target;
                return d.nextSilence();
            }
        }
        // The converter may swallow a frame while it fills; an empty chunk is never returned.
        if (frames == 0) continue;
        return std::optional<AudioChunk>(AudioChunk{time, frames, d.out, std::move(data)});
    }
    return std::optional<AudioChunk>{};
}

core::Expected<void, AvError> AudioReader::seek(MediaTime t) {
    Impl& d = *d_;
    // Invalid and negative times become zero.
    const MediaTime target = t.isValid() && t > MediaTime::zero() ? t : MediaTime::zero();
    const std::int64_t ts = d.dec.streamTicks(target);
    // Seeking backward lands at or before the target where possible, and `next` then drops the
    // surplus through `skipUntil`.
    int rc = av_seek_frame(d.dec.input.get(), d.dec.streamIndex, ts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::seekFailed, d.dec.path, rc));
    avcodec_flush_buffers(d.dec.codec.get());
    // A new converter discards the samples the old one still buffered from before the seek.
    auto r = d.makeResampler();
    if (!r) return core::unexpected(r.error());
    d.dec.draining = false;
    d.finished = false;
    d.outFrames = 0;
    d.held.reset();
    d.silenceLeft = 0;
    d.base = MediaTime::invalid();
    d.skipUntil = target;
    return {};
}

} // namespace zavoro::platform::av
