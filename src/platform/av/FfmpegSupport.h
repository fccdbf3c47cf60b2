#pragma once
// Internal to platform/av: FFmpeg headers, owning pointers and shared helpers. Nothing
// outside this folder includes this file.

#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaInfo.h"

#include <QString>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace zavoro::platform::av::detail {

struct InputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFreer>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFreer>;

inline FramePtr makeFrame() {
    return FramePtr(av_frame_alloc());
}
inline PacketPtr makePacket() {
    return PacketPtr(av_packet_alloc());
}

AvError makeError(AvErrorCode code, const QString& path, int ffmpegCode);
AvError makeError(AvErrorCode code, const QString& path, const QString& detail);

// Keeps FFmpeg's own log lines off standard error (once per process).
void quietLogging();

// Opens a local regular file for demuxing with the "file" protocol only and reads its
// stream parameters.
core::Expected<InputPtr, AvError> openInput(const QString& path);
// Where the file's clock starts, in its own time stamps: the readers count every time they
// give and take from it, and StreamInfo::startTime is on that clock. Zero for the containers
// whose zero is the start of the presentation (QuickTime and MP4 with their edit lists, Core
// Audio, WAV), where a track may start later on purpose. For the others (an MPEG transport or
// program stream, whose clock starts anywhere; a bare sound file, whose times start after its
// encoder's delay; Matroska, WebM, Ogg...) the earliest start of its streams when that lies
// after zero: its first picture or sound is at 0, and its streams keep their distance.
MediaTime fileOrigin(const AVFormatContext* ctx);
MediaInfo describe(const AVFormatContext* ctx, const QString& path);

// A decoder for one stream, opened with threads (0 = automatic).
core::Expected<CodecPtr, AvError> openDecoder(const AVStream* stream, const QString& path, int threads);

// One stream of an opened file with its decoder: the part both readers share.
struct StreamDecoder {
    QString path;
    InputPtr input;
    CodecPtr codec;
    PacketPtr packet = makePacket();
    MediaInfo info;
    int streamIndex = -1;
    AVRational timeBase{1, 1};
    std::int64_t originTicks = 0; // the file's origin (fileOrigin) in the stream's ticks
    bool draining = false;        // the end of the stream has been sent to the decoder

    // Opens `path` and a decoder (threads: 0 = automatic) for its first stream of `kind`;
    // the file's other streams are discarded.
    static core::Expected<StreamDecoder, AvError> open(const QString& path, StreamKind kind, int threads);
    // Sends the next packet of the stream to the decoder; false when nothing is left to send.
    core::Expected<bool, AvError> feed();
    const StreamInfo& stream() const;
    // A time stamp of the stream on the file's clock, and back.
    MediaTime fileTime(std::int64_t ts) const;
    std::int64_t streamTicks(MediaTime t) const;
    const AVStream* avStream() const { return input->streams[streamIndex]; }
};

MediaTime toMediaTime(std::int64_t ts, AVRational tb);
std::int64_t fromMediaTime(const MediaTime& t, AVRational tb);

ColorTags colorTagsOf(AVColorPrimaries p, AVColorTransferCharacteristic t, AVColorSpace m, AVColorRange r);
AVColorPrimaries toAv(ColorPrimaries p);
AVColorTransferCharacteristic toAv(TransferFunction t);
AVColorSpace toAv(ColorMatrix m);
AVColorRange toAv(ColorRange r);

// Wraps memory the caller keeps alive (a QImage's pixels) as a reference-counted frame
// plane, so the threaded scaler reads or writes it in place.
FramePtr wrapPlane(std::uint8_t* data, int lineSize, int width, int height, AVPixelFormat fmt);

// A scaler kept between pictures and made again only when the conversion changes. A YUV
// side converts with its own matrix (BT.709 when unspecified at HD sizes) and range; an
// RGB side is full range. Large pictures are scaled on several threads.
class CachedScaler {
public:
    struct Conversion {
        int srcW = 0, srcH = 0;
        AVPixelFormat srcFmt = AV_PIX_FMT_NONE;
        AVColorSpace srcMatrix = AVCOL_SPC_UNSPECIFIED;
        AVColorRange srcRange = AVCOL_RANGE_UNSPECIFIED;
        int dstW = 0, dstH = 0;
        AVPixelFormat dstFmt = AV_PIX_FMT_NONE;
        AVColorSpace dstMatrix = AVCOL_SPC_UNSPECIFIED;
        AVColorRange dstRange = AVCOL_RANGE_UNSPECIFIED;
        bool operator==(const Conversion&) const = default;
    };
    // The scaler for `c`; null when the conversion is not supported.
    SwsContext* get(const Conversion& c);

private:
    SwsPtr sws_;
    Conversion key_;
};

} // namespace zavoro::platform::av::detail

namespace zavoro::platform::av {
class VideoFrame;
} // namespace zavoro::platform::av

namespace zavoro::platform::av::detail {
// Builds and opens VideoFrame values around decoded AVFrames.
struct FrameAccess {
    static VideoFrame wrap(FramePtr frame, MediaTime time, MediaTime duration);
    static const AVFrame* frame(const VideoFrame& f);
};
} // namespace zavoro::platform::av::detail
