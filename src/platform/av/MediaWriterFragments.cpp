#include "platform/av/MediaWriterImpl.h"

#include "platform/av/CopiedPackets.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <sys/statvfs.h>

namespace zavoro::platform::av {

namespace detail {

namespace {

const char* muxerName(ContainerFormat c) {
    switch (c) {
    case ContainerFormat::mov:
        return "mov";
    case ContainerFormat::mp4:
        return "mp4";
    case ContainerFormat::m4a:
        return "ipod";
    case ContainerFormat::caf:
        return "caf";
    }
    return "mov";
}

} // namespace

core::Expected<OutputPtr, AvError> makeOutput(ContainerFormat c, OutputFile& file) {
    AVFormatContext* raw = nullptr;
    const int rc = avformat_alloc_output_context2(&raw, nullptr, muxerName(c), nullptr);
    if (rc < 0 || !raw) return core::unexpected(makeError(AvErrorCode::unsupported, file.finalPath(), rc));
    OutputPtr oc(raw);
    oc->pb = file.io();
    oc->flags |= AVFMT_FLAG_CUSTOM_IO;
    return oc;
}

core::Expected<void, AvError> remuxInto(const QString& from, OutputFile& out, ContainerFormat container,
                                        bool salvage, const std::vector<StreamStart>& starts) {
    auto input = openInput(from);
    if (!input) return core::unexpected(input.error());
    AVFormatContext* ic = input->get();
    auto oc = makeOutput(container, out);
    if (!oc) return core::unexpected(oc.error());
    std::vector<int> map(ic->nb_streams, -1);
    int next = 0;
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        const AVStream* is = ic->streams[i];
        const AVMediaType type = is->codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) ||
            (is->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        AVStream* os = avformat_new_stream(oc->get(), nullptr);
        if (!os)
            return core::unexpected(makeError(AvErrorCode::writeFailed, out.finalPath(), AVERROR(ENOMEM)));
        int rc = avcodec_parameters_copy(os->codecpar, is->codecpar);
        if (rc < 0) return core::unexpected(makeError(AvErrorCode::writeFailed, out.finalPath(), rc));
        if (is->codecpar->codec_id != AV_CODEC_ID_HEVC) os->codecpar->codec_tag = 0;
        os->time_base = is->time_base;
        size_t size = 0;
        if (const std::uint8_t* m = av_stream_get_side_data(is, AV_PKT_DATA_DISPLAYMATRIX, &size)) {
            if (std::uint8_t* dst = av_stream_new_side_data(os, AV_PKT_DATA_DISPLAYMATRIX, size))
                std::memcpy(dst, m, size);
        }
        map[i] = next++;
    }
    if (next == 0)
        return core::unexpected(makeError(AvErrorCode::noStream, from, QStringLiteral("nothing to copy")));
    int rc = avformat_write_header(oc->get(), nullptr);
    if (rc < 0) return core::unexpected(makeError(AvErrorCode::writeFailed, out.finalPath(), rc));
    std::vector<std::int64_t> lengths(std::size_t(next), 0);
    for (unsigned i = 0; i < ic->nb_streams; ++i)
        if (map[i] >= 0)
            lengths[std::size_t(map[i])] = streamLengthIn(ic, int(i), (*oc)->streams[map[i]]->time_base);
    CopiedPackets packets(oc->get(), std::move(lengths));
    std::vector<std::optional<std::int64_t>> shifts(ic->nb_streams); // set at each stream's first packet
    PacketPtr pkt = makePacket();
    std::int64_t copied = 0;
    for (;;) {
        rc = av_read_frame(ic, pkt.get());
        if (rc == AVERROR_EOF) break;
        if (rc < 0 && salvage && copied > 0) break;
        if (rc < 0) return core::unexpected(makeError(AvErrorCode::decodeFailed, from, rc));
        if (salvage && (pkt->flags & AV_PKT_FLAG_CORRUPT)) { // cut short by the end of the file
            av_packet_unref(pkt.get());
            if (copied > 0) break;
            return core::unexpected(makeError(AvErrorCode::decodeFailed, from, AVERROR_INVALIDDATA));
        }
        const int target = pkt->stream_index < int(map.size()) ? map[pkt->stream_index] : -1;
        if (target < 0) {
            av_packet_unref(pkt.get());
            continue;
        }
        const AVStream* is = ic->streams[pkt->stream_index];
        std::optional<std::int64_t>& shift = shifts[std::size_t(pkt->stream_index)];
        if (!shift) {
            shift = 0;
            const std::size_t i = std::size_t(pkt->stream_index);
            if (i < starts.size() && starts[i].dts != AV_NOPTS_VALUE && pkt->dts != AV_NOPTS_VALUE)
                shift = av_rescale_q(starts[i].dts, starts[i].timeBase, is->time_base) - pkt->dts;
        }
        if (*shift != 0) {
            if (pkt->dts != AV_NOPTS_VALUE) pkt->dts += *shift;
            if (pkt->pts != AV_NOPTS_VALUE) pkt->pts += *shift;
        }
        av_packet_rescale_ts(pkt.get(), is->time_base, (*oc)->streams[target]->time_base);
        pkt->stream_index = target;
        pkt->pos = -1;
        rc = packets.write(pkt.get());
        if (rc < 0) return core::unexpected(makeError(AvErrorCode::writeFailed, out.finalPath(), rc));
        ++copied;
    }
    rc = packets.flush();
    if (rc < 0) return core::unexpected(makeError(AvErrorCode::writeFailed, out.finalPath(), rc));
    rc = av_write_trailer(oc->get());
    if (rc < 0) return core::unexpected(makeError(AvErrorCode::writeFailed, out.finalPath(), rc));
    return {};
}

bool hasRoomFor(const QString& path, std::int64_t bytes) {
    struct statvfs fs {};
    if (bytes < 0 || ::statvfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &fs) < 0)
        return true; // not known: the copy is tried
    const auto room = std::int64_t(fs.f_bavail) * std::int64_t(fs.f_frsize);
    return room >= bytes + bytes / 8 + (std::int64_t(4) << 20);
}

} // namespace detail

core::Expected<void, AvError> remuxFile(const QString& from, const QString& to, ContainerFormat container) {
    auto out = detail::OutputFile::create(to);
    if (!out) return core::unexpected(out.error());
    auto r = detail::remuxInto(from, *out, container);
    if (!r) return r;
    return out->commit();
}

core::Expected<void, AvError> salvageFile(const QString& from, const QString& to, ContainerFormat container) {
    auto out = detail::OutputFile::create(to);
    if (!out) return core::unexpected(out.error());
    auto r = detail::remuxInto(from, *out, container, true);
    if (!r) return r;
    return out->commit();
}

core::Expected<void, AvError> MediaWriter::Impl::writeVideoPacket(AVPacket* pkt) {
    av_packet_rescale_ts(pkt, venc->time_base, vst->time_base); // both configurations share it
    pkt->stream_index = vst->index;
    // The muxer starts each fragment where the last picture of the one before ended by the
    // frame rate, which moves the first picture after a gap (a slow encoder, dropped pictures)
    // forward in time: once every track has begun (the flag would shift a track's start),
    // each fragment starts at its first packet's own time.
    if (settings.fragmented && anyVideoPacket && (!ast || audioBegun))
        av_opt_set(oc->priv_data, "movflags", "+frag_discont", 0);
    // The first audio packet leaves the interleaving queue with a picture as late as it.
    const bool audioBefore =
        audioPackets > 0 && av_compare_ts(firstAudioDts, ast->time_base, pkt->dts, vst->time_base) <= 0;
    if (!anyVideoPacket) firstVideoDts = pkt->dts;
    int rc = av_interleaved_write_frame(oc.get(), pkt);
    audioBegun = audioBegun || audioBefore;
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, path(), rc));
    // A fragment is otherwise cut only when a later packet arrives, which a slow encoder may
    // deliver seconds later: the first picture goes to the file as a fragment of its own as soon
    // as the stream description can be written, and later ones at least every quarter of the
    // fragment length of real time.
    if (settings.fragmented && settings.maxFragmentMs > 0) {
        const auto now = std::chrono::steady_clock::now();
        if (!anyVideoPacket) firstPictureAt = now;
        bool flush = described && now - lastFlush >= std::chrono::milliseconds(settings.maxFragmentMs / 4);
        if (!described) {
            // The description says where each track starts by the packets the muxer holds
            // (the sound's first one carries the encoder's priming, which it marks to be
            // skipped): it waits, a fragment's length at most, until the first picture and the
            // first sound are both out of the interleaving queue, each with a later packet of
            // the other queued behind it.
            const bool bothThere =
                !ast || (audioPackets > 0 &&
                         av_compare_ts(lastAudioDts, ast->time_base, firstVideoDts, vst->time_base) > 0 &&
                         av_compare_ts(pkt->dts, vst->time_base, firstAudioDts, ast->time_base) > 0);
            flush = bothThere || now - firstPictureAt >= std::chrono::milliseconds(settings.maxFragmentMs);
        }
        if (flush) {
            // The first flush writes only the stream description: once more.
            for (int i = described ? 1 : 2; i > 0; --i) {
                rc = av_write_frame(oc.get(), nullptr);
                if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, path(), rc));
            }
            described = true;
            lastFlush = now;
        }
    }
    anyVideoPacket = true;
    return {};
}

} // namespace zavoro::platform::av
