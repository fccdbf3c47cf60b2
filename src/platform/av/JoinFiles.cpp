#include "platform/av/JoinFiles.h"

#include "platform/av/FfmpegSupport.h"
#include "platform/av/OutputFile.h"

#include <algorithm>

namespace zavoro::av {

namespace {

struct OutputFreer {
    void operator()(AVFormatContext* c) const { avformat_free_context(c); }
};

const char* muxerFor(ContainerFormat c) {
    switch (c) {
    case ContainerFormat::mp4: return "mp4";
    case ContainerFormat::m4a: return "ipod";
    case ContainerFormat::caf: return "caf";
    case ContainerFormat::mov: break;
    }
    return "mov";
}

// The copied streams of a part: its first video and first audio stream, in that order.
std::vector<int> copiedStreams(const AVFormatContext* ic) {
    std::vector<int> out;
    for (AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO})
        for (unsigned i = 0; i < ic->nb_streams; ++i) {
            const AVStream* s = ic->streams[i];
            if (s->codecpar->codec_type == type && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
                out.push_back(int(i));
                break;
            }
        }
    return out;
}

bool sameParameters(const AVCodecParameters* a, const AVCodecParameters* b) {
    return a->codec_type == b->codec_type && a->codec_id == b->codec_id && a->width == b->width &&
           a->height == b->height && a->sample_rate == b->sample_rate &&
           a->ch_layout.nb_channels == b->ch_layout.nb_channels;
}

} // namespace

Expected<void, AvError> joinFiles(const std::vector<QString>& parts, const QString& to, ContainerFormat container) {
    if (parts.empty())
        return unexpected(detail::makeError(AvErrorCode::invalidArgument, to, QStringLiteral("nothing to join")));
    std::vector<detail::InputPtr> inputs;
    for (const QString& p : parts) {
        auto in = detail::openInput(p);
        if (!in) return unexpected(in.error());
        inputs.push_back(std::move(*in));
    }
    const std::vector<int> first = copiedStreams(inputs.front().get());
    if (first.empty()) return unexpected(detail::makeError(AvErrorCode::noStream, parts.front(), QStringLiteral("nothing to copy")));
    for (std::size_t k = 1; k < inputs.size(); ++k) {
        const std::vector<int> s = copiedStreams(inputs[k].get());
        bool same = s.size() == first.size();
        for (std::size_t i = 0; same && i < s.size(); ++i)
            same = sameParameters(inputs[k]->streams[s[i]]->codecpar, inputs.front()->streams[first[i]]->codecpar);
        if (!same)
            return unexpected(detail::makeError(AvErrorCode::unsupported, parts[k],
                                                QStringLiteral("its streams differ from the first part's")));
    }

    auto out = detail::OutputFile::create(to);
    if (!out) return unexpected(out.error());
    AVFormatContext* raw = nullptr;
    int rc = avformat_alloc_output_context2(&raw, nullptr, muxerFor(container), nullptr);
    if (rc < 0 || !raw) return unexpected(detail::makeError(AvErrorCode::unsupported, to, rc));
    std::unique_ptr<AVFormatContext, OutputFreer> oc(raw);
    oc->pb = out->io();
    oc->flags |= AVFMT_FLAG_CUSTOM_IO;
    for (int index : first) {
        const AVStream* is = inputs.front()->streams[index];
        AVStream* os = avformat_new_stream(oc.get(), nullptr);
        if (!os) return unexpected(detail::makeError(AvErrorCode::writeFailed, to, AVERROR(ENOMEM)));
        rc = avcodec_parameters_copy(os->codecpar, is->codecpar);
        if (rc < 0) return unexpected(detail::makeError(AvErrorCode::writeFailed, to, rc));
        if (is->codecpar->codec_id != AV_CODEC_ID_HEVC) os->codecpar->codec_tag = 0;
        os->time_base = is->time_base;
    }
    rc = avformat_write_header(oc.get(), nullptr);
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::writeFailed, to, rc));

    // Per output stream: where the next part starts, in that stream's output time base.
    std::vector<std::int64_t> offset(first.size(), 0);
    detail::PacketPtr pkt = detail::makePacket();
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        AVFormatContext* ic = inputs[k].get();
        const std::vector<int> streams = copiedStreams(ic);
        std::vector<std::int64_t> start(streams.size(), AV_NOPTS_VALUE), end(streams.size(), 0);
        for (;;) {
            rc = av_read_frame(ic, pkt.get());
            if (rc == AVERROR_EOF) break;
            if (rc < 0) return unexpected(detail::makeError(AvErrorCode::decodeFailed, parts[k], rc));
            const auto it = std::find(streams.begin(), streams.end(), pkt->stream_index);
            if (it == streams.end()) {
                av_packet_unref(pkt.get());
                continue;
            }
            const std::size_t o = std::size_t(it - streams.begin());
            AVStream* os = oc->streams[o];
            av_packet_rescale_ts(pkt.get(), ic->streams[pkt->stream_index]->time_base, os->time_base);
            // each part starts at its own first timestamp: move it to the running end
            if (start[o] == AV_NOPTS_VALUE) start[o] = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
            const std::int64_t shift = offset[o] - start[o];
            if (pkt->pts != AV_NOPTS_VALUE) pkt->pts += shift;
            if (pkt->dts != AV_NOPTS_VALUE) pkt->dts += shift;
            const std::int64_t last = (pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts) + std::max<std::int64_t>(pkt->duration, 0);
            end[o] = std::max(end[o], last);
            pkt->stream_index = int(o);
            pkt->pos = -1;
            rc = av_interleaved_write_frame(oc.get(), pkt.get());
            if (rc < 0) return unexpected(detail::makeError(AvErrorCode::writeFailed, to, rc));
        }
        for (std::size_t o = 0; o < offset.size(); ++o) offset[o] = std::max(offset[o], end[o]);
    }
    rc = av_write_trailer(oc.get());
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::writeFailed, to, rc));
    oc.reset();
    return out->commit();
}

} // namespace zavoro::av
