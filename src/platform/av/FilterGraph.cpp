#include "platform/av/FilterGraph.h"

#include "platform/av/AudioReader.h"
#include "platform/av/FfmpegSupport.h"

#include <cstring>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace zavoro::av {

namespace {
struct GraphFreer {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
} // namespace

Expected<std::vector<FilterMetadata>, AvError> runAudioAnalysis(const QString& path, const QString& chain) {
    auto reader = AudioReader::open(path, AudioFormat{0, 0, SampleFormat::f32});
    if (!reader) return unexpected(reader.error());
    const AudioFormat fmt = reader->outputFormat();
    auto fail = [&](int rc) { return unexpected(detail::makeError(AvErrorCode::filterFailed, path, rc)); };

    std::unique_ptr<AVFilterGraph, GraphFreer> graph(avfilter_graph_alloc());
    if (!graph) return fail(AVERROR(ENOMEM));
    graph->nb_threads = 1;
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, fmt.channels);
    char layoutText[64] = {};
    av_channel_layout_describe(&layout, layoutText, sizeof layoutText);
    av_channel_layout_uninit(&layout);
    const QByteArray args = QStringLiteral("time_base=1/%1:sample_rate=%1:sample_fmt=flt:channel_layout=%2")
                                .arg(fmt.sampleRate)
                                .arg(QLatin1String(layoutText))
                                .toLatin1();
    AVFilterContext* src = nullptr;
    AVFilterContext* sink = nullptr;
    int rc = avfilter_graph_create_filter(&src, avfilter_get_by_name("abuffer"), "in", args.constData(),
                                          nullptr, graph.get());
    if (rc < 0) return fail(rc);
    rc = avfilter_graph_create_filter(&sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                      graph.get());
    if (rc < 0) return fail(rc);
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = src;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    rc = avfilter_graph_parse_ptr(graph.get(), chain.toUtf8().constData(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (rc < 0) return fail(rc);
    rc = avfilter_graph_config(graph.get(), nullptr);
    if (rc < 0) return fail(rc);

    std::vector<FilterMetadata> result;
    detail::FramePtr out = detail::makeFrame();
    auto pull = [&]() -> int {
        for (;;) {
            const int r = av_buffersink_get_frame(sink, out.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
            if (r < 0) return r;
            FilterMetadata m;
            m.time = detail::toMediaTime(out->pts, av_buffersink_get_time_base(sink));
            const AVDictionaryEntry* e = nullptr;
            while ((e = av_dict_get(out->metadata, "", e, AV_DICT_IGNORE_SUFFIX)))
                m.values.insert(QString::fromUtf8(e->key), QString::fromUtf8(e->value));
            if (!m.values.isEmpty()) result.push_back(std::move(m));
            av_frame_unref(out.get());
        }
    };
    for (;;) {
        auto chunk = reader->next();
        if (!chunk) return unexpected(chunk.error());
        if (!*chunk) break;
        detail::FramePtr in = detail::makeFrame();
        in->format = AV_SAMPLE_FMT_FLT;
        in->sample_rate = fmt.sampleRate;
        av_channel_layout_default(&in->ch_layout, fmt.channels);
        in->nb_samples = (*chunk)->frames;
        in->pts = (*chunk)->time.convertScale(fmt.sampleRate).value();
        rc = av_frame_get_buffer(in.get(), 0);
        if (rc < 0) return fail(rc);
        std::memcpy(in->data[0], (*chunk)->data.constData(), size_t((*chunk)->data.size()));
        rc = av_buffersrc_add_frame(src, in.get());
        if (rc < 0) return fail(rc);
        if ((rc = pull()) < 0) return fail(rc);
    }
    rc = av_buffersrc_add_frame(src, nullptr);
    if (rc < 0) return fail(rc);
    if ((rc = pull()) < 0) return fail(rc);
    return result;
}

} // namespace zavoro::av
