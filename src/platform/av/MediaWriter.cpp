/*
 * Encodes pictures and sound and muxes them into one output file. create opens the file, the
 * encoders and the muxer and writes the header; after that, pictures go through sendVideo to the
 * video encoder, and sound goes through the resampler and the fifo to the audio encoder in frames
 * of its size. encode collects the packets of both. finish drains everything, writes the trailer
 * and, for a fragmented file, copies it into a regular one when the disk has room. The done flag
 * ends writing for good, whether finish, cancel or keepWritten sets it.
 */
#include "platform/av/MediaWriterImpl.h"

#include "platform/av/CutOffFiles.h"
#include "platform/av/EncoderThreads.h"

#include <algorithm>

namespace zavoro::platform::av {

MediaWriter::MediaWriter(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
MediaWriter::~MediaWriter() {
    // d_ is null once the writer has been moved from. A writer dropped in mid-write gets no
    // trailer and its file is discarded.
    if (d_) cancel();
}
// Defaulted here, where Impl is a complete type, which unique_ptr needs to destroy it.
MediaWriter::MediaWriter(MediaWriter&&) noexcept = default;
MediaWriter& MediaWriter::operator=(MediaWriter&& o) noexcept {
    // Assigning a writer to itself must not reach cancel, which would discard the very file being
    // written.
    if (this != &o) {
        if (d_) cancel();
        d_ = std::move(o.d_);
    }
    return *this;
}

// Opens one encoder and describes the stream from it. Level 0 is the configured encoder, 1 the
// faster one and 2 the lean one. The stream's headers are fixed by whichever opens here, so an
// encoder that takes over later has to produce the same ones.
core::Expected<void, AvError> MediaWriter::Impl::openVideo(const VideoEncoderSettings& v) {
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
        auto lean = detail::openVideoEncoder(v, 2, globalHeader, path());
        // A lean encoder that fails to open is no error: venc stays empty and the configured one
        // is opened below instead.
        if (lean) {
            venc = std::move(*lean);
            canChange = true;
            activeLevel = wantLevel = 2;
            openAfterFirstPicture = true;
        }
    }
    if (!venc) {
        auto opened = detail::openVideoEncoder(v, 0, globalHeader, path());
        if (!opened) return core::unexpected(opened.error());
        venc = std::move(*opened);
    }
    AVCodecContext* c = venc.get();
    int rc = 0;
    // canChange is still false only when the lean encoder was not used, so the two ways of
    // preparing another encoder exclude each other.
    if (!canChange && v.fasterFallback) {
        // The faster configuration opens off this thread (a second large encoder would hold up
        // the first pictures on a busy machine); it is taken only when it writes the very same
        // headers, checked once it is open.
        canChange = true;
        openingLevel = 1;
        // Settings and path are captured by value, so the task does not touch this object while
        // the writer goes on working.
        spareOpening = std::async(std::launch::async, [v, globalHeader, p = path()] {
            return detail::openVideoEncoder(v, 1, globalHeader, p);
        });
    }
    vst = avformat_new_stream(oc.get(), nullptr);
    if (!vst) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, path(), AVERROR(ENOMEM)));
    rc = avcodec_parameters_from_context(vst->codecpar, c);
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, path(), rc));
    // A wish only: the muxer may pick another time base when the header is written, so packet
    // times are rescaled from the encoder's to the stream's afterwards.
    vst->time_base = c->time_base;
    vst->avg_frame_rate = c->framerate;
    // Apple's players expect HEVC in MP4 and MOV under this tag, and FFmpeg's muxer would
    // otherwise choose another.
    if (v.codec == VideoCodec::hevc && settings.container != ContainerFormat::caf)
        vst->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    // Whole turns such as 0, 360 or -360 need no matrix; 90 or -90 stores one, and the pictures
    // themselves are encoded unrotated.
    if (v.rotationDegrees % 360 != 0) {
        auto* m = reinterpret_cast<std::int32_t*>(
            av_stream_new_side_data(vst, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
        if (!m) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, path(), AVERROR(ENOMEM)));
        av_display_rotation_set(m, double(v.rotationDegrees));
    }
    return {};
}

// Opens the audio encoder, adds its stream and makes the fifo between resampler and encoder. The
// fifo has the encoder's sample format and channel count, so what goes in must already be
// converted.
core::Expected<void, AvError> MediaWriter::Impl::openAudio(const AudioEncoderSettings& a) {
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
        // FFmpeg has no 24-bit sample format: the encoder takes 32-bit samples and writes their
        // upper 24 bits.
        fmt = AV_SAMPLE_FMT_S32;
        break;
    case AudioCodec::pcmF32:
        id = AV_CODEC_ID_PCM_F32LE;
        fmt = AV_SAMPLE_FMT_FLT;
        break;
    }
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
        return core::unexpected(
            detail::makeError(AvErrorCode::unsupported, path(), QStringLiteral("no audio encoder")));
    if (a.sampleRate <= 0 || a.channels <= 0)
        return core::unexpected(
            detail::makeError(AvErrorCode::invalidArgument, path(), QStringLiteral("invalid audio format")));
    aenc.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = aenc.get();
    c->sample_fmt = fmt;
    c->sample_rate = a.sampleRate;
    av_channel_layout_default(&c->ch_layout, a.channels);
    // One tick is one sample, so audioPts can simply count samples.
    c->time_base = AVRational{1, a.sampleRate};
    if (a.codec == AudioCodec::aac) c->bit_rate = a.bitRate;
    // Must be set before avcodec_open2, which is when the encoder decides whether its headers go
    // into extradata.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::unsupported, path(), rc));
    ast = avformat_new_stream(oc.get(), nullptr);
    if (!ast) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, path(), AVERROR(ENOMEM)));
    rc = avcodec_parameters_from_context(ast->codecpar, c);
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, path(), rc));
    ast->time_base = c->time_base;
    // 4096 samples is just the starting size; av_audio_fifo_write enlarges the fifo when more
    // comes in.
    fifo.reset(av_audio_fifo_alloc(fmt, a.channels, 4096));
    if (!fifo) return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), AVERROR(ENOMEM)));
    return {};
}

// The order matters: the file must exist before the muxer is set up on it, and both streams must
// be added before the header is written, since it describes them. Video is added first, so it has
// index 0 whenever there is video.
core::Expected<MediaWriter, AvError> MediaWriter::create(const WriterSettings& settings) {
    detail::quietLogging();
    if (!settings.video && !settings.audio)
        return core::unexpected(detail::makeError(AvErrorCode::invalidArgument, settings.path,
                                                  QStringLiteral("no stream to write")));
    if (settings.video &&
        (settings.container == ContainerFormat::m4a || settings.container == ContainerFormat::caf))
        return core::unexpected(
            detail::makeError(AvErrorCode::invalidArgument, settings.path,
                              QStringLiteral("an audio-only container cannot hold video")));
    auto file = detail::OutputFile::create(settings.path, !settings.workingFile);
    if (!file) return core::unexpected(file.error());
    auto d = std::make_unique<Impl>();
    d->settings = settings;
    d->file = std::move(*file);
    auto oc = detail::makeOutput(settings.container, d->file);
    if (!oc) return core::unexpected(oc.error());
    d->oc = std::move(*oc);
    if (settings.video) {
        auto r = d->openVideo(*settings.video);
        if (!r) return core::unexpected(r.error());
    }
    if (settings.audio) {
        auto r = d->openAudio(*settings.audio);
        if (!r) return core::unexpected(r.error());
    }
    AVDictionary* opts = nullptr;
    // delay_moov keeps edit lists: without it the muxer shifts every track by the audio
    // encoder's priming delay, so the pictures would no longer sit at the times given.
    // Audio has no key frames to cut at: an audio-only file gets a fragment every second.
    if (settings.fragmented && settings.container != ContainerFormat::caf) {
        // Fragments make what is already on disk readable without a trailer, which is what
        // keepWritten relies on after a failure.
        av_dict_set(&opts, "movflags", "frag_keyframe+empty_moov+delay_moov+default_base_moof", 0);
        if (settings.maxFragmentMs > 0) {
            // FFmpeg wants microseconds: 500 ms becomes 500000.
            av_dict_set_int(&opts, "frag_duration", std::int64_t(settings.maxFragmentMs) * 1000, 0);
            // Written fragments go out to the file at once and do not wait in the I/O buffer. The
            // interleaving limit below is a quarter of the fragment's length, also in
            // microseconds: 125000 for 500 ms.
            d->oc->flush_packets = 1;
            // A stream that lags (sound that starts late) must not hold the others' packets
            // back from the next fragment.
            d->oc->max_interleave_delta = std::int64_t(settings.maxFragmentMs) * 250;
        } else if (!settings.video) {
            av_dict_set(&opts, "frag_duration", "1000000", 0);
        }
    }
    const int rc = avformat_write_header(d->oc.get(), &opts);
    // The muxer takes out the options it used and leaves the others, so the dictionary is freed on
    // success and failure alike.
    av_dict_free(&opts);
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, settings.path, rc));
    d->headerWritten = true;
    return MediaWriter(std::move(d));
}

// Reports the open encoder's size, the one sendVideo converts pictures to. Empty without video or
// after the writer was moved from.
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

// Sends one frame and takes out all packets that are ready; one frame may give none or several. A
// null frame starts the final drain, after which the encoder accepts no more frames. Sound is
// written to the muxer right here, pictures go through writeVideoPacket.
core::Expected<void, AvError> MediaWriter::Impl::encode(AVCodecContext* enc, AVStream* st,
                                                        const AVFrame* frame) {
    if (enc == venc.get()) detail::keepEncoderThreadsInPlace();
    int rc = avcodec_send_frame(enc, frame);
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), rc));
    for (;;) {
        rc = avcodec_receive_packet(enc, packet.get());
        // EAGAIN means the encoder wants another frame first, EOF that a drain is complete. Both
        // are the normal way out.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
        if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), rc));
        if (enc == venc.get()) {
            --inFlight;
            lastPacketKey = packet->flags & AV_PKT_FLAG_KEY;
            if (retiring.valid()) { // behind the retired encoder's last pictures
                heldPackets.emplace_back(av_packet_alloc());
                if (!heldPackets.back())
                    return core::unexpected(
                        detail::makeError(AvErrorCode::encodeFailed, path(), AVERROR(ENOMEM)));
                // Moving the reference leaves packet blank, ready for the next receive, without
                // copying the data.
                av_packet_move_ref(heldPackets.back().get(), packet.get());
                continue;
            }
            if (auto r = writeVideoPacket(packet.get()); !r) return r;
            continue;
        }
        av_packet_rescale_ts(packet.get(), enc->time_base, st->time_base);
        packet->stream_index = st->index;
        // The times are noted before the write, because av_interleaved_write_frame takes the
        // packet over and leaves it blank. finish uses the first one to place the track in the
        // regular file.
        if (st == ast && audioPackets++ == 0) firstAudioDts = packet->dts;
        if (st == ast) lastAudioDts = packet->dts;
        rc = av_interleaved_write_frame(oc.get(), packet.get());
        if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::writeFailed, path(), rc));
    }
}

// Brings one picture to the encoder's size, format and colours and encodes it. It comes either as
// srcFrame or, when that is null, as one packed plane in data[0] and lines[0]. Matching frames go
// in unconverted, the rest are converted into vframe.
core::Expected<void, AvError> MediaWriter::Impl::sendVideo(const AVFrame* srcFrame,
                                                           const std::uint8_t* const* data, const int* lines,
                                                           int w, int h, AVPixelFormat fmt,
                                                           AVColorSpace srcMatrix, AVColorRange srcRange,
                                                           MediaTime time) {
    if (!venc)
        return core::unexpected(
            detail::makeError(AvErrorCode::invalidArgument, path(), QStringLiteral("no video stream")));
    if (done)
        return core::unexpected(
            detail::makeError(AvErrorCode::invalidArgument, path(), QStringLiteral("already finished")));
    const std::int64_t pts = detail::fromMediaTime(time, venc->time_base);
    // Compared in the encoder's ticks, so two different times that fall on the same tick are
    // refused too.
    if (pts == AV_NOPTS_VALUE || (lastVideoPts != AV_NOPTS_VALUE && pts <= lastVideoPts))
        return core::unexpected(detail::makeError(AvErrorCode::invalidArgument, path(),
                                                  QStringLiteral("frame times must increase")));
    AVCodecContext* c = venc.get();
    // A frame already in the encoder's size, format and colours goes in as it is.
    if (srcFrame && srcFrame->width == c->width && srcFrame->height == c->height && fmt == c->pix_fmt &&
        srcMatrix == c->colorspace && srcRange == c->color_range) {
        // The clone shares the pixels but has its own fields, so the caller's frame keeps its time
        // and tags.
        detail::FramePtr shared(av_frame_clone(srcFrame));
        if (!shared)
            return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), AVERROR(ENOMEM)));
        shared->pts = pts;
        // A decoded frame still carries the type it had in its source, which the encoder would
        // take as an order to use the same type here.
        shared->pict_type = AV_PICTURE_TYPE_NONE;
        shared->color_primaries = c->color_primaries;
        shared->color_trc = c->color_trc;
        // Set before encoding, so a time whose encoding failed cannot be sent again.
        lastVideoPts = pts;
        return encodeVideo(shared.get());
    }
    // A source one pixel larger (an odd size) is cropped, not scaled.
    int srcW = w, srcH = h;
    // 1921 columns for an encoder of 1920 lose the last one, which keeps the others sharp. Any
    // other difference is scaled.
    if (w - c->width == 1) srcW = c->width;
    if (h - c->height == 1) srcH = c->height;
    SwsContext* sws = scaler.get({srcW, srcH, fmt, srcMatrix, srcRange, c->width, c->height, c->pix_fmt,
                                  c->colorspace, c->color_range});
    if (!sws)
        return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path(),
                                                  QStringLiteral("unsupported picture format")));
    int rc = 0;
    if (!vframe) { // made at the first picture that needs a conversion
        detail::FramePtr f = detail::makeFrame();
        if (!f)
            return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), AVERROR(ENOMEM)));
        f->format = c->pix_fmt;
        f->width = c->width;
        f->height = c->height;
        rc = av_frame_get_buffer(f.get(), 0);
        if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), rc));
        vframe = std::move(f);
    }
    // The encoder may still hold the buffer of the previous picture. This gives vframe a new one
    // in that case, as drawing over the old one would change a picture not yet encoded.
    rc = av_frame_make_writable(vframe.get());
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), rc));
    if (srcFrame && (srcFrame->width != srcW || srcFrame->height != srcH)) {
        detail::FramePtr cropped(av_frame_clone(srcFrame)); // shares the planes
        if (!cropped)
            return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), AVERROR(ENOMEM)));
        // The planes start at the top left, so smaller dimensions cut off the right column or the
        // bottom row.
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
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), rc));
    vframe->pts = pts;
    vframe->color_primaries = c->color_primaries;
    vframe->color_trc = c->color_trc;
    vframe->colorspace = c->colorspace;
    vframe->color_range = c->color_range;
    vframe->pict_type = AV_PICTURE_TYPE_NONE;
    lastVideoPts = pts;
    return encodeVideo(vframe.get());
}

// Maps the image's format to the FFmpeg format with the same byte order in memory and converts to
// RGBA8888 where there is none. Pixels are passed on as full-range RGB.
core::Expected<void, AvError> MediaWriter::writeVideo(const QImage& input, MediaTime time) {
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
        // Qt defines these formats as 0xAARRGGBB integers, which lie in little-endian memory as B,
        // G, R, A.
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
        // Only the local copy changes; the caller's image stays as it was.
        image = image.convertToFormat(QImage::Format_RGBA8888);
        fmt = AV_PIX_FMT_RGBA;
        break;
    }
    // Tested after the switch to catch both a null input, which stays null through the conversion,
    // and a conversion that failed.
    if (image.isNull())
        return core::unexpected(
            detail::makeError(AvErrorCode::invalidArgument, d_->path(), QStringLiteral("empty picture")));
    const std::uint8_t* data[4] = {image.constBits(), nullptr, nullptr, nullptr};
    const int lines[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    return d_->sendVideo(nullptr, data, lines, image.width(), image.height(), fmt, AVCOL_SPC_RGB,
                         AVCOL_RANGE_JPEG, time);
}

core::Expected<void, AvError> MediaWriter::writeVideo(const VideoFrame& frame, MediaTime time) {
    const AVFrame* f = detail::FrameAccess::frame(frame);
    if (!f)
        return core::unexpected(
            detail::makeError(AvErrorCode::invalidArgument, d_->path(), QStringLiteral("empty picture")));
    // With a frame given, sendVideo reads the pixels from it and does not use the plane pointers.
    return d_->sendVideo(f, f->data, f->linesize, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                         f->colorspace, f->color_range, time);
}

// Cuts the queued samples into frames of the encoder's size. With frames of 1024, a queue of 2500
// gives two, and 452 samples wait for more sound unless all is set. That is for the end of the
// file, since an encoder with a fixed frame size accepts a shorter frame only as its last.
core::Expected<void, AvError> MediaWriter::Impl::drainFifo(bool all) {
    AVCodecContext* c = aenc.get();
    // PCM encoders report a frame size of 0 because they take any length.
    const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
    while (av_audio_fifo_size(fifo.get()) >= frameSize || (all && av_audio_fifo_size(fifo.get()) > 0)) {
        const int n = std::min(frameSize, av_audio_fifo_size(fifo.get()));
        detail::FramePtr frame = detail::makeFrame();
        frame->nb_samples = n;
        frame->format = c->sample_fmt;
        frame->sample_rate = c->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
        int rc = av_frame_get_buffer(frame.get(), 0);
        if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), rc));
        if (av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(frame->data), n) < n)
            return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path(),
                                                      QStringLiteral("audio buffer underrun")));
        frame->pts = audioPts;
        // Times follow from the number of samples encoded, so the sound has no gaps or overlaps
        // after its start.
        audioPts += n;
        auto r = encode(c, ast, frame.get());
        if (!r) return r;
    }
    return {};
}

// Queues the given number of silent samples in blocks of 4800 and drains after each block, so a
// long silence does not pile up in memory. 10000 samples go in as 4800, 4800 and 400.
core::Expected<void, AvError> MediaWriter::Impl::writeSilence(std::int64_t frames) {
    AVCodecContext* c = aenc.get();
    const int chunk = 4800;
    std::uint8_t** zeros = nullptr;
    int rc = av_samples_alloc_array_and_samples(&zeros, nullptr, c->ch_layout.nb_channels, chunk,
                                                c->sample_fmt, 0);
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path(), rc));
    av_samples_set_silence(zeros, 0, chunk, c->ch_layout.nb_channels, c->sample_fmt);
    core::Expected<void, AvError> r;
    // The first failure ends the loop through r, so the buffers below are still freed.
    for (std::int64_t left = frames; left > 0 && r;) {
        const int n = int(std::min<std::int64_t>(left, chunk));
        rc = av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(zeros), n);
        if (rc < n)
            r = core::unexpected(
                detail::makeError(AvErrorCode::encodeFailed, path(), rc < 0 ? rc : AVERROR(ENOMEM)));
        else
            r = drainFifo(false);
        left -= n;
    }
    // Two allocations: the samples, which zeros[0] points to, and the array of channel pointers.
    av_freep(&zeros[0]);
    av_freep(&zeros);
    return r;
}

// Resamples one block of interleaved sound to the encoder's format, queues it and encodes the full
// frames. The time counts only for the first block; later ones join on directly, whatever time
// they give.
core::Expected<void, AvError> MediaWriter::writeAudio(const void* data, int frames, AudioFormat format,
                                                      MediaTime time) {
    Impl& d = *d_;
    if (!d.aenc)
        return core::unexpected(
            detail::makeError(AvErrorCode::invalidArgument, d.path(), QStringLiteral("no audio stream")));
    if (d.done)
        return core::unexpected(
            detail::makeError(AvErrorCode::invalidArgument, d.path(), QStringLiteral("already finished")));
    if (frames <= 0) return {};
    if (format.sampleRate <= 0 || format.channels <= 0)
        return core::unexpected(detail::makeError(AvErrorCode::invalidArgument, d.path(),
                                                  QStringLiteral("invalid audio format")));
    AVCodecContext* c = d.aenc.get();
    // Kept between calls, because a resampler holds back samples that belong to the start of the
    // next block.
    if (!d.swr || d.swrInput != format) {
        AVChannelLayout in{};
        av_channel_layout_default(&in, format.channels);
        auto swr = detail::makeSwr(in, detail::toAv(format.format), format.sampleRate, c->ch_layout,
                                   c->sample_fmt, c->sample_rate);
        av_channel_layout_uninit(&in);
        if (!swr)
            return core::unexpected(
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
            // audioPts is 0 by now because drainFifo stamps the silence from it. A start of 24000
            // at 48 kHz writes half a second, after which the sound begins at 24000 by itself.
            if (auto r = d.writeSilence(start); !r) return r;
        }
    }
    // An upper bound that includes samples held back earlier. It may be 0, and FFmpeg refuses to
    // allocate 0 samples, hence the minimum of 1.
    const int room = swr_get_out_samples(d.swr.get(), frames);
    std::uint8_t** buf = nullptr;
    int rc = av_samples_alloc_array_and_samples(&buf, nullptr, c->ch_layout.nb_channels, std::max(room, 1),
                                                c->sample_fmt, 0);
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, d.path(), rc));
    const std::uint8_t* in[1] = {static_cast<const std::uint8_t*>(data)};
    const int got = swr_convert(d.swr.get(), buf, room, in, frames);
    const int queued = got > 0 ? av_audio_fifo_write(d.fifo.get(), reinterpret_cast<void**>(buf), got) : got;
    // Freed before the results are looked at, so the error returns below need no cleanup.
    av_freep(&buf[0]);
    av_freep(&buf);
    if (got < 0) return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, d.path(), got));
    if (queued < got)
        return core::unexpected(
            detail::makeError(AvErrorCode::encodeFailed, d.path(), queued < 0 ? queued : AVERROR(ENOMEM)));
    return d.drainFifo(false);
}

// Ends writing without a trailer and tries to keep the part of the file that is complete. The
// closing helper returns the length up to which it is usable. Without keepOnFailure, for a file
// neither CAF nor fragmented, or with nothing complete in it, the file is discarded. A later call
// after a success just returns true.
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

// Tells after a failed finish whether a shortened file was left behind.
bool MediaWriter::keptWritten() const {
    return d_ && d_->kept;
}

core::Expected<void, AvError> MediaWriter::finish() {
    Impl& d = *d_;
    if (d.done)
        return core::unexpected(
            detail::makeError(AvErrorCode::invalidArgument, d.path(), QStringLiteral("already finished")));
    // Set before any work, so a finish that fails cannot be tried again.
    d.done = true;
    // A recording keeps what reached the disk; other files leave nothing.
    auto fail = [&](AvError e) -> core::Expected<void, AvError> {
        if (d.settings.keepOnFailure)
            d.keepWritten();
        else
            d.file.discard();
        return core::unexpected(std::move(e));
    };
    if (d.venc) {
        auto r = d.encode(d.venc.get(), d.vst, nullptr);
        // Comes after the flush because encode puts packets into heldPackets while an older
        // encoder is retiring, and those must reach the muxer before the trailer.
        if (r) r = d.writeRetired(true);
        if (!r) return fail(r.error());
    }
    if (d.aenc) {
        // The fifo's rest goes in before the null frame, since a drained encoder takes nothing
        // more.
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
    // Frees the streams as well, so vst and ast must not be used from here on; their indexes and
    // time bases were copied into starts above.
    d.oc.reset();
    auto closed = d.file.close();
    if (!closed) return fail(closed.error());
    if (d.settings.fragmented && d.settings.container != ContainerFormat::caf) {
        // A full disk has no room for the regular copy: the complete fragmented file is the file.
        if (!detail::hasRoomFor(d.file.tempPath(), d.file.sizeOnDisk())) {
            auto c = d.file.commit();
            if (!c) return fail(c.error());
            return {};
        }
        auto regular = detail::OutputFile::create(d.settings.path, !d.settings.workingFile);
        if (!regular) return fail(regular.error());
        auto r = detail::remuxInto(d.file.tempPath(), *regular, d.settings.container, false, starts);
        if (!r) return fail(r.error());
        // The fragmented file is discarded only once the regular one is in place. Until then a
        // failure can still fall back on it through keepWritten.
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
    // The muxer writes to the file, so it goes first.
    d_->oc.reset();
    d_->file.discard();
}

} // namespace zavoro::platform::av
