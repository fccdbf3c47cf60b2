/*
 * Decodes a file's audio to packed float samples, pushes them chunk by chunk through an FFmpeg
 * filter chain and collects the metadata on the frames that come out. After a chunk goes in, the
 * sink is drained before the next one is read, so results keep the graph's output order. A failure
 * at any step returns an error and drops what was collected.
 */
#include "platform/av/FilterGraph.h"

#include "platform/av/AudioGraph.h"
#include "platform/av/AudioReader.h"
#include "platform/av/FfmpegSupport.h"

#include <cstring>

namespace zavoro::platform::av {

core::Expected<std::vector<FilterMetadata>, AvError> runAudioAnalysis(const QString& path,
                                                                      const QString& chain) {
    auto reader = AudioReader::open(path, AudioFormat{0, 0, SampleFormat::f32});
    if (!reader) return core::unexpected(reader.error());
    const AudioFormat fmt = reader->outputFormat();
    auto fail = [&](int rc) {
        return core::unexpected(detail::makeError(AvErrorCode::filterFailed, path, rc));
    };

    detail::AudioGraph graph;
    int rc = detail::buildFloatAudioGraph(fmt.sampleRate, fmt.channels, chain, graph);
    if (rc < 0) return fail(rc);
    AVFilterContext* src = graph.src;
    AVFilterContext* sink = graph.sink;

    std::vector<FilterMetadata> result;
    detail::FramePtr out = detail::makeFrame();
    auto pull = [&]() -> int {
        for (;;) {
            // EAGAIN means the graph wants more input and EOF that it is drained; both end the
            // pull as success.
            const int r = av_buffersink_get_frame(sink, out.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
            if (r < 0) return r;
            FilterMetadata m;
            m.time = detail::toMediaTime(out->pts, av_buffersink_get_time_base(sink));
            const AVDictionaryEntry* e = nullptr;
            // An empty key with the ignore-suffix flag matches every entry, and passing the last
            // one back moves on to the next.
            while ((e = av_dict_get(out->metadata, "", e, AV_DICT_IGNORE_SUFFIX)))
                m.values.insert(QString::fromUtf8(e->key), QString::fromUtf8(e->value));
            if (!m.values.isEmpty()) result.push_back(std::move(m));
            av_frame_unref(out.get());
        }
    };
    for (;;) {
        auto chunk = reader->next();
        if (!chunk) return core::unexpected(chunk.error());
        if (!*chunk) break;
        detail::FramePtr in = detail::makeFrame();
        in->format = AV_SAMPLE_FMT_FLT;
        in->sample_rate = fmt.sampleRate;
        av_channel_layout_default(&in->ch_layout, fmt.channels);
        in->nb_samples = (*chunk)->frames;
        // Times count samples: 0.5 s at 48000 Hz becomes 24000.
        in->pts = (*chunk)->time.convertScale(fmt.sampleRate).value();
        rc = av_frame_get_buffer(in.get(), 0);
        if (rc < 0) return fail(rc);
        std::memcpy(in->data[0], (*chunk)->data.constData(), size_t((*chunk)->data.size()));
        rc = av_buffersrc_add_frame(src, in.get());
        if (rc < 0) return fail(rc);
        if ((rc = pull()) < 0) return fail(rc);
    }
    // A null frame marks the end of input, so filters that hold samples back release them to the
    // last pull.
    rc = av_buffersrc_add_frame(src, nullptr);
    if (rc < 0) return fail(rc);
    if ((rc = pull()) < 0) return fail(rc);
    return result;
}

} // namespace zavoro::platform::av
