/*
 * Passes video frames through an FFmpeg graph of a buffer source, bwdif and a buffer sink. The
 * first push() builds the graph from its frame's size and format, and pull() takes finished
 * pictures from the sink. A null push() ends the input, after which pull() drains what is left;
 * reset() is needed before a new run of frames.
 */
#include "platform/av/Deinterlace.h"

namespace zavoro::platform::av::detail {

bool isInterlaced(const AVStream* stream) {
    const AVFieldOrder order = stream->codecpar->field_order;
    // An unknown field order counts as not interlaced, like a progressive one.
    return order == AV_FIELD_TT || order == AV_FIELD_BB || order == AV_FIELD_TB || order == AV_FIELD_BT;
}

int Deinterlacer::build(const AVFrame* first) {
    graph_.graph.reset(avfilter_graph_alloc());
    if (!graph_.graph) return AVERROR(ENOMEM);
    AVFilterGraph* g = graph_.graph.get();
    g->nb_threads = 1;
    // An unknown aspect ratio has a numerator of 0 and is taken as square pixels.
    const AVRational aspect =
        first->sample_aspect_ratio.num > 0 ? first->sample_aspect_ratio : AVRational{1, 1};
    const QByteArray args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                                .arg(first->width)
                                .arg(first->height)
                                .arg(first->format)
                                .arg(timeBase_.num)
                                .arg(timeBase_.den)
                                .arg(aspect.num)
                                .arg(aspect.den)
                                .toLatin1();
    int rc = avfilter_graph_create_filter(&graph_.src, avfilter_get_by_name("buffer"), "in", args.constData(),
                                          nullptr, g);
    if (rc < 0) return rc;
    rc = avfilter_graph_create_filter(&graph_.sink, avfilter_get_by_name("buffersink"), "out", nullptr,
                                      nullptr, g);
    if (rc < 0) return rc;
    AVFilterContext* bwdif = nullptr;
    rc = avfilter_graph_create_filter(&bwdif, avfilter_get_by_name("bwdif"), "deinterlace",
                                      "mode=send_frame:parity=auto:deint=interlaced", nullptr, g);
    if (rc < 0) return rc;
    if ((rc = avfilter_link(graph_.src, 0, bwdif, 0)) < 0) return rc;
    if ((rc = avfilter_link(bwdif, 0, graph_.sink, 0)) < 0) return rc;
    // Comes after the links, since it checks the whole chain and settles its formats and time
    // bases.
    return avfilter_graph_config(g, nullptr);
}

int Deinterlacer::push(AVFrame* frame) {
    // Set before the graph is looked at, so that a stream that ends without a frame makes pull()
    // report the end instead of asking for more.
    if (!frame) ended_ = true;
    if (!graph_.graph) {
        if (!frame) return 0;
        if (const int rc = build(frame); rc < 0) {
            // A half-built graph is dropped, or the next push() would take it for a ready one.
            graph_ = {};
            return rc;
        }
    }
    // The flag leaves the caller's reference to the frame intact; a null frame closes the source.
    return av_buffersrc_add_frame_flags(graph_.src, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
}

int Deinterlacer::pull(AVFrame* out) {
    if (!graph_.graph) return ended_ ? AVERROR_EOF : AVERROR(EAGAIN);
    // With a stream in 1/25 and a sink in 1/50, a picture leaving the sink at 6 is given out at 3.
    const int rc = av_buffersink_get_frame(graph_.sink, out);
    // the filter counts in half the stream's ticks (its fields'): back to the stream's
    if (rc >= 0 && out->pts != AV_NOPTS_VALUE)
        out->pts = av_rescale_q(out->pts, av_buffersink_get_time_base(graph_.sink), timeBase_);
    return rc;
}

} // namespace zavoro::platform::av::detail
