/*
 * Builds a new file from packets copied out of existing ones, either parts laid end to end or one
 * file's video beside another's audio. Both ways check their inputs before creating the output,
 * open it through the same helper, and then move packets onto the output's clock and time bases.
 * The order at the end matters: trailer, release of the muxer context, then commit. An error on
 * the way returns before the commit.
 */
#include "platform/av/JoinFiles.h"

#include "platform/av/CopiedPackets.h"
#include "platform/av/FfmpegSupport.h"
#include "platform/av/OutputFile.h"

#include <algorithm>

namespace zavoro::platform::av {

namespace {

// Frees the context alone: its pb belongs to the OutputFile and is not closed here.
struct OutputFreer {
    void operator()(AVFormatContext* c) const { avformat_free_context(c); }
};

const char* muxerFor(ContainerFormat c) {
    switch (c) {
    case ContainerFormat::mp4:
        return "mp4";
    case ContainerFormat::m4a:
        return "ipod";
    case ContainerFormat::caf:
        return "caf";
    case ContainerFormat::mov:
        break;
    }
    // Reached for mov and for a value outside the enum.
    return "mov";
}

// The copied streams of a part: its first video and first audio stream, in that order.
std::vector<int> copiedStreams(const AVFormatContext* ic) {
    std::vector<int> out;
    // Video is looked for first, so a position in the result is also the output stream's index.
    // Cover art counts as a video stream in FFmpeg and is passed over by its disposition.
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

using OutputPtr = std::unique_ptr<AVFormatContext, OutputFreer>;

// A stream-copy output over `out`: one stream per input stream (same parameters and time
// base), its header written.
core::Expected<OutputPtr, AvError> openCopyOutput(detail::OutputFile& out, const QString& to,
                                                  ContainerFormat container,
                                                  const std::vector<const AVStream*>& streams) {
    AVFormatContext* raw = nullptr;
    int rc = avformat_alloc_output_context2(&raw, nullptr, muxerFor(container), nullptr);
    if (rc < 0 || !raw) return core::unexpected(detail::makeError(AvErrorCode::unsupported, to, rc));
    OutputPtr oc(raw);
    oc->pb = out.io();
    // Tells FFmpeg that pb was supplied by the caller and is not its own to close.
    oc->flags |= AVFMT_FLAG_CUSTOM_IO;
    for (const AVStream* is : streams) {
        AVStream* os = avformat_new_stream(oc.get(), nullptr);
        if (!os) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, to, AVERROR(ENOMEM)));
        rc = avcodec_parameters_copy(os->codecpar, is->codecpar);
        if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, to, rc));
        // A zero tag lets the muxer choose one that its container knows. HEVC keeps the input's
        // tag, since hvc1 and hev1 say different things about where the parameter sets are stored.
        if (is->codecpar->codec_id != AV_CODEC_ID_HEVC) os->codecpar->codec_tag = 0;
        // Only a wish: writing the header may replace it, so packets must be rescaled to the
        // stream's time base as it stands afterwards.
        os->time_base = is->time_base;
    }
    rc = avformat_write_header(oc.get(), nullptr);
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, to, rc));
    return oc;
}

bool sameParameters(const AVCodecParameters* a, const AVCodecParameters* b) {
    // One comparison serves both kinds, as the fields that do not apply to a stream stay at zero
    // on both sides.
    return a->codec_type == b->codec_type && a->codec_id == b->codec_id && a->width == b->width &&
           a->height == b->height && a->sample_rate == b->sample_rate &&
           a->ch_layout.nb_channels == b->ch_layout.nb_channels;
}

} // namespace

core::Expected<void, AvError> joinFiles(const std::vector<QString>& parts, const QString& to,
                                        ContainerFormat container) {
    if (parts.empty())
        return core::unexpected(
            detail::makeError(AvErrorCode::invalidArgument, to, QStringLiteral("nothing to join")));
    std::vector<detail::InputPtr> inputs;
    for (const QString& p : parts) {
        auto in = detail::openInput(p);
        if (!in) return core::unexpected(in.error());
        inputs.push_back(std::move(*in));
    }
    const std::vector<int> first = copiedStreams(inputs.front().get());
    if (first.empty())
        return core::unexpected(
            detail::makeError(AvErrorCode::noStream, parts.front(), QStringLiteral("nothing to copy")));
    // Parts are compared with the first before the output is created, so a mismatch leaves nothing
    // behind. A part with video only does not match a first part that also has audio.
    for (std::size_t k = 1; k < inputs.size(); ++k) {
        const std::vector<int> s = copiedStreams(inputs[k].get());
        bool same = s.size() == first.size();
        for (std::size_t i = 0; same && i < s.size(); ++i)
            same = sameParameters(inputs[k]->streams[s[i]]->codecpar,
                                  inputs.front()->streams[first[i]]->codecpar);
        if (!same)
            return core::unexpected(
                detail::makeError(AvErrorCode::unsupported, parts[k],
                                  QStringLiteral("its streams differ from the first part's")));
    }

    auto out = detail::OutputFile::create(to);
    if (!out) return core::unexpected(out.error());
    std::vector<const AVStream*> copied;
    for (int index : first)
        copied.push_back(inputs.front()->streams[index]);
    auto output = openCopyOutput(*out, to, container, copied);
    if (!output) return core::unexpected(output.error());
    OutputPtr oc = std::move(*output);
    int rc = 0;

    // Per output stream: where the next part starts, in that stream's output time base.
    std::vector<std::int64_t> offset(first.size(), 0);
    detail::PacketPtr pkt = detail::makePacket();
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        AVFormatContext* ic = inputs[k].get();
        const std::vector<int> streams = copiedStreams(ic);
        // The start is unset until a stream's first packet arrives; the end is already on the
        // joined timeline.
        std::vector<std::int64_t> start(streams.size(), AV_NOPTS_VALUE), end(streams.size(), 0);
        for (;;) {
            rc = av_read_frame(ic, pkt.get());
            if (rc == AVERROR_EOF) break;
            if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::decodeFailed, parts[k], rc));
            const auto it = std::find(streams.begin(), streams.end(), pkt->stream_index);
            if (it == streams.end()) {
                av_packet_unref(pkt.get());
                continue;
            }
            const std::size_t o = std::size_t(it - streams.begin());
            AVStream* os = oc->streams[o];
            // Rescaling comes first, so that start, shift and end share the output's time base
            // even when the parts' own time bases differ.
            av_packet_rescale_ts(pkt.get(), ic->streams[pkt->stream_index]->time_base, os->time_base);
            // each part starts at its own first timestamp: move it to the running end
            if (start[o] == AV_NOPTS_VALUE) start[o] = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
            // If the joined stream ends at 900000 and this part begins at 3000, the shift is
            // 897000 and its first packet lands at 900000. Both timestamps move by the same
            // amount, which keeps the distance between decoding and showing a frame.
            const std::int64_t shift = offset[o] - start[o];
            if (pkt->pts != AV_NOPTS_VALUE) pkt->pts += shift;
            if (pkt->dts != AV_NOPTS_VALUE) pkt->dts += shift;
            const std::int64_t last =
                (pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts) + std::max<std::int64_t>(pkt->duration, 0);
            // Packets come in decoding order, so the last one read need not be the last one shown;
            // hence the maximum.
            end[o] = std::max(end[o], last);
            pkt->stream_index = int(o);
            // The byte position refers to the input file and means nothing in the output.
            pkt->pos = -1;
            // Takes over the packet's reference and leaves it blank, so it can be read into again
            // without an unref.
            rc = av_interleaved_write_frame(oc.get(), pkt.get());
            if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, to, rc));
        }
        // A stream without packets in this part has an end of 0 and keeps its offset.
        for (std::size_t o = 0; o < offset.size(); ++o)
            offset[o] = std::max(offset[o], end[o]);
    }
    rc = av_write_trailer(oc.get());
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, to, rc));
    // The context still points at the output's io, so it goes before the commit. On early returns
    // the reverse order of declaration has the same effect.
    oc.reset();
    return out->commit();
}

namespace {

int firstStream(const AVFormatContext* ic, AVMediaType type) {
    for (unsigned i = 0; i < ic->nb_streams; ++i)
        if (ic->streams[i]->codecpar->codec_type == type &&
            !(ic->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return int(i);
    return -1;
}

std::int64_t toBase(MediaTime t, AVRational tb) {
    // Rounds to the nearest tick, so 0.5 s in a base of 1/48000 is 24000; INT64_MIN and INT64_MAX
    // pass through unchanged.
    return av_rescale_q_rnd(t.value(), AVRational{1, t.timescale()}, tb,
                            AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

// The length of a stream: its own duration, else the file's.
std::int64_t streamLength(const AVFormatContext* ic, int index) {
    const AVStream* s = ic->streams[index];
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0) return s->duration;
    if (ic->duration != AV_NOPTS_VALUE && ic->duration > 0)
        return av_rescale_q(ic->duration, AV_TIME_BASE_Q, s->time_base);
    // Stands for an unknown length, which callers must test for before rescaling it.
    return INT64_MAX;
}

} // namespace

core::Expected<void, AvError> muxVideoWithAudio(const QString& videoPath, const QString& audioPath,
                                                const QString& to, ContainerFormat container,
                                                const AudioPlacement& placement) {
    auto vin = detail::openInput(videoPath);
    if (!vin) return core::unexpected(vin.error());
    auto ain = detail::openInput(audioPath);
    if (!ain) return core::unexpected(ain.error());
    AVFormatContext* vic = vin->get();
    AVFormatContext* aic = ain->get();
    const int vs = firstStream(vic, AVMEDIA_TYPE_VIDEO);
    if (vs < 0)
        return core::unexpected(
            detail::makeError(AvErrorCode::noStream, videoPath, QStringLiteral("no video stream")));
    const int as = firstStream(aic, AVMEDIA_TYPE_AUDIO);
    if (as < 0)
        return core::unexpected(
            detail::makeError(AvErrorCode::noStream, audioPath, QStringLiteral("no audio stream")));
    // An invalid length is allowed, as it means up to the end of the file; the two positions must
    // be valid and not negative.
    if (!placement.sourceStart.isValid() || !placement.at.isValid() ||
        placement.sourceStart < MediaTime::zero() || placement.at < MediaTime::zero())
        return core::unexpected(detail::makeError(AvErrorCode::invalidArgument, audioPath,
                                                  QStringLiteral("invalid audio placement")));

    auto out = detail::OutputFile::create(to);
    if (!out) return core::unexpected(out.error());
    auto output = openCopyOutput(*out, to, container, {vic->streams[vs], aic->streams[as]});
    if (!output) return core::unexpected(output.error());
    OutputPtr oc = std::move(*output);
    int rc = 0;

    // The audio window in the audio stream's time base, and its shift onto the output clock.
    const AVRational atb = aic->streams[as]->time_base;
    const AVRational vtb = vic->streams[vs]->time_base;
    const std::int64_t videoEnd = streamLength(vic, vs);
    const std::int64_t from = toBase(placement.sourceStart, atb);
    const std::int64_t until = placement.length.isValid() ? from + toBase(placement.length, atb) : INT64_MAX;
    // In a base of 1/48000, a source start of 2 s and a place at 5 s give from = 96000 and shift =
    // 144000, so sound at 96000 lands at 240000.
    const std::int64_t shift = toBase(placement.at, atb) - from;
    // The mark for an unknown length is carried over as it is, since rescaling it could overflow.
    const std::int64_t videoEndInAudio = videoEnd == INT64_MAX ? INT64_MAX : av_rescale_q(videoEnd, vtb, atb);
    // the audio's times on its file's clock (that of a transport stream starts anywhere)
    const std::int64_t audioOrigin = detail::fromMediaTime(detail::fileOrigin(aic), atb);

    // One input with a single packet of lookahead: `have` is set while pkt waits to be written,
    // `done` once the input has no more to give.
    struct Side {
        AVFormatContext* ic;
        int stream;
        int out;
        QString path;
        detail::PacketPtr pkt = detail::makePacket();
        bool have = false, done = false;
    };
    // The output numbers 0 and 1 follow the order in which the streams were given to
    // openCopyOutput.
    Side sides[2] = {{vic, vs, 0, videoPath}, {aic, as, 1, audioPath}};
    // Reads on until the side holds a packet it wants or is done; a side that already holds one is
    // left alone.
    auto pull = [&](Side& s) -> core::Expected<void, AvError> {
        while (!s.done && !s.have) {
            rc = av_read_frame(s.ic, s.pkt.get());
            if (rc == AVERROR_EOF) {
                s.done = true;
                break;
            }
            if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::decodeFailed, s.path, rc));
            if (s.pkt->stream_index != s.stream) {
                av_packet_unref(s.pkt.get());
                continue;
            }
            if (s.out == 1) {
                const std::int64_t pts =
                    (s.pkt->pts != AV_NOPTS_VALUE ? s.pkt->pts : s.pkt->dts) - audioOrigin;
                // A packet that begins before the window is dropped whole. With packets of 1024
                // samples and from = 96000, the one at 95232 goes and the one at 96256 is the
                // first kept, 256 samples after the asked place.
                if (pts < from) {
                    av_packet_unref(s.pkt.get());
                    continue;
                }
                // Only a packet's start is tested, so the last one kept may run past the limit by
                // less than its own length. Nothing later can fit, so reading stops here.
                if (pts >= until || pts + shift >= videoEndInAudio) {
                    av_packet_unref(s.pkt.get());
                    s.done = true;
                    break;
                }
                // Both are set to the same value because audio packets are not reordered; this
                // also gives the merge below a dts where the input had none.
                s.pkt->pts = pts + shift;
                s.pkt->dts = pts + shift;
            }
            s.have = true;
        }
        return {};
    };
    // The audio is cut on packet boundaries: its last packet lasts as long as the one before.
    detail::CopiedPackets packets(oc.get(), {detail::streamLengthIn(vic, vs, oc->streams[0]->time_base), 0});
    for (;;) {
        // Both sides must be filled before choosing, or a packet could be written ahead of an
        // earlier one from the other file.
        for (Side& s : sides)
            if (auto r = pull(s); !r) return r;
        Side* next = nullptr;
        for (Side& s : sides) {
            if (!s.have) continue;
            const AVRational tb = s.ic->streams[s.stream]->time_base;
            if (!next) {
                next = &s;
                continue;
            }
            const AVRational ntb = next->ic->streams[next->stream]->time_base;
            // Compares across the two time bases. The strict test lets video, the first side, go
            // first on a tie.
            if (av_compare_ts(s.pkt->dts, tb, next->pkt->dts, ntb) < 0) next = &s;
        }
        if (!next) break;
        AVPacket* pkt = next->pkt.get();
        // Done only after the choice, which needs the timestamps in the input's time base.
        av_packet_rescale_ts(pkt, next->ic->streams[next->stream]->time_base,
                             oc->streams[next->out]->time_base);
        pkt->stream_index = next->out;
        pkt->pos = -1;
        next->have = false;
        rc = packets.write(pkt);
        if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, to, rc));
    }
    // Has to precede the trailer, after which no more packets can be written.
    rc = packets.flush();
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, to, rc));
    rc = av_write_trailer(oc.get());
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, to, rc));
    oc.reset();
    return out->commit();
}

} // namespace zavoro::platform::av
