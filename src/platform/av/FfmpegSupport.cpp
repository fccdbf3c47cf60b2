/*
 * Opens a media file through FFmpeg, describes its streams and feeds one of them to a decoder, and
 * converts times, colour tags and pixel formats between FFmpeg's types and the program's own.
 * StreamDecoder::open() runs the chain: openInput() yields the demuxer, describe() picks out the
 * stream, fileOrigin() sets the zero of its clock and openDecoder() builds the codec; feed() then
 * moves packets from the one to the other. Failures on that path come back as an AvError holding
 * the file's path. Wrapping of picture memory and the cached scaler stand apart from this and
 * serve the conversion of pictures.
 */
#include "platform/av/FfmpegSupport.h"

#include "core/Files.h"
#include "platform/av/StatedLength.h"

#include <QFile>

#include <cmath>
#include <cstring>

namespace zavoro::platform::av::detail {

AvError makeError(AvErrorCode code, const QString& path, int ffmpegCode) {
    return AvError{code, path, ffmpegErrorText(ffmpegCode), ffmpegCode};
}

// For failures found here and not reported by FFmpeg: the FFmpeg code is 0 and the text is the
// caller's.
AvError makeError(AvErrorCode code, const QString& path, const QString& detail) {
    return AvError{code, path, detail, 0};
}

// The origin is taken off in ticks, before any conversion, so nothing is rounded in between. With
// a time base of 1/90000 and an origin of 126000, the stamp 216000 gives 90000/90000, one second.
MediaTime StreamDecoder::fileTime(std::int64_t ts) const {
    return ts == AV_NOPTS_VALUE ? MediaTime::invalid() : toMediaTime(ts - originTicks, timeBase);
}

// An invalid time stays AV_NOPTS_VALUE: adding the origin to that marker would turn it into an
// ordinary-looking time stamp.
std::int64_t StreamDecoder::streamTicks(MediaTime t) const {
    const std::int64_t ts = fromMediaTime(t, timeBase);
    return ts == AV_NOPTS_VALUE ? ts : ts + originTicks;
}

MediaTime toMediaTime(std::int64_t ts, AVRational tb) {
    // A time base with a zero or negative part cannot serve as a timescale, so the result is
    // invalid, as for a missing stamp.
    if (ts == AV_NOPTS_VALUE || tb.num <= 0 || tb.den <= 0) return MediaTime::invalid();
    // With a numerator of 1 the ticks are already the value. Otherwise they are multiplied by the
    // numerator: 5 ticks of 1001/30000 become 5005/30000, which is still exact.
    if (tb.num == 1) return {ts, tb.den};
    // Keep the timescale a 32-bit value: rescale to the denominator.
    return {av_rescale(ts, tb.num, 1), tb.den};
}

std::int64_t fromMediaTime(const MediaTime& t, AVRational tb) {
    if (!t.isValid()) return AV_NOPTS_VALUE;
    // Rounds to the nearest tick, halves away from zero: half a second in ticks of 1001/30000 is
    // 14.985 and becomes 15. The PASS_MINMAX flag lets the two extreme 64-bit values through
    // unscaled.
    return av_rescale_q_rnd(t.value(), AVRational{1, t.timescale()}, tb,
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

// The level is global to FFmpeg. The static's initialiser runs once even when several threads
// arrive together, so a level set elsewhere later is not overwritten by the next call.
void quietLogging() {
    // FFmpeg's own log lines may name files; every failure reaches the caller as an AvError.
    static const bool once = (av_log_set_level(AV_LOG_FATAL), true);
    (void)once;
}

namespace {

// Formats that only name other files or streams to open.
bool isListFormat(const char* name) {
    // Compared as whole names: a demuxer whose name merely contains one of these does not count.
    for (const char* list : {"hls", "concat", "dash", "webm_dash_manifest"})
        if (std::strcmp(name, list) == 0) return true;
    return false;
}

// A playlist or a list of files: M3U text, or what FFmpeg would read as one of the list formats.
bool isPlaylist(const QString& path, const QByteArray& url) {
    // Called when an open has already failed, to choose the message; files that open normally
    // never pay for this second read.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray head = file.read(4096);
    if (head.startsWith("\xEF\xBB\xBF#EXTM3U") || head.startsWith("#EXTM3U")) return true;
    // The size is taken before the padding goes on, because the probe must be told the length of
    // the real data only.
    const int size = static_cast<int>(head.size());
    // FFmpeg's probes may read past the stated size, so that many zero bytes have to follow the
    // data.
    head.append(QByteArray(AVPROBE_PADDING_SIZE, '\0'));
    AVProbeData probe{};
    probe.filename = url.constData();
    probe.buf = reinterpret_cast<unsigned char*>(head.data());
    probe.buf_size = size;
    int score = 0;
    // No format whitelist applies to this probe, unlike the open, so it can recognise the very
    // formats the open refuses. The starting score of 0 accepts a match of any positive score.
    const AVInputFormat* format = av_probe_input_format2(&probe, 1, &score);
    return format && isListFormat(format->name);
}

} // namespace

core::Expected<InputPtr, AvError> openInput(const QString& path) {
    quietLogging();
    if (path.isEmpty() || !core::files::isRegularFile(path)) {
        // Bytes of a name that are not UTF-8 arrive as replacement characters, so such a
        // name leads to no file at all.
        if (path.contains(QChar::ReplacementCharacter))
            return core::unexpected(
                makeError(AvErrorCode::cannotOpen, path, QStringLiteral("the file name cannot be read")));
        return core::unexpected(
            makeError(AvErrorCode::notRegularFile, path, QStringLiteral("not a regular local file")));
    }
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    // Containers that hold their media themselves: playlist and concatenation formats (HLS,
    // concat, image sequences) would open further files named inside the file.
    av_dict_set(&opts, "format_whitelist",
                "mov,mp4,m4a,matroska,webm,avi,wav,w64,mp3,aac,caf,ogg,flac,aiff,mpegts,mpeg,asf,flv,"
                "m4v,h264,hevc,ac3,eac3,amr,au,dv,mxf,gif",
                0);
    AVFormatContext* raw = nullptr;
    // The explicit prefix keeps a name with a colon in it from being read as a protocol.
    const QByteArray url = QByteArrayLiteral("file:") + path.toUtf8();
    int rc = avformat_open_input(&raw, url.constData(), nullptr, &opts);
    // FFmpeg hands back the options it did not use, on success and on failure, so the dictionary
    // is freed before either path returns.
    av_dict_free(&opts);
    if (rc < 0 && isPlaylist(path, url))
        return core::unexpected(makeError(AvErrorCode::cannotOpen, path,
                                          QStringLiteral("playlists and lists of files are not opened")));
    if (rc < 0) return core::unexpected(makeError(AvErrorCode::cannotOpen, path, rc));
    // Ownership starts only here: a failed avformat_open_input() has already freed the context.
    // From now on an early return closes the file.
    InputPtr ctx(raw);
    // Reads ahead into the file for parameters the header does not give, such as those of
    // transport streams; describe() relies on them.
    rc = avformat_find_stream_info(ctx.get(), nullptr);
    if (rc < 0) return core::unexpected(makeError(AvErrorCode::cannotOpen, path, rc));
    return ctx;
}

core::Expected<StreamDecoder, AvError> StreamDecoder::open(const QString& path, StreamKind kind,
                                                           int threads) {
    auto input = openInput(path);
    if (!input) return core::unexpected(input.error());
    StreamDecoder d;
    d.path = path;
    d.input = std::move(*input);
    d.info = describe(d.input.get(), path);
    // Points into d.info, so the stream list must not change while this is in use.
    const StreamInfo* wanted = kind == StreamKind::video ? d.info.firstVideo() : d.info.firstAudio();
    if (!wanted)
        return core::unexpected(makeError(AvErrorCode::noStream, path,
                                          kind == StreamKind::video ? QStringLiteral("no video stream")
                                                                    : QStringLiteral("no audio stream")));
    // A picture size FFmpeg refuses (30000 × 30000, say) leaves the stream without one.
    if (wanted->video && !wanted->video->hasPictureSize())
        return core::unexpected(
            makeError(AvErrorCode::unsupported, path, QStringLiteral("the picture size is not supported")));
    // Set before avStream() is used below, which indexes the demuxer's streams with it.
    d.streamIndex = wanted->index;
    // Lets the demuxer skip the other streams' data. feed() still checks the index of each packet
    // it gets.
    for (unsigned i = 0; i < d.input->nb_streams; ++i)
        d.input->streams[i]->discard =
            static_cast<int>(i) == d.streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    d.timeBase = d.avStream()->time_base;
    // Needs the time base set just above. An origin of 1.4 s is 126000 ticks at 1/90000.
    d.originTicks = fromMediaTime(fileOrigin(d.input.get()), d.timeBase);
    auto codec = openDecoder(d.avStream(), path, threads);
    if (!codec) return core::unexpected(codec.error());
    d.codec = std::move(*codec);
    return d;
}

// Sends at most one packet per call, after passing over those of other streams. Take the ready
// frames out of the decoder between calls: a packet refused with EAGAIN has been released by then
// and is not sent again.
core::Expected<bool, AvError> StreamDecoder::feed() {
    if (draining) return false;
    for (;;) {
        int rc = av_read_frame(input.get(), packet.get());
        if (rc == AVERROR_EOF) {
            draining = true;
            // The null packet starts draining: the decoder gives out the frames it still holds
            // back. This call returns true so that the caller collects them; the next one returns
            // false.
            avcodec_send_packet(codec.get(), nullptr);
            return true;
        }
        if (rc < 0) return core::unexpected(makeError(AvErrorCode::decodeFailed, path, rc));
        if (packet->stream_index != streamIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        rc = avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
        if (rc < 0 && rc != AVERROR(EAGAIN))
            return core::unexpected(makeError(AvErrorCode::decodeFailed, path, rc));
        return true;
    }
}

const StreamInfo& StreamDecoder::stream() const {
    for (const StreamInfo& s : info.streams)
        if (s.index == streamIndex) return s;
    // Reached only if no entry has the chosen index, which open() rules out. The list must not be
    // empty.
    return info.streams.front();
}

namespace {

// The tag holds its characters from the lowest byte up, as in "avc1"; a tag of 0 means none and
// gives an empty string.
QString fourcc(std::uint32_t tag) {
    if (tag == 0) return {};
    char buf[AV_FOURCC_MAX_STRING_SIZE] = {};
    av_fourcc_make_string(buf, tag);
    return QString::fromLatin1(buf);
}

// A ratio that is unset or not positive becomes 0/1, so the denominator is never zero.
Rational rationalOf(AVRational r) {
    return r.num > 0 && r.den > 0 ? Rational{r.num, r.den} : Rational{0, 1};
}

void readDisplayMatrix(const AVStream* st, VideoStreamInfo& v) {
    size_t size = 0;
    const auto* m =
        reinterpret_cast<const std::int32_t*>(av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size));
    // Without a full matrix of nine values the stream keeps its default transform and rotation.
    if (!m || size < 9 * sizeof(std::int32_t)) return;
    // 16.16 fixed point for a, b, c, d, tx, ty.
    v.transform = {m[0] / 65536.0, m[1] / 65536.0, m[3] / 65536.0,
                   m[4] / 65536.0, m[6] / 65536.0, m[7] / 65536.0};
    // FFmpeg gives counterclockwise degrees, and NaN for a matrix that has no rotation to read;
    // then only the transform is stored.
    const double ccw = av_display_rotation_get(m);
    if (std::isfinite(ccw)) {
        // Turned clockwise and rounded to a quarter turn, then brought into 0 to 270: 90
        // counterclockwise becomes -90, then 270.
        int deg = static_cast<int>(std::lround(-ccw / 90.0)) * 90;
        v.rotationDegrees = ((deg % 360) + 360) % 360;
        // A negative determinant means the picture is flipped: a = -1, d = 1 with b = c = 0 gives
        // -1.
        v.mirrored = v.transform.a * v.transform.d - v.transform.b * v.transform.c < 0;
    }
}

} // namespace

namespace {

// Containers whose time zero is the start of the presentation (see fileOrigin).
bool zeroIsPresentationStart(const char* format) {
    // Matched as prefixes, because FFmpeg names the QuickTime and MP4 demuxer with a
    // comma-separated list that begins with "mov,".
    for (const char* name : {"mov,", "caf", "wav", "w64", "aiff"})
        if (std::strncmp(format, name, std::strlen(name)) == 0) return true;
    return false;
}

} // namespace

MediaTime fileOrigin(const AVFormatContext* ctx) {
    if (!ctx->iformat || zeroIsPresentationStart(ctx->iformat->name)) return MediaTime::zero();
    MediaTime first;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream* st = ctx->streams[i];
        const AVMediaType type = st->codecpar->codec_type;
        // Cover art is stored as a video stream but is no part of the timeline, so its stamp must
        // not set the origin.
        if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) ||
            (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        const MediaTime start = toMediaTime(st->start_time, st->time_base);
        if (start.isValid() && (!first.isValid() || start < first)) first = start;
    }
    // Streams starting at 1.4 s and 1.5 s give an origin of 1.4 s and then start at 0 and 0.1 s.
    // An earliest start below zero is left as it is, with origin zero.
    return first.isValid() && first > MediaTime::zero() ? first : MediaTime::zero();
}

MediaInfo describe(const AVFormatContext* ctx, const QString& path) {
    MediaInfo info;
    info.path = path;
    info.formatName = QString::fromLatin1(ctx->iformat ? ctx->iformat->name : "");
    // The container's duration counts in units of AV_TIME_BASE: 2500000 is 2.5 s.
    if (ctx->duration != AV_NOPTS_VALUE && ctx->duration >= 0) info.duration = {ctx->duration, AV_TIME_BASE};
    info.durationIsEstimate = ctx->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
    const MediaTime origin = fileOrigin(ctx);
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream* st = ctx->streams[i];
        const AVCodecParameters* par = st->codecpar;
        StreamInfo s;
        s.index = static_cast<int>(i);
        s.startTime = toMediaTime(st->start_time, st->time_base);
        // Moved onto the same clock as StreamDecoder::fileTime(). Durations are lengths and are
        // not shifted.
        if (s.startTime.isValid()) s.startTime = s.startTime - origin;
        if (st->duration != AV_NOPTS_VALUE) s.duration = toMediaTime(st->duration, st->time_base);
        const char* codec = avcodec_get_name(par->codec_id);
        // Cover art matches neither branch: it is still listed, so that positions in the list
        // equal FFmpeg's stream indices, but carries no video or audio details.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            s.kind = StreamKind::video;
            VideoStreamInfo v;
            v.width = par->width;
            v.height = par->height;
            v.nominalFrameRate = rationalOf(st->r_frame_rate);
            v.averageFrameRate = rationalOf(st->avg_frame_rate);
            // The container's pixel shape wins over the one in the codec parameters.
            v.sampleAspect = rationalOf(st->sample_aspect_ratio.num > 0 ? st->sample_aspect_ratio
                                                                        : par->sample_aspect_ratio);
            readDisplayMatrix(st, v);
            v.codecName = QString::fromLatin1(codec);
            v.codecTag = fourcc(par->codec_tag);
            if (const char* p = avcodec_profile_name(par->codec_id, par->profile))
                v.profile = QString::fromLatin1(p);
            const auto fmt = static_cast<AVPixelFormat>(par->format);
            if (const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(fmt)) {
                v.pixelFormat = QString::fromLatin1(d->name);
                // The depth of the first component stands for the whole format: 10 for
                // yuv420p10le. When the format is unknown, the parameters' own bit count is used
                // if there is one.
                v.bitDepth = d->comp[0].depth;
            } else if (par->bits_per_raw_sample > 0) {
                v.bitDepth = par->bits_per_raw_sample;
            }
            v.colors = colorTagsOf(par->color_primaries, par->color_trc, par->color_space, par->color_range);
            v.frameCount = st->nb_frames;
            s.video = v;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            s.kind = StreamKind::audio;
            AudioStreamInfo a;
            a.codecName = QString::fromLatin1(codec);
            if (const char* f = av_get_sample_fmt_name(static_cast<AVSampleFormat>(par->format)))
                a.sampleFormat = QString::fromLatin1(f);
            a.sampleRate = par->sample_rate;
            a.channels = par->ch_layout.nb_channels;
            char layout[128] = {};
            if (av_channel_layout_describe(&par->ch_layout, layout, sizeof layout) > 0)
                a.channelLayout = QString::fromLatin1(layout);
            // The raw count is the true precision where known: 24-bit sound decoded into 32-bit
            // samples says 24.
            a.bitsPerSample =
                par->bits_per_raw_sample > 0 ? par->bits_per_raw_sample : par->bits_per_coded_sample;
            s.audio = a;
        }
        info.streams.push_back(std::move(s));
    }
    // Only for a WAV file with a single audio stream: the length is read from the file separately,
    // and stays invalid when none is found.
    if (info.formatName == QLatin1String("wav") && info.streams.size() == 1 && info.streams[0].audio)
        info.streams[0].statedDuration = wavStatedLength(path).value_or(MediaTime::invalid());
    return info;
}

core::Expected<CodecPtr, AvError> openDecoder(const AVStream* stream, const QString& path, int threads) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return core::unexpected(
            makeError(AvErrorCode::unsupported, path,
                      QStringLiteral("no decoder for %1")
                          .arg(QString::fromLatin1(avcodec_get_name(stream->codecpar->codec_id)))));
    CodecPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx) return core::unexpected(makeError(AvErrorCode::decodeFailed, path, AVERROR(ENOMEM)));
    int rc = avcodec_parameters_to_context(ctx.get(), stream->codecpar);
    if (rc < 0) return core::unexpected(makeError(AvErrorCode::decodeFailed, path, rc));
    // Tells the decoder the unit of its packets' time stamps, which it needs when it has to adjust
    // them, as when trimming samples.
    ctx->pkt_timebase = stream->time_base;
    // Threading is fixed when the codec opens, so both settings must come before avcodec_open2().
    // Frame threads hold back pictures, which come out only as more packets arrive or on draining.
    ctx->thread_count = threads;
    ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    rc = avcodec_open2(ctx.get(), codec, nullptr);
    if (rc < 0) return core::unexpected(makeError(AvErrorCode::decodeFailed, path, rc));
    return ctx;
}

// Several FFmpeg values fold into one here, so going back through toAv() may give a different tag
// of the same family.
ColorTags colorTagsOf(AVColorPrimaries p, AVColorTransferCharacteristic t, AVColorSpace m, AVColorRange r) {
    ColorTags c;
    switch (p) {
    case AVCOL_PRI_UNSPECIFIED:
        c.primaries = ColorPrimaries::unspecified;
        break;
    case AVCOL_PRI_BT709:
        c.primaries = ColorPrimaries::bt709;
        break;
    case AVCOL_PRI_BT2020:
        c.primaries = ColorPrimaries::bt2020;
        break;
    case AVCOL_PRI_SMPTE170M:
    // The 625-line primaries join the 525-line ones as bt601; toAv() writes both as SMPTE170M.
    case AVCOL_PRI_BT470BG:
        c.primaries = ColorPrimaries::bt601;
        break;
    default:
        c.primaries = ColorPrimaries::other;
        break;
    }
    switch (t) {
    case AVCOL_TRC_UNSPECIFIED:
        c.transfer = TransferFunction::unspecified;
        break;
    case AVCOL_TRC_BT709:
        c.transfer = TransferFunction::bt709;
        break;
    case AVCOL_TRC_ARIB_STD_B67:
        c.transfer = TransferFunction::hlg;
        break;
    case AVCOL_TRC_SMPTE2084:
        c.transfer = TransferFunction::pq;
        break;
    case AVCOL_TRC_IEC61966_2_1:
        c.transfer = TransferFunction::srgb;
        break;
    // Tags without a name here become "other", which stays distinct from "unspecified" until
    // toAv() maps both to unspecified.
    default:
        c.transfer = TransferFunction::other;
        break;
    }
    switch (m) {
    case AVCOL_SPC_UNSPECIFIED:
        c.matrix = ColorMatrix::unspecified;
        break;
    case AVCOL_SPC_BT709:
        c.matrix = ColorMatrix::bt709;
        break;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        c.matrix = ColorMatrix::bt2020;
        break;
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_BT470BG:
        c.matrix = ColorMatrix::bt601;
        break;
    default:
        c.matrix = ColorMatrix::other;
        break;
    }
    c.range = r == AVCOL_RANGE_JPEG   ? ColorRange::full
              : r == AVCOL_RANGE_MPEG ? ColorRange::limited
                                      : ColorRange::unspecified;
    return c;
}

AVColorPrimaries toAv(ColorPrimaries p) {
    switch (p) {
    case ColorPrimaries::bt709:
        return AVCOL_PRI_BT709;
    case ColorPrimaries::bt2020:
        return AVCOL_PRI_BT2020;
    case ColorPrimaries::bt601:
        return AVCOL_PRI_SMPTE170M;
    // Takes in both unspecified and other: a tag that cannot be named exactly is left out, not
    // replaced by a near one.
    default:
        return AVCOL_PRI_UNSPECIFIED;
    }
}

AVColorTransferCharacteristic toAv(TransferFunction t) {
    switch (t) {
    case TransferFunction::bt709:
        return AVCOL_TRC_BT709;
    case TransferFunction::hlg:
        return AVCOL_TRC_ARIB_STD_B67;
    case TransferFunction::pq:
        return AVCOL_TRC_SMPTE2084;
    case TransferFunction::srgb:
        return AVCOL_TRC_IEC61966_2_1;
    default:
        return AVCOL_TRC_UNSPECIFIED;
    }
}

AVColorSpace toAv(ColorMatrix m) {
    switch (m) {
    case ColorMatrix::bt709:
        return AVCOL_SPC_BT709;
    case ColorMatrix::bt2020:
        // Constant-luminance BT.2020 is read as the same matrix, so it too comes back as the
        // non-constant kind.
        return AVCOL_SPC_BT2020_NCL;
    case ColorMatrix::bt601:
        return AVCOL_SPC_SMPTE170M;
    default:
        return AVCOL_SPC_UNSPECIFIED;
    }
}

AVColorRange toAv(ColorRange r) {
    switch (r) {
    case ColorRange::limited:
        return AVCOL_RANGE_MPEG;
    case ColorRange::full:
        return AVCOL_RANGE_JPEG;
    default:
        return AVCOL_RANGE_UNSPECIFIED;
    }
}

namespace {

// A free callback that does nothing. Passing null instead would make FFmpeg release the caller's
// memory with its own default.
void keepAlive(void*, std::uint8_t*) {}

// The swscale coefficient table for a YUV matrix (BT.709 when unspecified at HD sizes).
const int* swsCoefficients(AVColorSpace matrix, int height) {
    switch (matrix) {
    case AVCOL_SPC_BT709:
        return sws_getCoefficients(SWS_CS_ITU709);
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return sws_getCoefficients(SWS_CS_BT2020);
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_BT470BG:
        return sws_getCoefficients(SWS_CS_ITU601);
    default:
        // Catches every other matrix too, not just unspecified: 720 lines take BT.709, 576 lines
        // BT.601.
        return sws_getCoefficients(height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    }
}

// A format without a descriptor counts as not RGB.
bool isRgb(AVPixelFormat fmt) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(fmt);
    return desc && (desc->flags & AV_PIX_FMT_FLAG_RGB);
}

} // namespace

// Holds a single plane, so it suits packed formats. The memory must outlive every reference to the
// frame, since the frame does not own it; the result is null when an allocation fails.
FramePtr wrapPlane(std::uint8_t* data, int lineSize, int width, int height, AVPixelFormat fmt) {
    FramePtr f = makeFrame();
    if (!f) return f;
    // The buffer spans lineSize × height bytes, row padding included, so lineSize must be
    // positive.
    f->buf[0] = av_buffer_create(data, static_cast<size_t>(lineSize) * height, keepAlive, nullptr, 0);
    if (!f->buf[0]) return {};
    f->data[0] = data;
    f->linesize[0] = lineSize;
    f->width = width;
    f->height = height;
    f->format = fmt;
    return f;
}

// The scaler stays owned by this object: the pointer is good until a call with a different
// conversion replaces it.
SwsContext* CachedScaler::get(const Conversion& c) {
    // A failed attempt leaves no scaler, so an old key alone never counts as a match and the next
    // call tries again.
    if (sws_ && key_ == c) return sws_.get();
    sws_.reset(sws_alloc_context());
    if (!sws_) return nullptr;
    SwsContext* s = sws_.get();
    av_opt_set_int(s, "srcw", c.srcW, 0);
    av_opt_set_int(s, "srch", c.srcH, 0);
    av_opt_set_int(s, "src_format", c.srcFmt, 0);
    av_opt_set_int(s, "dstw", c.dstW, 0);
    av_opt_set_int(s, "dsth", c.dstH, 0);
    av_opt_set_int(s, "dst_format", c.dstFmt, 0);
    // FFmpeg's fast YUV-to-RGB path miscomputes, and writes past, rows whose width is not a
    // multiple of 16 (852 or 856 pixels, say); the exact path serves those, with its chroma
    // taken at every pixel: without that, its RGB leaves a limited-range picture unexpanded (two
    // levels dark at mid grey).
    const bool fastWidths = c.srcW % 16 == 0 && c.dstW % 16 == 0;
    av_opt_set_int(s, "sws_flags", SWS_BICUBIC | (fastWidths ? 0 : SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT), 0);
    // 0: one thread per core, for large pictures; small ones on the calling thread.
    av_opt_set_int(s, "threads", c.dstW * c.dstH >= 640 * 360 ? 0 : 1, 0);
    // The options above take effect here, so all of them must be set before it.
    if (sws_init_context(s, nullptr, nullptr) < 0) {
        sws_.reset();
        return nullptr;
    }
    // Between two RGB formats there is no matrix or range to apply, so the colour details stay at
    // their defaults.
    const bool srcRgb = isRgb(c.srcFmt), dstRgb = isRgb(c.dstFmt);
    if (!srcRgb || !dstRgb) {
        // An RGB side takes the YUV side's table, so only the YUV matrix and range apply.
        const int* srcCoeffs = srcRgb ? nullptr : swsCoefficients(c.srcMatrix, c.srcH);
        // From YUV to RGB, the target borrows the source's table; from RGB to YUV, the source has
        // none yet and takes the target's on the next line.
        const int* dstCoeffs = dstRgb ? srcCoeffs : swsCoefficients(c.dstMatrix, c.dstH);
        if (!srcCoeffs) srcCoeffs = dstCoeffs;
        // An unspecified range counts as limited on a YUV side.
        const int srcFull = srcRgb || c.srcRange == AVCOL_RANGE_JPEG ? 1 : 0;
        const int dstFull = dstRgb || c.dstRange == AVCOL_RANGE_JPEG ? 1 : 0;
        // Neutral settings: brightness 0, and contrast and saturation of 1.0 in 16.16 fixed point.
        sws_setColorspaceDetails(s, srcCoeffs, srcFull, dstCoeffs, dstFull, 0, 1 << 16, 1 << 16);
    }
    // Recorded only once the scaler is ready, so key_ describes the scaler whenever there is one.
    key_ = c;
    return s;
}

} // namespace zavoro::platform::av::detail
