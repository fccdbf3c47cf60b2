/*
 * Sends packets to the muxer one step late, so that a missing duration can be worked out from the
 * packet that follows. The constructor makes a slot for each output stream; write() sends what the
 * slot held and stores the new packet, and flush() must come after the last write() to empty the
 * slots. streamLengthIn() measures an input stream in the time base asked for.
 */
#include "platform/av/CopiedPackets.h"

namespace zavoro::platform::av::detail {

CopiedPackets::CopiedPackets(AVFormatContext* oc, std::vector<std::int64_t> lengths)
    : oc_(oc), held_(oc->nb_streams) {
    for (std::size_t i = 0; i < held_.size() && i < lengths.size(); ++i)
        held_[i].length = lengths[i];
}

int CopiedPackets::write(AVPacket* pkt) {
    // Refused before anything is touched, so the caller still holds the packet's data.
    if (pkt->stream_index < 0 || std::size_t(pkt->stream_index) >= held_.size()) return AVERROR(EINVAL);
    Held& h = held_[std::size_t(pkt->stream_index)];
    const std::int64_t dts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
    if (h.firstDts == AV_NOPTS_VALUE) h.firstDts = dts;
    int rc = 0;
    if (h.have) {
        AVPacket* prev = h.packet.get();
        const std::int64_t prevDts = prev->dts != AV_NOPTS_VALUE ? prev->dts : prev->pts;
        // A held time of 1000 followed by 1512 gives 512. Equal or backward times are left alone,
        // as they would give zero or less.
        if (prev->duration <= 0 && dts != AV_NOPTS_VALUE && prevDts != AV_NOPTS_VALUE && dts > prevDts)
            prev->duration = dts - prevDts;
        if (prev->duration > 0) h.lastDuration = prev->duration;
        rc = av_interleaved_write_frame(oc_, prev);
        h.have = false;
    }
    av_packet_unref(h.packet.get()); // the muxer took the held packet's data
    av_packet_move_ref(h.packet.get(), pkt);
    h.have = true;
    // A failure here is that of the earlier packet; the new one is already held.
    return rc;
}

int CopiedPackets::flush() {
    for (Held& h : held_) {
        if (!h.have) continue;
        AVPacket* last = h.packet.get();
        const std::int64_t dts = last->dts != AV_NOPTS_VALUE ? last->dts : last->pts;
        // With a first time of 100, a length of 3000 and a last time of 3000, the last packet gets
        // 100.
        if (last->duration <= 0 && h.length > 0 && dts != AV_NOPTS_VALUE && h.firstDts != AV_NOPTS_VALUE &&
            h.firstDts + h.length > dts)
            last->duration = h.firstDts + h.length - dts;
        if (last->duration <= 0) last->duration = h.lastDuration;
        // Cleared before the write, so a second flush does not send a failed packet again.
        h.have = false;
        if (const int rc = av_interleaved_write_frame(oc_, last); rc < 0) return rc;
    }
    return 0;
}

std::int64_t streamLengthIn(const AVFormatContext* ic, int index, AVRational tb) {
    const AVStream* s = ic->streams[index];
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0) return av_rescale_q(s->duration, s->time_base, tb);
    // The file's duration counts in AV_TIME_BASE units, not in a stream's own.
    if (ic->duration != AV_NOPTS_VALUE && ic->duration > 0)
        return av_rescale_q(ic->duration, AV_TIME_BASE_Q, tb);
    return 0;
}

} // namespace zavoro::platform::av::detail
