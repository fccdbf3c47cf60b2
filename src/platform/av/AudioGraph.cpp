/*
 * Turns a textual filter chain into a configured FFmpeg graph. The source and sink are created
 * first, the chain is parsed between them, and configuration comes last, once the links exist. A
 * failure returns an error code and leaves the partly built graph in `out`, which owns it and
 * frees it.
 */
#include "platform/av/AudioGraph.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

namespace zavoro::platform::av::detail {

QString defaultLayoutName(int channels) {
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    char text[64] = {};
    av_channel_layout_describe(&layout, text, sizeof text);
    av_channel_layout_uninit(&layout);
    return QString::fromLatin1(text);
}

int buildFloatAudioGraph(int sampleRate, int channels, const QString& chain, AudioGraph& out) {
    out = AudioGraph{};
    out.graph.reset(avfilter_graph_alloc());
    if (!out.graph) return AVERROR(ENOMEM);
    out.graph->nb_threads = 1;
    const QByteArray args = QStringLiteral("time_base=1/%1:sample_rate=%1:sample_fmt=flt:channel_layout=%2")
                                .arg(sampleRate)
                                .arg(defaultLayoutName(channels))
                                .toLatin1();
    // The graph owns the filter contexts, so `out.src` and `out.sink` are plain pointers that die
    // with it.
    int rc = avfilter_graph_create_filter(&out.src, avfilter_get_by_name("abuffer"), "in", args.constData(),
                                          nullptr, out.graph.get());
    if (rc < 0) return rc;
    rc = avfilter_graph_create_filter(&out.sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                      out.graph.get());
    if (rc < 0) return rc;
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (!outputs || !inputs) {
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        return AVERROR(ENOMEM);
    }
    // The lists are named from the chain's surroundings: `outputs` holds the source's open output,
    // which feeds the chain's start, and `inputs` holds the sink's open input.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = out.src;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = out.sink;
    rc = avfilter_graph_parse_ptr(out.graph.get(), chain.toUtf8().constData(), &inputs, &outputs, nullptr);
    // Parsing leaves the unlinked ends in both lists, so they are freed before its result is
    // looked at.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (rc < 0) return rc;
    return avfilter_graph_config(out.graph.get(), nullptr);
}

} // namespace zavoro::platform::av::detail
