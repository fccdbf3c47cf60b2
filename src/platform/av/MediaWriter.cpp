#include "platform/av/MediaWriter.h"

#include "platform/av/AudioSupport.h"
#include "platform/av/CopiedPackets.h"
#include "platform/av/CutOffFiles.h"
#include "platform/av/OutputFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <vector>

#include <sys/statvfs.h>

extern "C" {
#include <libavutil/audio_fifo.h>
}

namespace zavoro::av {

namespace detail {

struct OutputCloser {
    void operator()(AVFormatContext* c) const { avformat_free_context(c); }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputCloser>;

struct FifoFreer {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoFreer>;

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

Expected<OutputPtr, AvError> makeOutput(ContainerFormat c, OutputFile& file) {
    AVFormatContext* raw = nullptr;
    const int rc = avformat_alloc_output_context2(&raw, nullptr, muxerName(c), nullptr);
    if (rc < 0 || !raw) return unexpected(makeError(AvErrorCode::unsupported, file.finalPath(), rc));
    OutputPtr oc(raw);
    oc->pb = file.io();
    oc->flags |= AVFMT_FLAG_CUSTOM_IO;
    return oc;
}

// Where a stream's first packet was written: its decoding time in its own time base.
struct StreamStart {
    std::int64_t dts = AV_NOPTS_VALUE;
    AVRational timeBase{0, 1};
};

// Writes a stream copy of `from` into `out` (its temporary file). With `salvage`, reading
// stops at the first packet that cannot be read (the cut-off end of a recording) and what
// came before it is kept, provided there was something. `starts` (by stream index of `from`)
// puts each stream's first packet at the time it was written with and moves the rest with
// it: a fragmented file whose description went out before a stream's first packet starts
// that stream at zero, which for AAC plays its priming samples as sound and everything after
// them late.
Expected<void, AvError> remuxInto(const QString& from, OutputFile& out, ContainerFormat container,
                                  bool salvage = false, const std::vector<StreamStart>& starts = {}) {
    auto input = openInput(from);
    if (!input) return unexpected(input.error());
    AVFormatContext* ic = input->get();
    auto oc = makeOutput(container, out);
    if (!oc) return unexpected(oc.error());
    std::vector<int> map(ic->nb_streams, -1);
    int next = 0;
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        const AVStream* is = ic->streams[i];
        const AVMediaType type = is->codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) ||
            (is->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        AVStream* os = avformat_new_stream(oc->get(), nullptr);
        if (!os) return unexpected(makeError(AvErrorCode::writeFailed, out.finalPath(), AVERROR(ENOMEM)));
        int rc = avcodec_parameters_copy(os->codecpar, is->codecpar);
        if (rc < 0) return unexpected(makeError(AvErrorCode::writeFailed, out.finalPath(), rc));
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
        return unexpected(makeError(AvErrorCode::noStream, from, QStringLiteral("nothing to copy")));
    int rc = avformat_write_header(oc->get(), nullptr);
    if (rc < 0) return unexpected(makeError(AvErrorCode::writeFailed, out.finalPath(), rc));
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
        if (rc < 0) return unexpected(makeError(AvErrorCode::decodeFailed, from, rc));
        if (salvage && (pkt->flags & AV_PKT_FLAG_CORRUPT)) { // cut short by the end of the file
            av_packet_unref(pkt.get());
            if (copied > 0) break;
            return unexpected(makeError(AvErrorCode::decodeFailed, from, AVERROR_INVALIDDATA));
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
        if (rc < 0) return unexpected(makeError(AvErrorCode::writeFailed, out.finalPath(), rc));
        ++copied;
    }
    rc = packets.flush();
    if (rc < 0) return unexpected(makeError(AvErrorCode::writeFailed, out.finalPath(), rc));
    rc = av_write_trailer(oc->get());
    if (rc < 0) return unexpected(makeError(AvErrorCode::writeFailed, out.finalPath(), rc));
    return {};
}

} // namespace detail

Expected<void, AvError> remuxFile(const QString& from, const QString& to, ContainerFormat container) {
    auto out = detail::OutputFile::create(to);
    if (!out) return unexpected(out.error());
    auto r = detail::remuxInto(from, *out, container);
    if (!r) return r;
    return out->commit();
}

Expected<void, AvError> salvageFile(const QString& from, const QString& to, ContainerFormat container) {
    auto out = detail::OutputFile::create(to);
    if (!out) return unexpected(out.error());
    auto r = detail::remuxInto(from, *out, container, true);
    if (!r) return r;
    return out->commit();
}

struct MediaWriter::Impl {
    WriterSettings settings;
    detail::OutputFile file;
    detail::OutputPtr oc;
    bool headerWritten = false;
    bool done = false;
    bool kept = false; // the file at the target is what was written before a failure
    detail::PacketPtr packet = detail::makePacket();

    // video: `venc` encodes. With a faster configuration whose stream headers equal the
    // configured one's, `vspare` is the other configuration, ready to continue the stream at
    // a key frame. After each change the one left behind finishes the pictures it still holds
    // on a thread of its own (`retiring`: its last packets, which go to the file before any of
    // the new encoder's, held in `heldPackets` meanwhile), and is then opened again there
    // (`spareOpening`) for the change back. Levels: 0 the configured encoder, 1 the faster
    // one, 2 (`leanFallback`) the faster one encoding one picture at a time (x265 gives each
    // when the next arrives).
    detail::CodecPtr venc;
    detail::CodecPtr vspare;
    std::future<Expected<detail::CodecPtr, AvError>> spareOpening;
    std::future<Expected<std::vector<detail::PacketPtr>, AvError>> retiring;
    std::vector<detail::PacketPtr> heldPackets;
    VideoEncoderSettings videoSettings;
    bool canChange = false;
    int activeLevel = 0;
    int wantLevel = 0;
    int spareLevel = 0;                 // of `vspare`
    int openingLevel = 0;               // of the encoder `spareOpening` opens
    int topLevel = 0;                   // the best level whose headers are the stream's
    bool openAfterFirstPicture = false; // the configured encoder, once the first picture is out
    std::int64_t inFlight = 0;          // pictures the active encoder holds
    std::int64_t discardedPictures = 0; // given up with an encoder left behind
    bool lastPacketKey = false;
    bool anyVideoPacket = false; // the stream's first packet has been written
    std::chrono::steady_clock::time_point lastFlush;
    AVStream* vst = nullptr;
    detail::CachedScaler scaler;
    detail::FramePtr vframe;
    std::int64_t lastVideoPts = AV_NOPTS_VALUE;

    // audio
    detail::CodecPtr aenc;
    AVStream* ast = nullptr;
    detail::SwrPtr swr;
    std::optional<AudioFormat> swrInput;
    detail::FifoPtr fifo;
    std::int64_t audioPts = AV_NOPTS_VALUE;
    std::int64_t audioPackets = 0; // handed to the muxer
    std::int64_t firstAudioDts = AV_NOPTS_VALUE;
    std::int64_t lastAudioDts = AV_NOPTS_VALUE;
    std::int64_t firstVideoDts = AV_NOPTS_VALUE; // of the first picture handed to the muxer
    bool described = false;                      // the stream description (the delayed moov) is in the file
    std::chrono::steady_clock::time_point firstPictureAt;
    bool audioBegun = false; // the audio track has its first packet in the file

    QString path() const { return settings.path; }
    Expected<void, AvError> openVideo(const VideoEncoderSettings& v);
    bool sameHeaders(const AVCodecContext* c) const;
    Expected<void, AvError> switchEncoderIfWanted(AVFrame* frame);
    // Writes the retired encoder's last packets and then those held behind them, once they
    // are there (at once with `wait`).
    Expected<void, AvError> writeRetired(bool wait);
    Expected<void, AvError> writeVideoPacket(AVPacket* pkt);
    Expected<void, AvError> encodeVideo(AVFrame* frame);
    Expected<void, AvError> openAudio(const AudioEncoderSettings& a);
    Expected<void, AvError> encode(AVCodecContext* enc, AVStream* st, const AVFrame* frame);
    // A picture given either as a decoded frame or as one packed plane (`data`, `lines`).
    Expected<void, AvError> sendVideo(const AVFrame* srcFrame, const std::uint8_t* const* data,
                                      const int* lines, int w, int h, AVPixelFormat fmt,
                                      AVColorSpace srcMatrix, AVColorRange srcRange, MediaTime time);
    Expected<void, AvError> drainFifo(bool all);
    bool keepWritten();
    Expected<void, AvError> writeSilence(std::int64_t frames); // in the encoder's format
};

MediaWriter::MediaWriter(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
MediaWriter::~MediaWriter() {
    if (d_) cancel();
}
MediaWriter::MediaWriter(MediaWriter&&) noexcept = default;
MediaWriter& MediaWriter::operator=(MediaWriter&& o) noexcept {
    if (this != &o) {
        if (d_) cancel();
        d_ = std::move(o.d_);
    }
    return *this;
}

namespace {

// Lighter analysis than the presets the recorders use, touching nothing the stream headers
// carry (entropy coder, reference count, 8×8 transform, weighted prediction, block sizes,
// loop filters as flags): encoders of both configurations continue one stream. For x265, a
// key frame costs about five predicted ones; `splitrd-skip` halves it, and SAO is searched on
// key frames only (`selective-sao=1`; the flag in the headers stays), a fifth of a predicted one.
const char* const fasterX264 = "subme=1:me=dia:partitions=none:trellis=0:mixed-refs=0:fast-pskip=1:aq-mode=0";
const char* const fasterX265 = "rd=1:subme=0:me=dia:merange=16:early-skip=1:fast-intra=1:rect=0:rdoq-level=0:"
                               "psy-rd=0:psy-rdoq=0:limit-modes=1:tskip-fast=1:b-intra=0:max-merge=1:"
                               "splitrd-skip=1:selective-sao=1";

// The encoder for `v` at `level` (0 as configured, 1 faster, 2 faster on one frame thread). Any thread.
Expected<detail::CodecPtr, AvError> openVideoEncoder(const VideoEncoderSettings& v, int level,
                                                     bool globalHeader, const QString& path) {
    const bool faster = level > 0;
    const char* name = v.codec == VideoCodec::hevc ? "libx265" : "libx264";
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        return unexpected(detail::makeError(AvErrorCode::unsupported, path,
                                            QStringLiteral("no %1 encoder").arg(QLatin1String(name))));
    if (v.width < 2 || v.height < 2 || !v.frameRate.isValid())
        return unexpected(detail::makeError(AvErrorCode::invalidArgument, path,
                                            QStringLiteral("invalid picture size or rate")));
    detail::CodecPtr ctx(avcodec_alloc_context3(codec));
    AVCodecContext* c = ctx.get();
    c->width = v.width & ~1;
    c->height = v.height & ~1;
    const bool tenBit = v.bitDepth >= 10 || v.profile == VideoProfile::hevcMain10;
    c->pix_fmt = tenBit ? AV_PIX_FMT_YUV420P10LE : AV_PIX_FMT_YUV420P;
    c->framerate = AVRational{v.frameRate.num, v.frameRate.den};
    c->time_base = AVRational{1, 90000};
    c->bit_rate = v.bitRate;
    c->rc_max_rate = v.maxBitRate;
    c->rc_buffer_size = static_cast<int>(std::min<std::int64_t>(v.bufferSize, INT32_MAX));
    if (v.keyFrameInterval > 0) c->gop_size = v.keyFrameInterval;
    c->max_b_frames = v.maxBFrames;
    c->thread_count = v.threads;
    c->color_primaries = detail::toAv(v.colors.primaries);
    c->color_trc = detail::toAv(v.colors.transfer);
    c->colorspace = detail::toAv(v.colors.matrix);
    c->color_range = v.colors.range == ColorRange::full ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (!v.preset.isEmpty()) av_opt_set(c->priv_data, "preset", v.preset.toUtf8().constData(), 0);
    if (!v.tune.isEmpty()) av_opt_set(c->priv_data, "tune", v.tune.toUtf8().constData(), 0);
    const char* profile = nullptr;
    switch (v.profile) {
    case VideoProfile::automatic:
        profile = v.codec == VideoCodec::hevc ? (tenBit ? "main10" : "main") : (tenBit ? "high10" : nullptr);
        break;
    case VideoProfile::h264High:
        profile = tenBit ? "high10" : "high";
        break;
    case VideoProfile::hevcMain:
        profile = "main";
        break;
    case VideoProfile::hevcMain10:
        profile = "main10";
        break;
    }
    if (profile) av_opt_set(c->priv_data, "profile", profile, 0);
    if (v.codec == VideoCodec::hevc) {
        // No version message in the headers: both configurations write the same ones.
        QByteArray params = v.fasterFallback ? "log-level=error:info=0" : "log-level=error";
        if (faster) params += QByteArray(":") + fasterX265;
        if (level == 2) // its rows wait on each other: motion searches spread over the pool
            params += ":frame-threads=1:pme=1";
        else if (faster && v.fasterFrameThreads > 0)
            params += ":frame-threads=" + QByteArray::number(v.fasterFrameThreads);
        // With the lean one, every level cuts its pictures into slices (any count above one
        // writes the same picture parameters). Each row waits on the one above it in its own
        // slice only: on a busy machine, where any thread may wait for a core, a long chain of
        // rows stalls at each wait, and a picture in eight slices is done 1.5 to 2 times as soon.
        // More slices cost more bits: two for the configured one, four and eight for the others.
        // (x265 then gives each picture when the next one arrives.)
        if (v.leanFallback) params += level == 0 ? ":slices=2" : level == 1 ? ":slices=4" : ":slices=8";
        av_opt_set(c->priv_data, "x265-params", params.constData(), 0);
    } else if (faster) {
        av_opt_set(c->priv_data, "x264-params", fasterX264, 0);
    }
    // A picture marked as intra starts a new coded sequence (a change of configuration).
    if (v.fasterFallback) av_opt_set_int(c->priv_data, "forced-idr", 1, 0);
    int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::unsupported, path, rc));
    return ctx;
}

} // namespace

Expected<void, AvError> MediaWriter::Impl::openVideo(const VideoEncoderSettings& v) {
    const bool globalHeader = oc->oformat->flags & AVFMT_GLOBALHEADER;
    videoSettings = v;
    if (v.fasterFallback && v.leanFallback && v.codec == VideoCodec::hevc) {
        // The stream starts with the one that holds at most one picture back, so the first pictures
        // are on disk as soon as they are encoded also on a machine too busy for the others; the
        // writer moves to the configured one as soon as it keeps pace. Only the lean one opens here
        // (each large encoder opened before the first picture is out holds it up on a busy
        // machine): the configured one opens off this thread once the first picture is in the file,
        // and is taken only when it writes the very same headers (the lean one's are the stream's),
        // checked once it is open.
        auto lean = openVideoEncoder(v, 2, globalHeader, path());
        if (lean) {
            venc = std::move(*lean);
            canChange = true;
            activeLevel = wantLevel = 2;
            openAfterFirstPicture = true;
        }
    }
    if (!venc) {
        auto opened = openVideoEncoder(v, 0, globalHeader, path());
        if (!opened) return unexpected(opened.error());
        venc = std::move(*opened);
    }
    AVCodecContext* c = venc.get();
    int rc = 0;
    if (!canChange && v.fasterFallback) {
        // The faster configuration opens off this thread (a second large encoder would hold up
        // the first pictures on a busy machine); it is taken only when it writes the very same
        // headers, checked once it is open.
        canChange = true;
        openingLevel = 1;
        spareOpening = std::async(std::launch::async, [v, globalHeader, p = path()] {
            return openVideoEncoder(v, 1, globalHeader, p);
        });
    }
    vst = avformat_new_stream(oc.get(), nullptr);
    if (!vst) return unexpected(detail::makeError(AvErrorCode::writeFailed, path(), AVERROR(ENOMEM)));
    rc = avcodec_parameters_from_context(vst->codecpar, c);
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::writeFailed, path(), rc));
    vst->time_base = c->time_base;
    vst->avg_frame_rate = c->framerate;
    if (v.codec == VideoCodec::hevc && settings.container != ContainerFormat::caf)
        vst->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    if (v.rotationDegrees % 360 != 0) {
        auto* m = reinterpret_cast<std::int32_t*>(
            av_stream_new_side_data(vst, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
        if (!m) return unexpected(detail::makeError(AvErrorCode::writeFailed, path(), AVERROR(ENOMEM)));
        av_display_rotation_set(m, double(v.rotationDegrees));
    }
    vframe = detail::makeFrame();
    vframe->format = c->pix_fmt;
    vframe->width = c->width;
    vframe->height = c->height;
    rc = av_frame_get_buffer(vframe.get(), 0);
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), rc));
    return {};
}

Expected<void, AvError> MediaWriter::Impl::openAudio(const AudioEncoderSettings& a) {
    AVCodecID id = AV_CODEC_ID_AAC;
    AVSampleFormat fmt = AV_SAMPLE_FMT_FLTP;
    switch (a.codec) {
    case AudioCodec::aac:
        break;
    case AudioCodec::pcmS16:
        id = AV_CODEC_ID_PCM_S16LE;
        fmt = AV_SAMPLE_FMT_S16;
        break;
    case AudioCodec::pcmS24:
        id = AV_CODEC_ID_PCM_S24LE;
        fmt = AV_SAMPLE_FMT_S32;
        break;
    case AudioCodec::pcmF32:
        id = AV_CODEC_ID_PCM_F32LE;
        fmt = AV_SAMPLE_FMT_FLT;
        break;
    }
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
        return unexpected(
            detail::makeError(AvErrorCode::unsupported, path(), QStringLiteral("no audio encoder")));
    if (a.sampleRate <= 0 || a.channels <= 0)
        return unexpected(
            detail::makeError(AvErrorCode::invalidArgument, path(), QStringLiteral("invalid audio format")));
    aenc.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = aenc.get();
    c->sample_fmt = fmt;
    c->sample_rate = a.sampleRate;
    av_channel_layout_default(&c->ch_layout, a.channels);
    c->time_base = AVRational{1, a.sampleRate};
    if (a.codec == AudioCodec::aac) c->bit_rate = a.bitRate;
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::unsupported, path(), rc));
    ast = avformat_new_stream(oc.get(), nullptr);
    if (!ast) return unexpected(detail::makeError(AvErrorCode::writeFailed, path(), AVERROR(ENOMEM)));
    rc = avcodec_parameters_from_context(ast->codecpar, c);
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::writeFailed, path(), rc));
    ast->time_base = c->time_base;
    fifo.reset(av_audio_fifo_alloc(fmt, a.channels, 4096));
    if (!fifo) return unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), AVERROR(ENOMEM)));
    return {};
}

Expected<MediaWriter, AvError> MediaWriter::create(const WriterSettings& settings) {
    detail::quietLogging();
    if (!settings.video && !settings.audio)
        return unexpected(detail::makeError(AvErrorCode::invalidArgument, settings.path,
                                            QStringLiteral("no stream to write")));
    if (settings.video &&
        (settings.container == ContainerFormat::m4a || settings.container == ContainerFormat::caf))
        return unexpected(detail::makeError(AvErrorCode::invalidArgument, settings.path,
                                            QStringLiteral("an audio-only container cannot hold video")));
    auto file = detail::OutputFile::create(settings.path);
    if (!file) return unexpected(file.error());
    auto d = std::make_unique<Impl>();
    d->settings = settings;
    d->file = std::move(*file);
    auto oc = detail::makeOutput(settings.container, d->file);
    if (!oc) return unexpected(oc.error());
    d->oc = std::move(*oc);
    if (settings.video) {
        auto r = d->openVideo(*settings.video);
        if (!r) return unexpected(r.error());
    }
    if (settings.audio) {
        auto r = d->openAudio(*settings.audio);
        if (!r) return unexpected(r.error());
    }
    AVDictionary* opts = nullptr;
    // delay_moov keeps edit lists: without it the muxer shifts every track by the audio
    // encoder's priming delay, so the pictures would no longer sit at the times given.
    // Audio has no key frames to cut at: an audio-only file gets a fragment every second.
    if (settings.fragmented && settings.container != ContainerFormat::caf) {
        av_dict_set(&opts, "movflags", "frag_keyframe+empty_moov+delay_moov+default_base_moof", 0);
        if (settings.maxFragmentMs > 0) {
            av_dict_set_int(&opts, "frag_duration", std::int64_t(settings.maxFragmentMs) * 1000, 0);
            d->oc->flush_packets = 1;
            // A stream that lags (sound that starts late) must not hold the others' packets
            // back from the next fragment.
            d->oc->max_interleave_delta = std::int64_t(settings.maxFragmentMs) * 250;
        } else if (!settings.video) {
            av_dict_set(&opts, "frag_duration", "1000000", 0);
        }
    }
    const int rc = avformat_write_header(d->oc.get(), &opts);
    av_dict_free(&opts);
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::writeFailed, settings.path, rc));
    d->headerWritten = true;
    return MediaWriter(std::move(d));
}

QSize MediaWriter::videoSize() const {
    return d_ && d_->venc ? QSize(d_->venc->width, d_->venc->height) : QSize();
}

QString MediaWriter::videoPixelFormat() const {
    if (!d_ || !d_->venc) return {};
    const char* n = av_get_pix_fmt_name(d_->venc->pix_fmt);
    return n ? QString::fromLatin1(n) : QString();
}

ColorTags MediaWriter::videoColors() const {
    if (!d_ || !d_->venc) return {};
    const AVCodecContext* c = d_->venc.get();
    return detail::colorTagsOf(c->color_primaries, c->color_trc, c->colorspace, c->color_range);
}

bool MediaWriter::canEncodeFaster() const {
    return d_ && d_->canChange;
}

void MediaWriter::setEncodeFaster(bool faster) {
    setEncoderLevel(faster ? 1 : 0);
}

bool MediaWriter::encodesFaster() const {
    return d_ && d_->activeLevel > 0;
}

int MediaWriter::encoderLevels() const {
    if (!d_ || !d_->canChange) return 1;
    return d_->videoSettings.leanFallback && d_->videoSettings.codec == VideoCodec::hevc ? 3 : 2;
}

void MediaWriter::setEncoderLevel(int level) {
    if (d_)
        d_->wantLevel = std::clamp(level, std::min(d_->topLevel, encoderLevels() - 1), encoderLevels() - 1);
}

int MediaWriter::encoderLevel() const {
    return d_ ? d_->activeLevel : 0;
}

std::int64_t MediaWriter::discardedVideoFrames() const {
    return d_ ? d_->discardedPictures : 0;
}

Expected<void, AvError> MediaWriter::Impl::encode(AVCodecContext* enc, AVStream* st, const AVFrame* frame) {
    int rc = avcodec_send_frame(enc, frame);
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), rc));
    for (;;) {
        rc = avcodec_receive_packet(enc, packet.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
        if (rc < 0) return unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), rc));
        if (enc == venc.get()) {
            --inFlight;
            lastPacketKey = packet->flags & AV_PKT_FLAG_KEY;
            if (retiring.valid()) { // behind the retired encoder's last pictures
                heldPackets.emplace_back(av_packet_alloc());
                if (!heldPackets.back())
                    return unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), AVERROR(ENOMEM)));
                av_packet_move_ref(heldPackets.back().get(), packet.get());
                continue;
            }
            if (auto r = writeVideoPacket(packet.get()); !r) return r;
            continue;
        }
        av_packet_rescale_ts(packet.get(), enc->time_base, st->time_base);
        packet->stream_index = st->index;
        if (st == ast && audioPackets++ == 0) firstAudioDts = packet->dts;
        if (st == ast) lastAudioDts = packet->dts;
        rc = av_interleaved_write_frame(oc.get(), packet.get());
        if (rc < 0) return unexpected(detail::makeError(AvErrorCode::writeFailed, path(), rc));
    }
}

Expected<void, AvError> MediaWriter::Impl::sendVideo(const AVFrame* srcFrame, const std::uint8_t* const* data,
                                                     const int* lines, int w, int h, AVPixelFormat fmt,
                                                     AVColorSpace srcMatrix, AVColorRange srcRange,
                                                     MediaTime time) {
    if (!venc)
        return unexpected(
            detail::makeError(AvErrorCode::invalidArgument, path(), QStringLiteral("no video stream")));
    if (done)
        return unexpected(
            detail::makeError(AvErrorCode::invalidArgument, path(), QStringLiteral("already finished")));
    const std::int64_t pts = detail::fromMediaTime(time, venc->time_base);
    if (pts == AV_NOPTS_VALUE || (lastVideoPts != AV_NOPTS_VALUE && pts <= lastVideoPts))
        return unexpected(detail::makeError(AvErrorCode::invalidArgument, path(),
                                            QStringLiteral("frame times must increase")));
    AVCodecContext* c = venc.get();
    // A frame already in the encoder's size, format and colours goes in as it is.
    if (srcFrame && srcFrame->width == c->width && srcFrame->height == c->height && fmt == c->pix_fmt &&
        srcMatrix == c->colorspace && srcRange == c->color_range) {
        detail::FramePtr shared(av_frame_clone(srcFrame));
        if (!shared) return unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), AVERROR(ENOMEM)));
        shared->pts = pts;
        shared->pict_type = AV_PICTURE_TYPE_NONE;
        shared->color_primaries = c->color_primaries;
        shared->color_trc = c->color_trc;
        lastVideoPts = pts;
        return encodeVideo(shared.get());
    }
    // A source one pixel larger (an odd size) is cropped, not scaled.
    int srcW = w, srcH = h;
    if (w - c->width == 1) srcW = c->width;
    if (h - c->height == 1) srcH = c->height;
    SwsContext* sws = scaler.get({srcW, srcH, fmt, srcMatrix, srcRange, c->width, c->height, c->pix_fmt,
                                  c->colorspace, c->color_range});
    if (!sws)
        return unexpected(detail::makeError(AvErrorCode::encodeFailed, path(),
                                            QStringLiteral("unsupported picture format")));
    int rc = av_frame_make_writable(vframe.get());
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), rc));
    if (srcFrame && (srcFrame->width != srcW || srcFrame->height != srcH)) {
        detail::FramePtr cropped(av_frame_clone(srcFrame)); // shares the planes
        if (!cropped)
            return unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), AVERROR(ENOMEM)));
        cropped->width = srcW;
        cropped->height = srcH;
        rc = sws_scale_frame(sws, vframe.get(), cropped.get());
    } else if (srcFrame) {
        rc = sws_scale_frame(sws, vframe.get(), srcFrame);
    } else {
        detail::FramePtr wrapped =
            detail::wrapPlane(const_cast<std::uint8_t*>(data[0]), lines[0], srcW, srcH, fmt);
        rc = wrapped ? sws_scale_frame(sws, vframe.get(), wrapped.get()) : AVERROR(ENOMEM);
    }
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), rc));
    vframe->pts = pts;
    vframe->color_primaries = c->color_primaries;
    vframe->color_trc = c->color_trc;
    vframe->colorspace = c->colorspace;
    vframe->color_range = c->color_range;
    vframe->pict_type = AV_PICTURE_TYPE_NONE;
    lastVideoPts = pts;
    return encodeVideo(vframe.get());
}

bool MediaWriter::Impl::sameHeaders(const AVCodecContext* other) const {
    const AVCodecContext* c = venc.get();
    return other->extradata_size == c->extradata_size &&
           (c->extradata_size == 0 ||
            std::memcmp(other->extradata, c->extradata, std::size_t(c->extradata_size)) == 0);
}

Expected<void, AvError> MediaWriter::Impl::writeVideoPacket(AVPacket* pkt) {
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
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::writeFailed, path(), rc));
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
                if (rc < 0) return unexpected(detail::makeError(AvErrorCode::writeFailed, path(), rc));
            }
            described = true;
            lastFlush = now;
        }
    }
    anyVideoPacket = true;
    return {};
}

Expected<void, AvError> MediaWriter::Impl::writeRetired(bool wait) {
    if (!retiring.valid()) return {};
    if (!wait && retiring.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return {};
    auto last = retiring.get();
    if (!last) return unexpected(last.error());
    for (detail::PacketPtr& p : *last)
        if (auto r = writeVideoPacket(p.get()); !r) return r;
    std::vector<detail::PacketPtr> held = std::move(heldPackets);
    heldPackets.clear();
    for (detail::PacketPtr& p : held)
        if (auto r = writeVideoPacket(p.get()); !r) return r;
    return {};
}

namespace {

// Finishes the pictures `enc` still holds and gives their packets. Any thread.
Expected<std::vector<detail::PacketPtr>, AvError> drainEncoder(AVCodecContext* enc, const QString& path) {
    std::vector<detail::PacketPtr> out;
    int rc = avcodec_send_frame(enc, nullptr);
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::encodeFailed, path, rc));
    for (;;) {
        detail::PacketPtr p = detail::makePacket();
        if (!p) return unexpected(detail::makeError(AvErrorCode::encodeFailed, path, AVERROR(ENOMEM)));
        rc = avcodec_receive_packet(enc, p.get());
        if (rc == AVERROR_EOF) return out;
        if (rc < 0) return unexpected(detail::makeError(AvErrorCode::encodeFailed, path, rc));
        out.push_back(std::move(p));
    }
}

} // namespace

Expected<void, AvError> MediaWriter::Impl::switchEncoderIfWanted(AVFrame* frame) {
    // Not right after a key frame (the other encoder starts its own coded sequence here), and
    // not while the encoder retired at the last change is still finishing.
    // Nor before the first picture is out: the first pictures wait for the encoder's start on
    // any machine, and the first key frame should reach the file at once.
    if (!canChange || wantLevel == activeLevel || lastPacketKey || retiring.valid() || !anyVideoPacket)
        return {};
    if (!vspare && spareOpening.valid() &&
        spareOpening.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        auto opened = spareOpening.get();
        if (opened && sameHeaders(opened->get())) {
            vspare = std::move(*opened);
            spareLevel = openingLevel;
        } else if (opened && openingLevel == 0 && activeLevel == 2) {
            // The configured encoder writes other headers than the lean one the stream started
            // with: the faster one (the lean one's settings on more frame threads) is the top.
            topLevel = 1;
            wantLevel = std::max(wantLevel, topLevel);
            openingLevel = 1;
            spareOpening =
                std::async(std::launch::async,
                           [v = videoSettings, global = bool(oc->oformat->flags & AVFMT_GLOBALHEADER),
                            p = path()] { return openVideoEncoder(v, 1, global, p); });
            return {};
        } else {
            canChange = false;
        }
    }
    if (!vspare) return {}; // still opening: the next picture tries again
    const bool global = oc->oformat->flags & AVFMT_GLOBALHEADER;
    if (spareLevel != wantLevel) { // the other one waiting is not the one wanted: open that instead
        std::shared_ptr<AVCodecContext> unwanted(vspare.release(), detail::CodecCloser{});
        openingLevel = wantLevel;
        spareOpening = std::async(std::launch::async, [unwanted, v = videoSettings, level = wantLevel, global,
                                                       p = path()]() mutable {
            unwanted.reset();
            return openVideoEncoder(v, level, global, p);
        });
        return {};
    }
    std::swap(venc, vspare);
    const int previous = activeLevel;
    activeLevel = wantLevel;
    openingLevel = previous;
    std::shared_ptr<AVCodecContext> retired(vspare.release(), detail::CodecCloser{});
    if (activeLevel == 2) {
        // The machine is too busy for the pictures the one left behind holds: finishing them
        // would keep the new ones off the disk for seconds. They are given up (and counted).
        discardedPictures += std::max<std::int64_t>(0, inFlight);
        inFlight = 0;
        spareOpening = std::async(std::launch::async,
                                  [retired, v = videoSettings, previous, global, p = path()]() mutable {
                                      retired.reset();
                                      return openVideoEncoder(v, previous, global, p);
                                  });
        frame->pict_type = AV_PICTURE_TYPE_I;
        return {};
    }
    // The encoder left behind finishes what it holds, is closed and opened again for the
    // change back, all off this thread, while the new one goes on with the next pictures.
    inFlight = 0;
    auto last = std::make_shared<std::promise<Expected<std::vector<detail::PacketPtr>, AvError>>>();
    retiring = last->get_future();
    spareOpening = std::async(std::launch::async,
                              [retired, last, v = videoSettings, previous, global, p = path()]() mutable {
                                  last->set_value(drainEncoder(retired.get(), p));
                                  retired.reset();
                                  return openVideoEncoder(v, previous, global, p);
                              });
    frame->pict_type = AV_PICTURE_TYPE_I;
    return {};
}

Expected<void, AvError> MediaWriter::Impl::encodeVideo(AVFrame* frame) {
    if (auto r = writeRetired(false); !r) return r;
    auto switched = switchEncoderIfWanted(frame);
    if (!switched) return switched;
    ++inFlight;
    auto encoded = encode(venc.get(), vst, frame);
    if (encoded && openAfterFirstPicture && anyVideoPacket) {
        openAfterFirstPicture = false;
        openingLevel = 0;
        spareOpening = std::async(std::launch::async,
                                  [v = videoSettings, global = bool(oc->oformat->flags & AVFMT_GLOBALHEADER),
                                   p = path()] { return openVideoEncoder(v, 0, global, p); });
    }
    return encoded;
}

Expected<void, AvError> MediaWriter::writeVideo(const QImage& input, MediaTime time) {
    QImage image = input;
    AVPixelFormat fmt = AV_PIX_FMT_NONE;
    switch (image.format()) {
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBX8888:
        fmt = AV_PIX_FMT_RGBA;
        break;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB32:
        fmt = AV_PIX_FMT_BGRA;
        break;
    case QImage::Format_RGB888:
        fmt = AV_PIX_FMT_RGB24;
        break;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBX64:
        fmt = AV_PIX_FMT_RGBA64LE; // 16-bit pictures (HDR) keep their depth
        break;
    default:
        image = image.convertToFormat(QImage::Format_RGBA8888);
        fmt = AV_PIX_FMT_RGBA;
        break;
    }
    if (image.isNull())
        return unexpected(
            detail::makeError(AvErrorCode::invalidArgument, d_->path(), QStringLiteral("empty picture")));
    const std::uint8_t* data[4] = {image.constBits(), nullptr, nullptr, nullptr};
    const int lines[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    return d_->sendVideo(nullptr, data, lines, image.width(), image.height(), fmt, AVCOL_SPC_RGB,
                         AVCOL_RANGE_JPEG, time);
}

Expected<void, AvError> MediaWriter::writeVideo(const VideoFrame& frame, MediaTime time) {
    const AVFrame* f = detail::FrameAccess::frame(frame);
    if (!f)
        return unexpected(
            detail::makeError(AvErrorCode::invalidArgument, d_->path(), QStringLiteral("empty picture")));
    return d_->sendVideo(f, f->data, f->linesize, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                         f->colorspace, f->color_range, time);
}

Expected<void, AvError> MediaWriter::Impl::drainFifo(bool all) {
    AVCodecContext* c = aenc.get();
    const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
    while (av_audio_fifo_size(fifo.get()) >= frameSize || (all && av_audio_fifo_size(fifo.get()) > 0)) {
        const int n = std::min(frameSize, av_audio_fifo_size(fifo.get()));
        detail::FramePtr frame = detail::makeFrame();
        frame->nb_samples = n;
        frame->format = c->sample_fmt;
        frame->sample_rate = c->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
        int rc = av_frame_get_buffer(frame.get(), 0);
        if (rc < 0) return unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), rc));
        if (av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(frame->data), n) < n)
            return unexpected(detail::makeError(AvErrorCode::encodeFailed, path(),
                                                QStringLiteral("audio buffer underrun")));
        frame->pts = audioPts;
        audioPts += n;
        auto r = encode(c, ast, frame.get());
        if (!r) return r;
    }
    return {};
}

Expected<void, AvError> MediaWriter::Impl::writeSilence(std::int64_t frames) {
    AVCodecContext* c = aenc.get();
    const int chunk = 4800;
    std::uint8_t** zeros = nullptr;
    int rc = av_samples_alloc_array_and_samples(&zeros, nullptr, c->ch_layout.nb_channels, chunk,
                                                c->sample_fmt, 0);
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), rc));
    av_samples_set_silence(zeros, 0, chunk, c->ch_layout.nb_channels, c->sample_fmt);
    Expected<void, AvError> r;
    for (std::int64_t left = frames; left > 0 && r;) {
        const int n = int(std::min<std::int64_t>(left, chunk));
        rc = av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(zeros), n);
        if (rc < n)
            r = unexpected(
                detail::makeError(AvErrorCode::encodeFailed, path(), rc < 0 ? rc : AVERROR(ENOMEM)));
        else
            r = drainFifo(false);
        left -= n;
    }
    av_freep(&zeros[0]);
    av_freep(&zeros);
    return r;
}

Expected<void, AvError> MediaWriter::writeAudio(const void* data, int frames, AudioFormat format,
                                                MediaTime time) {
    Impl& d = *d_;
    if (!d.aenc)
        return unexpected(
            detail::makeError(AvErrorCode::invalidArgument, d.path(), QStringLiteral("no audio stream")));
    if (d.done)
        return unexpected(
            detail::makeError(AvErrorCode::invalidArgument, d.path(), QStringLiteral("already finished")));
    if (frames <= 0) return {};
    if (format.sampleRate <= 0 || format.channels <= 0)
        return unexpected(detail::makeError(AvErrorCode::invalidArgument, d.path(),
                                            QStringLiteral("invalid audio format")));
    AVCodecContext* c = d.aenc.get();
    if (!d.swr || d.swrInput != format) {
        AVChannelLayout in{};
        av_channel_layout_default(&in, format.channels);
        auto swr = detail::makeSwr(in, detail::toAv(format.format), format.sampleRate, c->ch_layout,
                                   c->sample_fmt, c->sample_rate);
        av_channel_layout_uninit(&in);
        if (!swr)
            return unexpected(
                detail::makeError(AvErrorCode::invalidArgument, d.path(), swr.error().ffmpegCode));
        d.swr = std::move(*swr);
        d.swrInput = format;
    }
    if (d.audioPts == AV_NOPTS_VALUE) {
        const std::int64_t start = time.isValid() ? detail::fromMediaTime(time, c->time_base) : 0;
        d.audioPts = start;
        if (d.settings.container == ContainerFormat::caf && start > 0) {
            // A Core Audio file holds no start time: silence up to the first frame keeps it there.
            d.audioPts = 0;
            if (auto r = d.writeSilence(start); !r) return r;
        }
    }
    const int room = swr_get_out_samples(d.swr.get(), frames);
    std::uint8_t** buf = nullptr;
    int rc = av_samples_alloc_array_and_samples(&buf, nullptr, c->ch_layout.nb_channels, std::max(room, 1),
                                                c->sample_fmt, 0);
    if (rc < 0) return unexpected(detail::makeError(AvErrorCode::encodeFailed, d.path(), rc));
    const std::uint8_t* in[1] = {static_cast<const std::uint8_t*>(data)};
    const int got = swr_convert(d.swr.get(), buf, room, in, frames);
    const int queued = got > 0 ? av_audio_fifo_write(d.fifo.get(), reinterpret_cast<void**>(buf), got) : got;
    av_freep(&buf[0]);
    av_freep(&buf);
    if (got < 0) return unexpected(detail::makeError(AvErrorCode::encodeFailed, d.path(), got));
    if (queued < got)
        return unexpected(
            detail::makeError(AvErrorCode::encodeFailed, d.path(), queued < 0 ? queued : AVERROR(ENOMEM)));
    return d.drainFifo(false);
}

namespace {

// Whether the folder of `path` has room for another `bytes`, with some to spare for what
// else is written there.
bool hasRoomFor(const QString& path, std::int64_t bytes) {
    struct statvfs fs {};
    if (bytes < 0 || ::statvfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &fs) < 0)
        return true; // not known: the copy is tried
    const auto room = std::int64_t(fs.f_bavail) * std::int64_t(fs.f_frsize);
    return room >= bytes + bytes / 8 + (std::int64_t(4) << 20);
}

} // namespace

bool MediaWriter::Impl::keepWritten() {
    done = true;
    oc.reset(); // no trailer: nothing more reaches the file
    if (kept) return true;
    std::optional<std::int64_t> length;
    if (settings.keepOnFailure && settings.container == ContainerFormat::caf) {
        length = detail::closeCafData(file.tempPath());
    } else if (settings.keepOnFailure && settings.fragmented) {
        length = detail::completeFragmentsLength(file.tempPath());
    }
    if (!length || *length <= 0) {
        file.discard();
        return false;
    }
    kept = bool(file.keep(*length));
    return kept;
}

bool MediaWriter::keepWritten() {
    return d_ && d_->keepWritten();
}

bool MediaWriter::keptWritten() const {
    return d_ && d_->kept;
}

Expected<void, AvError> MediaWriter::finish() {
    Impl& d = *d_;
    if (d.done)
        return unexpected(
            detail::makeError(AvErrorCode::invalidArgument, d.path(), QStringLiteral("already finished")));
    d.done = true;
    // A recording keeps what reached the disk; other files leave nothing.
    auto fail = [&](AvError e) -> Expected<void, AvError> {
        if (d.settings.keepOnFailure)
            d.keepWritten();
        else
            d.file.discard();
        return unexpected(std::move(e));
    };
    if (d.venc) {
        auto r = d.encode(d.venc.get(), d.vst, nullptr);
        if (r) r = d.writeRetired(true);
        if (!r) return fail(r.error());
    }
    if (d.aenc) {
        auto r = d.drainFifo(true);
        if (!r) return fail(r.error());
        r = d.encode(d.aenc.get(), d.ast, nullptr);
        if (!r) return fail(r.error());
    }
    int rc = av_write_trailer(d.oc.get());
    if (rc < 0) return fail(detail::makeError(AvErrorCode::writeFailed, d.path(), rc));
    // Each track starts in the regular file where it was written, whatever the fragments
    // described before its first packet.
    std::vector<detail::StreamStart> starts(d.oc->nb_streams);
    if (d.vst) starts[std::size_t(d.vst->index)] = {d.firstVideoDts, d.vst->time_base};
    if (d.ast) starts[std::size_t(d.ast->index)] = {d.firstAudioDts, d.ast->time_base};
    d.oc.reset();
    auto closed = d.file.close();
    if (!closed) return fail(closed.error());
    if (d.settings.fragmented && d.settings.container != ContainerFormat::caf) {
        // A full disk has no room for the regular copy: the complete fragmented file is the file.
        if (!hasRoomFor(d.file.tempPath(), d.file.sizeOnDisk())) {
            auto c = d.file.commit();
            if (!c) return fail(c.error());
            return {};
        }
        auto regular = detail::OutputFile::create(d.settings.path);
        if (!regular) return fail(regular.error());
        auto r = detail::remuxInto(d.file.tempPath(), *regular, d.settings.container, false, starts);
        if (!r) return fail(r.error());
        auto c = regular->commit();
        if (!c) return fail(c.error());
        d.file.discard();
        return {};
    }
    auto c = d.file.commit();
    if (!c) return fail(c.error());
    return {};
}

void MediaWriter::cancel() {
    if (!d_) return;
    d_->done = true;
    d_->oc.reset();
    d_->file.discard();
}

} // namespace zavoro::av
