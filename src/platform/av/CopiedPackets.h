#pragma once
// Internal to platform/av: the packets of a stream copy, given their durations on the way to
// the muxer. FFmpeg's QuickTime demuxer hands packets over without a duration, and a muxer
// then gives the last packet of a track none: the track ends a frame early. Each output
// stream's packets are held back by one, so a packet without a duration gets the distance
// to the stream's next packet, and the last one what remains of the stream's length (or,
// when that is not known, as long as the one before it).

#include "platform/av/FfmpegSupport.h"

#include <vector>

namespace zavoro::platform::av::detail {

class CopiedPackets {
public:
    // `oc` with its streams, its header written; `lengths` per output stream, in its time
    // base, counted from its first packet's decoding time (0 or less: unknown).
    CopiedPackets(AVFormatContext* oc, std::vector<std::int64_t> lengths);
    // Takes `pkt` (stream index and times already in the output's terms) and writes the
    // packet of its stream held before it. Returns FFmpeg's code (negative on failure).
    int write(AVPacket* pkt);
    // Writes the packets still held.
    int flush();

private:
    struct Held {
        PacketPtr packet = makePacket();
        bool have = false;
        std::int64_t firstDts = AV_NOPTS_VALUE;
        std::int64_t length = 0;
        std::int64_t lastDuration = 0;
    };
    AVFormatContext* oc_;
    std::vector<Held> held_;
};

// A stream's length in `tb`: its own duration, else the file's; 0 when neither is known.
std::int64_t streamLengthIn(const AVFormatContext* ic, int index, AVRational tb);

} // namespace zavoro::platform::av::detail
