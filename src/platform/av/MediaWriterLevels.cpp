#include "platform/av/MediaWriterImpl.h"

#include "platform/av/EncoderRecipes.h"
#include "platform/av/EncoderThreads.h"

#include "core/Threads.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace zavoro::platform::av {

core::Expected<detail::CodecPtr, AvError> detail::openVideoEncoder(const VideoEncoderSettings& v, int level,
                                                                   bool globalHeader, const QString& path) {
    const bool faster = level > 0;
    const char* name = v.codec == VideoCodec::hevc ? "libx265" : "libx264";
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        return core::unexpected(detail::makeError(AvErrorCode::unsupported, path,
                                                  QStringLiteral("no %1 encoder").arg(QLatin1String(name))));
    if (v.width < 2 || v.height < 2 || !v.frameRate.isValid())
        return core::unexpected(detail::makeError(AvErrorCode::invalidArgument, path,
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
        // Its pool has a thread per CPU of the machine, and as many frame threads as that many
        // CPUs take: on fewer CPUs given, one per CPU given (the threads are kept on them below).
        if (core::threads::restrictedToFewerCpus())
            params += ":pools=" + QByteArray::number(core::threads::allowedCpuCount());
        if (faster) params += ":" + fasterX265Parameters();
        if (level == 2)
            params += ":" + leanX265Parameters();
        else if (faster && v.fasterFrameThreads > 0)
            params += ":frame-threads=" + QByteArray::number(v.fasterFrameThreads);
        // With the lean one, every level cuts its pictures into slices (x265 then gives each
        // picture when the next one arrives).
        if (v.leanFallback) params += ":slices=" + QByteArray::number(leanSlices(level));
        av_opt_set(c->priv_data, "x265-params", params.constData(), 0);
    } else if (faster) {
        av_opt_set(c->priv_data, "x264-params", fasterX264Parameters().constData(), 0);
    }
    // A picture marked as intra starts a new coded sequence (a change of configuration).
    if (v.fasterFallback) av_opt_set_int(c->priv_data, "forced-idr", 1, 0);
    std::optional<detail::EncoderThreads> started;
    if (v.codec == VideoCodec::hevc) started.emplace();
    int rc = avcodec_open2(c, codec, nullptr);
    if (started) started->opened();
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::unsupported, path, rc));
    return ctx;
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

bool MediaWriter::Impl::sameHeaders(const AVCodecContext* other) const {
    const AVCodecContext* c = venc.get();
    return other->extradata_size == c->extradata_size &&
           (c->extradata_size == 0 ||
            std::memcmp(other->extradata, c->extradata, std::size_t(c->extradata_size)) == 0);
}

core::Expected<void, AvError> MediaWriter::Impl::writeRetired(bool wait) {
    if (!retiring.valid()) return {};
    if (!wait && retiring.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return {};
    auto last = retiring.get();
    if (!last) return core::unexpected(last.error());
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
core::Expected<std::vector<detail::PacketPtr>, AvError> drainEncoder(AVCodecContext* enc,
                                                                     const QString& path) {
    std::vector<detail::PacketPtr> out;
    int rc = avcodec_send_frame(enc, nullptr);
    if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path, rc));
    for (;;) {
        detail::PacketPtr p = detail::makePacket();
        if (!p) return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path, AVERROR(ENOMEM)));
        rc = avcodec_receive_packet(enc, p.get());
        if (rc == AVERROR_EOF) return out;
        if (rc < 0) return core::unexpected(detail::makeError(AvErrorCode::encodeFailed, path, rc));
        out.push_back(std::move(p));
    }
}

} // namespace

core::Expected<void, AvError> MediaWriter::Impl::switchEncoderIfWanted(AVFrame* frame) {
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
                            p = path()] { return detail::openVideoEncoder(v, 1, global, p); });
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
            return detail::openVideoEncoder(v, level, global, p);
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
                                      return detail::openVideoEncoder(v, previous, global, p);
                                  });
        frame->pict_type = AV_PICTURE_TYPE_I;
        return {};
    }
    // The encoder left behind finishes what it holds, is closed and opened again for the
    // change back, all off this thread, while the new one goes on with the next pictures.
    inFlight = 0;
    auto last = std::make_shared<std::promise<core::Expected<std::vector<detail::PacketPtr>, AvError>>>();
    retiring = last->get_future();
    spareOpening = std::async(std::launch::async,
                              [retired, last, v = videoSettings, previous, global, p = path()]() mutable {
                                  last->set_value(drainEncoder(retired.get(), p));
                                  retired.reset();
                                  return detail::openVideoEncoder(v, previous, global, p);
                              });
    frame->pict_type = AV_PICTURE_TYPE_I;
    return {};
}

core::Expected<void, AvError> MediaWriter::Impl::encodeVideo(AVFrame* frame) {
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
                                   p = path()] { return detail::openVideoEncoder(v, 0, global, p); });
    }
    return encoded;
}

} // namespace zavoro::platform::av
