/*
 * Holds decoded pictures as shared immutable frames, supplies writable pooled frames to producers
 * and converts frames to RGBA images. A producer takes a `Picture` from `acquire`, fills its
 * planes and calls `share`, which goes through `FrameAccess::wrap` to become a `VideoFrame`; the
 * pixels stay in the same buffer throughout. `ImageConverter` reads the AVFrame back through
 * `FrameAccess::frame` and scales it into a QImage, which may come from its own small pool. Both
 * pools rely on reference counts to tell when a buffer may be used again.
 */
#include "platform/av/VideoFrame.h"

#include "platform/av/FfmpegSupport.h"

#include <vector>

namespace zavoro::platform::av {

struct VideoFrame::Impl {
    detail::FramePtr frame;
    MediaTime time;
    MediaTime duration;
};

namespace detail {

// The frame is filled in through a mutable `Impl` first; once stored in `d_` it is reachable only
// as const, which is what lets copies share it. The accessors read `frame` unchecked whenever `d_`
// is set, so callers must not pass a null frame.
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
    // FFmpeg returns null for a format number it does not know, which becomes an empty string.
    const char* n = av_get_pix_fmt_name(static_cast<AVPixelFormat>(d_->frame->format));
    return n ? QString::fromLatin1(n) : QString();
}

int VideoFrame::bitDepth() const {
    if (!d_) return 0;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(d_->frame->format));
    // Depth of the first component, luma for YUV: 8 for yuv420p, 10 for yuv420p10le.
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
    // FFmpeg reports an unknown format as a negative error code; as 0 it makes `planeData` and
    // `lineSize` refuse every index.
    return n > 0 ? n : 0;
}

const std::uint8_t* VideoFrame::planeData(int plane) const {
    return d_ && plane >= 0 && plane < planeCount() ? d_->frame->data[plane] : nullptr;
}

int VideoFrame::lineSize(int plane) const {
    return d_ && plane >= 0 && plane < planeCount() ? d_->frame->linesize[plane] : 0;
}

QImage VideoFrame::toImage(QSize size) const {
    // A converter without a pool, so the image shares its pixels with nobody else.
    ImageConverter c;
    return c.convert(*this, size);
}

struct VideoFramePool::Impl {
    int width = 0, height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    ColorTags colors;
    int planes = 0;
    int lines[4] = {};
    int heights[4] = {};
    // Uninit only marks the pool for release; FFmpeg frees it when the last buffer is back, so
    // shared frames may outlive the VideoFramePool.
    std::unique_ptr<AVBufferPool, void (*)(AVBufferPool*)> pool{
        nullptr, [](AVBufferPool* p) { av_buffer_pool_uninit(&p); }};
};

VideoFramePool::VideoFramePool(int width, int height, const QString& pixelFormat, ColorTags colors)
    : d_(std::make_unique<Impl>()) {
    Impl& d = *d_;
    d.width = width;
    d.height = height;
    d.format = av_get_pix_fmt(pixelFormat.toLatin1().constData());
    d.colors = colors;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(d.format);
    // A refused format or size leaves `pool` null, and `acquire` then gives null pictures instead
    // of failing here.
    if (!desc || width <= 0 || height <= 0 || !(desc->flags & AV_PIX_FMT_FLAG_PLANAR)) {
        d.format = AV_PIX_FMT_NONE;
        return;
    }
    d.planes = av_pix_fmt_count_planes(d.format);
    // Aligning the width first does not align every plane: yuv420p at width 64 gets chroma rows of
    // 32 bytes, which the loop below rounds up to 64.
    if (av_image_fill_linesizes(d.lines, d.format, FFALIGN(width, 64)) < 0) {
        d.format = AV_PIX_FMT_NONE;
        return;
    }
    // Every plane in one buffer: rows 64-byte aligned, and a spare row for vector code that
    // reads or writes a little past a row's end.
    std::size_t total = 0;
    for (int i = 0; i < d.planes; ++i) {
        d.lines[i] = FFALIGN(d.lines[i], 64);
        // Planes 0 and 3 (luma and alpha) have full height, the chroma planes are rounded up: 51
        // rows give 26 in 4:2:0.
        d.heights[i] = i == 0 || i == 3 ? height : AV_CEIL_RSHIFT(height, desc->log2_chroma_h);
        total += std::size_t(d.lines[i]) * std::size_t(d.heights[i] + 1);
    }
    // For yuv420p at 100x50 the rows are 128, 64 and 64 bytes: 128 * 51 + 2 * 64 * 26 = 9856, plus
    // 64. Only newly allocated buffers are zeroed; a reused one still holds its previous picture.
    d.pool.reset(av_buffer_pool_init(total + 64, av_buffer_allocz));
}

VideoFramePool::~VideoFramePool() = default;

int VideoFramePool::width() const {
    return d_->width;
}
int VideoFramePool::height() const {
    return d_->height;
}
QString VideoFramePool::pixelFormat() const {
    const char* n = av_get_pix_fmt_name(d_->format);
    return n ? QString::fromLatin1(n) : QString();
}

VideoFramePool::Picture VideoFramePool::acquire() {
    Impl& d = *d_;
    Picture p;
    if (!d.pool) return p;
    AVBufferRef* buffer = av_buffer_pool_get(d.pool.get());
    if (!buffer) return p;
    AVFrame* f = av_frame_alloc();
    if (!f) {
        av_buffer_unref(&buffer);
        return p;
    }
    // From here the frame owns the buffer, and freeing the frame returns it to the pool.
    f->buf[0] = buffer;
    f->width = d.width;
    f->height = d.height;
    f->format = d.format;
    f->color_primaries = detail::toAv(d.colors.primaries);
    f->color_trc = detail::toAv(d.colors.transfer);
    f->colorspace = detail::toAv(d.colors.matrix);
    f->color_range = detail::toAv(d.colors.range);
    std::uint8_t* at = buffer->data;
    for (int i = 0; i < d.planes; ++i) {
        f->data[i] = at;
        f->linesize[i] = d.lines[i];
        // Must step exactly as the constructor summed `total`, spare row included, or the planes
        // would overlap or run past the buffer.
        at += std::size_t(d.lines[i]) * std::size_t(d.heights[i] + 1);
    }
    p.frame_.reset(f, [](AVFrame* frame) { av_frame_free(&frame); });
    return p;
}

std::uint8_t* VideoFramePool::Picture::plane(int plane) {
    // Planes the format lacks are null in the AVFrame, so checking against its first four entries
    // is enough.
    return frame_ && plane >= 0 && plane < 4 ? frame_->data[plane] : nullptr;
}

int VideoFramePool::Picture::lineSize(int plane) const {
    return frame_ && plane >= 0 && plane < 4 ? frame_->linesize[plane] : 0;
}

VideoFrame VideoFramePool::Picture::share(MediaTime time) {
    if (!frame_) return {};
    // A shared_ptr cannot hand over its frame, so a second AVFrame takes a reference to the same
    // buffer and the first is dropped. No pixels are copied. If the clone fails, the picture is
    // lost and its buffer can return to the pool.
    detail::FramePtr f(av_frame_clone(frame_.get()));
    frame_.reset();
    if (!f) return {};
    return detail::FrameAccess::wrap(std::move(f), time, MediaTime::invalid());
}

struct ImageConverter::Impl {
    detail::CachedScaler scaler;
    int poolSize = 0;
    std::vector<QImage> pool;
    size_t nextVictim = 0;

    // Gives a w x h image to write into. A pooled one is reused only while detached, meaning the
    // pool holds the sole reference and no caller can still see its pixels.
    QImage picture(int w, int h) {
        for (QImage& img : pool)
            if (img.isDetached() && img.width() == w && img.height() == h) return img;
        // The scaler's vector code may write a few pixels past a row's end; the buffer
        // keeps a spare row so that the last row's overrun stays inside it.
        const qsizetype line = qsizetype(w) * 4;
        auto* bytes = static_cast<uchar*>(av_malloc(std::size_t(line) * (h + 1) + 64));
        // The QImage frees the buffer with av_free when its last copy goes.
        QImage fresh = bytes ? QImage(bytes, w, h, line, QImage::Format_RGBA8888, av_free, bytes) : QImage();
        if (poolSize <= 0 || fresh.isNull()) return fresh;
        if (int(pool.size()) < poolSize) {
            pool.push_back(fresh);
        } else {
            // All slots are in use or of another size, so they are replaced in turn: with three,
            // 0, 1, 2, then 0 again. A replaced image lives on with whoever still holds it.
            pool[nextVictim] = fresh;
            nextVictim = (nextVictim + 1) % pool.size();
        }
        return fresh;
    }
};

ImageConverter::ImageConverter(int poolSize) : d_(std::make_unique<Impl>()) {
    d_->poolSize = poolSize;
}
// Defaulted here rather than in the header because destroying or moving `d_` needs the complete
// `Impl`.
ImageConverter::~ImageConverter() = default;
ImageConverter::ImageConverter(ImageConverter&&) noexcept = default;
ImageConverter& ImageConverter::operator=(ImageConverter&&) noexcept = default;

QImage ImageConverter::convert(const VideoFrame& frame, QSize size) {
    const AVFrame* f = detail::FrameAccess::frame(frame);
    if (!f || f->width <= 0 || f->height <= 0) return {};
    // An invalid or empty size means the frame's own; width and height are used as given, without
    // keeping the aspect ratio.
    const int dw = size.isValid() && !size.isEmpty() ? size.width() : f->width;
    const int dh = size.isValid() && !size.isEmpty() ? size.height() : f->height;
    Impl& d = *d_;
    // The frame's matrix and range are part of the request, so a change in either is converted
    // correctly even when the size stays the same.
    SwsContext* sws =
        d.scaler.get({f->width, f->height, static_cast<AVPixelFormat>(f->format), f->colorspace,
                      f->color_range, dw, dh, AV_PIX_FMT_RGBA, AVCOL_SPC_RGB, AVCOL_RANGE_JPEG});
    if (!sws) return {};
    QImage image = d.picture(dw, dh);
    if (image.isNull()) return {};
    // The pool's copy shares the pixels; write through constBits so nothing is detached.
    detail::FramePtr dst = detail::wrapPlane(const_cast<std::uint8_t*>(image.constBits()),
                                             static_cast<int>(image.bytesPerLine()), dw, dh, AV_PIX_FMT_RGBA);
    // On failure the image is dropped here, which leaves a pooled one free for the next call.
    if (!dst || sws_scale_frame(sws, dst.get(), f) < 0) return {};
    return image;
}

} // namespace zavoro::platform::av
