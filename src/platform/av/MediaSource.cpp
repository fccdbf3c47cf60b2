#include "platform/av/MediaSource.h"

#include "platform/av/CopiedPackets.h"
#include "platform/av/FfmpegSupport.h"

namespace zavoro::av {

Expected<MediaInfo, AvError> probeMedia(const QString& path) {
    auto input = detail::openInput(path);
    if (!input) return unexpected(input.error());
    return detail::describe(input->get(), path);
}

Expected<std::int64_t, AvError> videoBitRate(const QString& path) {
    auto input = detail::openInput(path);
    if (!input) return unexpected(input.error());
    AVFormatContext* ic = input->get();
    int index = -1;
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        const AVStream* st = ic->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            index = int(i);
            break;
        }
    }
    if (index < 0) return std::int64_t{0};
    const AVStream* st = ic->streams[index];
    if (st->codecpar->bit_rate > 0) return std::int64_t{st->codecpar->bit_rate};
    const std::int64_t length = detail::streamLengthIn(ic, index, AVRational{1, 1000000});
    if (length <= 0) return std::int64_t{0};
    std::int64_t bytes = 0;
    detail::PacketPtr pkt = detail::makePacket();
    while (av_read_frame(ic, pkt.get()) >= 0) {
        if (pkt->stream_index == index) bytes += pkt->size;
        av_packet_unref(pkt.get());
    }
    return std::int64_t(double(bytes) * 8.0 * 1e6 / double(length));
}

} // namespace zavoro::av
