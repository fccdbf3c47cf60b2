/*
 * Opens a live video source through libavdevice and hands out its decoded pictures one at a time.
 * open() checks the settings, opens the input, picks its video stream and sets up a decoder, so a
 * device object exists only once all of that has worked. read() then moves packets from the input
 * into the decoder until a picture comes out. Input, decoder and the reused packet are shared
 * between calls without a lock.
 */
#include "platform/av/CaptureDevice.h"

#include "platform/av/FfmpegSupport.h"

extern "C" {
#include <libavdevice/avdevice.h>
}

#include <mutex>

namespace zavoro::platform::av {

struct CaptureDevice::Impl {
    QString name; // for errors: the format, never a user's path
    detail::InputPtr input;
    detail::CodecPtr codec;
    detail::PacketPtr packet = detail::makePacket();
    int stream = -1;
    AVRational timeBase{1, 1};
};

CaptureDevice::CaptureDevice(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
CaptureDevice::~CaptureDevice() = default;

core::Expected<std::unique_ptr<CaptureDevice>, AvError> CaptureDevice::open(const CaptureDeviceSettings& s) {
    static std::once_flag registered;
    // Device formats are found by av_find_input_format() only after this registration, which runs
    // once per process even when several threads open devices.
    std::call_once(registered, [] { avdevice_register_all(); });
    detail::quietLogging();
    auto refuse = [&](const QString& why) {
        return core::unexpected(detail::makeError(AvErrorCode::invalidArgument, s.format, why));
    };
    if (s.format == QLatin1String("v4l2")) {
        if (!s.device.startsWith(QLatin1String("/dev/")))
            return refuse(QStringLiteral("not a device under /dev"));
    } else if (s.format == QLatin1String("lavfi")) {
        // Matches the text anywhere in the graph, so "amovie" is refused as well.
        if (s.device.contains(QLatin1String("movie")))
            return refuse(QStringLiteral("a source graph may not read files"));
    } else {
        return refuse(QStringLiteral("unknown capture device kind"));
    }
    const AVInputFormat* format = av_find_input_format(s.format.toLatin1().constData());
    if (!format)
        return core::unexpected(
            detail::makeError(AvErrorCode::unsupported, s.format, QStringLiteral("not available")));
    AVDictionary* options = nullptr;
    if (s.format == QLatin1String("v4l2")) {
        // A size with either side zero or negative counts as empty and asks for nothing; 1280 by
        // 720 is passed as "1280x720".
        if (!s.size.isEmpty())
            av_dict_set(
                &options, "video_size",
                QStringLiteral("%1x%2").arg(s.size.width()).arg(s.size.height()).toLatin1().constData(), 0);
        if (s.frameRate > 0) av_dict_set_int(&options, "framerate", s.frameRate, 0);
    }
    auto d = std::make_unique<Impl>();
    d->name = s.format;
    AVFormatContext* raw = nullptr;
    const QByteArray device = s.device.toUtf8();
    int rc = avformat_open_input(&raw, device.constData(), format, &options);
    // The open call leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::cannotOpen, d->name, rc));
    // Ownership is taken only now: a failed avformat_open_input() frees the context itself and
    // leaves `raw` null.
    d->input.reset(raw);
    rc = avformat_find_stream_info(raw, nullptr);
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::cannotOpen, d->name, rc));
    d->stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d->stream < 0) return core::unexpected(detail::makeError(AvErrorCode::noStream, d->name, d->stream));
    auto codec = detail::openDecoder(raw->streams[d->stream], d->name, 1);
    if (!codec) return core::unexpected(codec.error());
    d->codec = std::move(*codec);
    d->timeBase = raw->streams[d->stream]->time_base;
    return std::unique_ptr<CaptureDevice>(new CaptureDevice(std::move(d)));
}

// The decoder's size, which can differ from the one asked for in the settings.
QSize CaptureDevice::size() const {
    return QSize(d_->codec->width, d_->codec->height);
}

Rational CaptureDevice::frameRate() const {
    // An unknown average rate has a zero numerator, and the stream's base rate stands in for it. A
    // zero denominator becomes 1, so 0/0 is returned as 0/1.
    const AVRational r = d_->input->streams[d_->stream]->avg_frame_rate.num > 0
                             ? d_->input->streams[d_->stream]->avg_frame_rate
                             : d_->input->streams[d_->stream]->r_frame_rate;
    return {r.num, r.den > 0 ? r.den : 1};
}

core::Expected<VideoFrame, AvError> CaptureDevice::read() {
    Impl& d = *d_;
    detail::FramePtr frame = detail::makeFrame();
    for (;;) {
        // The decoder is asked first, since one packet may give several pictures or none; EAGAIN
        // means it needs another packet.
        int rc = avcodec_receive_frame(d.codec.get(), frame.get());
        if (rc == 0) {
            const MediaTime t = detail::toMediaTime(frame->best_effort_timestamp, d.timeBase);
            return detail::FrameAccess::wrap(std::move(frame), t, MediaTime::invalid());
        }
        if (rc != AVERROR(EAGAIN))
            return core::unexpected(detail::makeError(AvErrorCode::decodeFailed, d.name, rc));
        rc = av_read_frame(d.input.get(), d.packet.get());
        if (rc == AVERROR(EAGAIN)) continue;
        // The end of the input arrives here too and is returned as an error, not as an empty
        // result.
        if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::decodeFailed, d.name, rc));
        if (d.packet->stream_index == d.stream) rc = avcodec_send_packet(d.codec.get(), d.packet.get());
        // Packets of other streams are released here as well, because the same packet is filled
        // again on the next pass.
        av_packet_unref(d.packet.get());
        if (rc < 0 && rc != AVERROR(EAGAIN))
            return core::unexpected(detail::makeError(AvErrorCode::decodeFailed, d.name, rc));
    }
}

} // namespace zavoro::platform::av
