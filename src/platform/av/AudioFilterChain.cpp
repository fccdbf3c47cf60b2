/*
 * Runs interleaved float sound through an FFmpeg filter graph built from a text description.
 * create() builds the graph, process() feeds a block and returns whatever is ready, and flush()
 * ends the input and collects the rest. Sound may stay inside the filters between calls, so a
 * block's output can differ in length from its input. tempoChain() writes a description for a
 * change of speed that create() can take.
 */
#include "platform/av/AudioFilterChain.h"

#include "platform/av/AudioGraph.h"
#include "platform/av/FfmpegSupport.h"

#include <cmath>
#include <cstring>

namespace zavoro::platform::av {

struct AudioFilterChain::Impl {
    detail::AudioGraph graph;
    int sampleRate = 0;
    int channels = 0;
    // Sample frames fed so far, used as the next block's timestamp: two blocks of 480 get 0 and
    // 480.
    std::int64_t pts = 0;

    AvError fail(int rc) const { return detail::makeError(AvErrorCode::filterFailed, QString(), rc); }
    core::Expected<void, AvError> drain(std::vector<float>& out) {
        detail::FramePtr frame = detail::makeFrame();
        for (;;) {
            const int rc = av_buffersink_get_frame(graph.sink, frame.get());
            // Both codes are normal ends: the graph wants more input, or it has given everything
            // after flush().
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
            if (rc < 0) return core::unexpected(fail(rc));
            const auto* p = reinterpret_cast<const float*>(frame->data[0]);
            // The samples lie interleaved in one plane because create() ends the chain with the
            // packed float format: 480 frames of 2 channels add 960 floats.
            out.insert(out.end(), p, p + std::size_t(frame->nb_samples) * std::size_t(channels));
            // The same frame receives the next output, so its buffer must be let go first.
            av_frame_unref(frame.get());
        }
    }
};

AudioFilterChain::AudioFilterChain(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
AudioFilterChain::~AudioFilterChain() = default;
// A moved-from chain holds no Impl, so process() and flush() must not be called on it.
AudioFilterChain::AudioFilterChain(AudioFilterChain&&) noexcept = default;
AudioFilterChain& AudioFilterChain::operator=(AudioFilterChain&&) noexcept = default;

core::Expected<AudioFilterChain, AvError> AudioFilterChain::create(int sampleRate, int channels,
                                                                   const QString& chain) {
    auto d = std::make_unique<Impl>();
    d->sampleRate = sampleRate;
    d->channels = channels;
    if (sampleRate <= 0 || channels <= 0)
        return core::unexpected(
            detail::makeError(AvErrorCode::invalidArgument, QString(), QStringLiteral("no audio format")));
    // "anull" passes sound through unchanged and gives the format filter something to follow when
    // no chain is asked for.
    const QString full = (chain.isEmpty() ? QStringLiteral("anull") : chain) +
                         QStringLiteral(",aformat=sample_fmts=flt:channel_layouts=") +
                         detail::defaultLayoutName(channels);
    if (const int rc = detail::buildFloatAudioGraph(sampleRate, channels, full, d->graph); rc < 0)
        return core::unexpected(d->fail(rc));
    return AudioFilterChain(std::move(d));
}

// `data` must hold frames × channels floats. With frames at 0 or below nothing is fed and only
// waiting output is collected.
core::Expected<std::vector<float>, AvError> AudioFilterChain::process(const float* data, int frames) {
    Impl& d = *d_;
    std::vector<float> out;
    if (frames > 0) {
        detail::FramePtr in = detail::makeFrame();
        in->format = AV_SAMPLE_FMT_FLT;
        in->sample_rate = d.sampleRate;
        av_channel_layout_default(&in->ch_layout, d.channels);
        in->nb_samples = frames;
        in->pts = d.pts;
        d.pts += frames;
        // Allocation takes its size from the format, layout and sample count, so these must be set
        // first.
        int rc = av_frame_get_buffer(in.get(), 0);
        if (rc < 0) return core::unexpected(d.fail(rc));
        std::memcpy(in->data[0], data, std::size_t(frames) * std::size_t(d.channels) * sizeof(float));
        rc = av_buffersrc_add_frame(d.graph.src, in.get());
        if (rc < 0) return core::unexpected(d.fail(rc));
    }
    auto r = d.drain(out);
    if (!r) return core::unexpected(r.error());
    return out;
}

core::Expected<std::vector<float>, AvError> AudioFilterChain::flush() {
    Impl& d = *d_;
    std::vector<float> out;
    // A null frame marks the end of the input, after which process() with new sound fails.
    const int rc = av_buffersrc_add_frame(d.graph.src, nullptr);
    if (rc < 0 && rc != AVERROR_EOF) return core::unexpected(d.fail(rc));
    auto r = d.drain(out);
    if (!r) return core::unexpected(r.error());
    return out;
}

QString tempoChain(double tempo) {
    if (!std::isfinite(tempo) || tempo <= 0 || std::abs(tempo - 1.0) < 1e-9) return {};
    QStringList stages;
    // Each stage stays between 0.5 and 2, and the stages multiply: 5 gives 2, 2 and 1.25, while
    // 0.2 gives 0.5, 0.5 and 0.8.
    while (tempo > 2.0) {
        stages << QStringLiteral("atempo=2");
        tempo /= 2.0;
    }
    while (tempo < 0.5) {
        stages << QStringLiteral("atempo=0.5");
        tempo /= 0.5;
    }
    // A remainder of 1 needs no stage. arg() writes a decimal point in any locale; a comma would
    // split the filter chain.
    if (std::abs(tempo - 1.0) > 1e-9) stages << QStringLiteral("atempo=%1").arg(tempo, 0, 'g', 12);
    return stages.join(QLatin1Char(','));
}

} // namespace zavoro::platform::av
