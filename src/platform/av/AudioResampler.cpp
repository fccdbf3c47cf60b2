/*
 * Wraps swresample in helpers for building a converter, running it and rearranging channels, and
 * builds `AudioResampler` on top of them. Data goes through the converter into an intermediate
 * buffer, where rate, sample format and channel mix are already final, and then through the
 * channel pick. With a map, the converter keeps the input's channel count so that the map can
 * address each input channel; without one, the pick returns the buffer as it is. The converter
 * keeps samples between calls, so `flush` is needed after the last `convert` to get the tail.
 */
#include "platform/av/AudioFormat.h"

#include "platform/av/AudioSupport.h"

#include <cstring>

namespace zavoro::platform::av {

namespace detail {

// Maps to the packed formats, not the planar ones, so converted output fits in a single buffer.
AVSampleFormat toAv(SampleFormat f) {
    switch (f) {
    case SampleFormat::s16:
        return AV_SAMPLE_FMT_S16;
    case SampleFormat::s32:
        return AV_SAMPLE_FMT_S32;
    case SampleFormat::f32:
        return AV_SAMPLE_FMT_FLT;
    }
    return AV_SAMPLE_FMT_FLT;
}

core::Expected<SwrPtr, AvError> makeSwr(const AVChannelLayout& inLayout, AVSampleFormat inFmt, int inRate,
                                        const AVChannelLayout& outLayout, AVSampleFormat outFmt,
                                        int outRate) {
    // FFmpeg 5.1 takes the layouts by non-const pointer: pass copies.
    AVChannelLayout in{}, out{};
    av_channel_layout_copy(&in, &inLayout);
    av_channel_layout_copy(&out, &outLayout);
    SwrContext* raw = nullptr;
    int rc = swr_alloc_set_opts2(&raw, &out, outFmt, outRate, &in, inFmt, inRate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (rc < 0) return core::unexpected(makeError(AvErrorCode::invalidArgument, QString(), rc));
    // Owned from here on, so the error returns below free the context.
    SwrPtr swr(raw);
    if (inLayout.nb_channels == 1 && outLayout.nb_channels == 2) {
        // A mono source goes into both channels at its own level (swresample's own
        // matrix lowers it by 3 dB as a centre channel).
        const double both[2] = {1.0, 1.0};
        // The matrix has one row per output channel and one column per input channel, hence a
        // stride of 1. It has to be set before `swr_init`, which would otherwise build its own.
        rc = swr_set_matrix(swr.get(), both, 1);
        if (rc < 0) return core::unexpected(makeError(AvErrorCode::invalidArgument, QString(), rc));
    }
    rc = swr_init(swr.get());
    if (rc < 0) return core::unexpected(makeError(AvErrorCode::invalidArgument, QString(), rc));
    return swr;
}

core::Expected<SwrPtr, AvError> makeSwr(const AVChannelLayout& inLayout, AVSampleFormat inFmt, int inRate,
                                        const AudioFormat& out) {
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, out.channels);
    auto swr = makeSwr(inLayout, inFmt, inRate, outLayout, toAv(out.format), out.sampleRate);
    av_channel_layout_uninit(&outLayout);
    return swr;
}

// Grows `dst` by the most the converter could return, converts straight into the new room, then
// cuts it to what really came.
core::Expected<void, AvError> resample(SwrContext* swr, const std::uint8_t* const* in, int frames,
                                       const AudioFormat& out, QByteArray& dst) {
    // This upper bound includes samples already buffered inside, so it is also the right size for
    // a drain with 0 input frames.
    const int room = swr_get_out_samples(swr, frames);
    if (room < 0) return core::unexpected(makeError(AvErrorCode::invalidArgument, QString(), room));
    const qsizetype old = dst.size();
    dst.resize(old + qsizetype(room) * out.bytesPerFrame());
    // Taken after the resize, which may move the data. One plane is enough for interleaved output.
    std::uint8_t* outPlanes[1] = {reinterpret_cast<std::uint8_t*>(dst.data()) + old};
    const int got = swr_convert(swr, outPlanes, room, const_cast<const std::uint8_t**>(in), frames);
    if (got < 0) {
        // On failure `dst` gets its old length back, so earlier contents survive.
        dst.resize(old);
        return core::unexpected(makeError(AvErrorCode::invalidArgument, QString(), got));
    }
    dst.resize(old + qsizetype(got) * out.bytesPerFrame());
    return {};
}

// Copies sample by sample into a zeroed buffer, so -1 or an index beyond the input leaves silence.
// For stereo input, {1, 0} swaps the sides, {0, 0} doubles the left one and {-1, 1} mutes the
// first. An index may repeat.
QByteArray pickChannels(const QByteArray& in, int inChannels, int bytesPerSample,
                        const std::vector<int>& map) {
    if (map.empty() || inChannels <= 0) return in;
    // Integer division ignores an incomplete frame at the end.
    const qsizetype frames = in.size() / (inChannels * bytesPerSample);
    const int outChannels = static_cast<int>(map.size());
    QByteArray out(frames * outChannels * bytesPerSample, '\0');
    const char* src = in.constData();
    char* dst = out.data();
    for (qsizetype f = 0; f < frames; ++f)
        for (int c = 0; c < outChannels; ++c)
            if (map[c] >= 0 && map[c] < inChannels)
                std::memcpy(dst + (f * outChannels + c) * bytesPerSample,
                            src + (f * inChannels + map[c]) * bytesPerSample, bytesPerSample);
    return out;
}

} // namespace detail

struct AudioResampler::Impl {
    AudioFormat in, out, mixed; // `mixed` is what swr makes before the channel pick
    std::vector<int> map;
    detail::SwrPtr swr;
};

AudioResampler::AudioResampler(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
AudioResampler::~AudioResampler() = default;
AudioResampler::AudioResampler(AudioResampler&&) noexcept = default;
AudioResampler& AudioResampler::operator=(AudioResampler&&) noexcept = default;

core::Expected<AudioResampler, AvError> AudioResampler::create(AudioFormat in, AudioFormat out,
                                                               std::vector<int> channelMap) {
    // Zero does not mean "keep the source's" here, as there is no source to ask: both rates and
    // the input channels must be given. Only the output channels may be left out, when a map
    // supplies them.
    if (in.sampleRate <= 0 || in.channels <= 0 || out.sampleRate <= 0 ||
        (out.channels <= 0 && channelMap.empty()))
        return core::unexpected(detail::makeError(AvErrorCode::invalidArgument, QString(),
                                                  QStringLiteral("incomplete audio format")));
    auto d = std::make_unique<Impl>();
    d->in = in;
    d->map = std::move(channelMap);
    // Must come before `out` is copied to the two members. For stereo input and the map {1}, `out`
    // has 1 channel and `mixed` has 2.
    if (!d->map.empty()) out.channels = static_cast<int>(d->map.size());
    d->out = out;
    d->mixed = out;
    if (!d->map.empty()) d->mixed.channels = in.channels; // keep every input channel, then pick
    AVChannelLayout inLayout{};
    // Only a channel count is known, so the input is taken to have the default layout for it.
    av_channel_layout_default(&inLayout, in.channels);
    auto swr = detail::makeSwr(inLayout, detail::toAv(in.format), in.sampleRate, d->mixed);
    av_channel_layout_uninit(&inLayout);
    if (!swr) return core::unexpected(swr.error());
    d->swr = std::move(*swr);
    return AudioResampler(std::move(d));
}

AudioFormat AudioResampler::inputFormat() const {
    return d_->in;
}
AudioFormat AudioResampler::outputFormat() const {
    return d_->out;
}

core::Expected<QByteArray, AvError> AudioResampler::convert(const void* data, int frames) {
    QByteArray mixed;
    // Interleaved input is a single plane, whatever its channel count.
    const std::uint8_t* in[1] = {static_cast<const std::uint8_t*>(data)};
    auto r = detail::resample(d_->swr.get(), in, frames, d_->mixed, mixed);
    if (!r) return core::unexpected(r.error());
    return detail::pickChannels(mixed, d_->mixed.channels, d_->mixed.bytesPerSample(), d_->map);
}

core::Expected<QByteArray, AvError> AudioResampler::flush() {
    QByteArray mixed;
    // Null input with 0 frames tells swresample to give up what it holds.
    auto r = detail::resample(d_->swr.get(), nullptr, 0, d_->mixed, mixed);
    if (!r) return core::unexpected(r.error());
    return detail::pickChannels(mixed, d_->mixed.channels, d_->mixed.bytesPerSample(), d_->map);
}

} // namespace zavoro::platform::av
