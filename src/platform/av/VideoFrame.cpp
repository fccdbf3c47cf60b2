#include "platform/av/VideoFrame.h"

#include "platform/av/FfmpegSupport.h"

#include <vector>

namespace zavoro::av {

struct VideoFrame::Impl {
    detail::FramePtr frame;
    MediaTime time;
    MediaTime duration;
};

namespace detail {

VideoFrame FrameAccess::wrap(FramePtr frame, MediaTime time, MediaTime duration) {
    VideoFrame f;
    auto impl = std::make_shared<VideoFrame::Impl>();
    impl->frame = std::move(frame);
    impl->time = time;
    impl->duration = duration;
    f.d_ = std::move(impl);
    return f;
}

const AVFrame* FrameAccess::frame(const VideoFrame& f) {
    return f.d_ ? f.d_->frame.get() : nullptr;
}

} // namespace detail

MediaTime VideoFrame::time() const {
    return d_ ? d_->time : MediaTime::invalid();
}
MediaTime VideoFrame::duration() const {
    return d_ ? d_->duration : MediaTime::invalid();
}
int VideoFrame::width() const {
    return d_ ? d_->frame->width : 0;
}
int VideoFrame::height() const {
    return d_ ? d_->frame->height : 0;
}

QString VideoFrame::pixelFormat() const {
    if (!d_) return {};
    const char* n = av_get_pix_fmt_name(static_cast<AVPixelFormat>(d_->frame->format));
    return n ? QString::fromLatin1(n) : QString();
}

int VideoFrame::bitDepth() const {
    if (!d_) return 0;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(d_->frame->format));
    return desc ? desc->comp[0].depth : 0;
}

ColorTags VideoFrame::colors() const {
    if (!d_) return {};
    const AVFrame* f = d_->frame.get();
    return detail::colorTagsOf(f->color_primaries, f->color_trc, f->colorspace, f->color_range);
}

int VideoFrame::planeCount() const {
    if (!d_) return 0;
    const int n = av_pix_fmt_count_planes(static_cast<AVPixelFormat>(d_->frame->format));
    return n > 0 ? n : 0;
}

const std::uint8_t* VideoFrame::planeData(int plane) const {
    return d_ && plane >= 0 && plane < planeCount() ? d_->frame->data[plane] : nullptr;
}

int VideoFrame::lineSize(int plane) const {
    return d_ && plane >= 0 && plane < planeCount() ? d_->frame->linesize[plane] : 0;
}

QImage VideoFrame::toImage(QSize size) const {
    ImageConverter c;
    return c.convert(*this, size);
}

struct ImageConverter::Impl {
    detail::CachedScaler scaler;
    int poolSize = 0;
    std::vector<QImage> pool;
    size_t nextVictim = 0;

    QImage picture(int w, int h) {
        for (QImage& img : pool)
            if (img.isDetached() && img.width() == w && img.height() == h) return img;
        // The scaler's vector code may write a few pixels past a row's end; the buffer
        // keeps a spare row so that the last row's overrun stays inside it.
        const qsizetype line = qsizetype(w) * 4;
        auto* bytes = static_cast<uchar*>(av_malloc(std::size_t(line) * (h + 1) + 64));
        QImage fresh = bytes ? QImage(bytes, w, h, line, QImage::Format_RGBA8888, av_free, bytes) : QImage();
        if (poolSize <= 0 || fresh.isNull()) return fresh;
        if (int(pool.size()) < poolSize) {
            pool.push_back(fresh);
        } else {
            pool[nextVictim] = fresh;
            nextVictim = (nextVictim + 1) % pool.size();
        }
        return fresh;
    }
};

ImageConverter::ImageConverter(int poolSize) : d_(std::make_unique<Impl>()) {
    d_->poolSize = poolSize;
}
ImageConverter::~ImageConverter() = default;
ImageConverter::ImageConverter(ImageConverter&&) noexcept = default;
ImageConverter& ImageConverter::operator=(ImageConverter&&) noexcept = default;

QImage ImageConverter::convert(const VideoFrame& frame, QSize size) {
    const AVFrame* f = detail::FrameAccess::frame(frame);
    if (!f || f->width <= 0 || f->height <= 0) return {};
    const int dw = size.isValid() && !size.isEmpty() ? size.width() : f->width;
    const int dh = size.isValid() && !size.isEmpty() ? size.height() : f->height;
    Impl& d = *d_;
    SwsContext* sws =
        d.scaler.get({f->width, f->height, static_cast<AVPixelFormat>(f->format), f->colorspace,
                      f->color_range, dw, dh, AV_PIX_FMT_RGBA, AVCOL_SPC_RGB, AVCOL_RANGE_JPEG});
    if (!sws) return {};
    QImage image = d.picture(dw, dh);
    if (image.isNull()) return {};
    // The pool's copy shares the pixels; write through constBits so nothing is detached.
    detail::FramePtr dst = detail::wrapPlane(const_cast<std::uint8_t*>(image.constBits()),
                                             static_cast<int>(image.bytesPerLine()), dw, dh, AV_PIX_FMT_RGBA);
    if (!dst || sws_scale_frame(sws, dst.get(), f) < 0) return {};
    return image;
}

} // namespace zavoro::av
