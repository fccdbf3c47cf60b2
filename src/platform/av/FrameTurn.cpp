/*
 * Turns a decoded picture by moving whole pixels, plane by plane, and scales one to a given size.
 * A stream's rotation and mirroring become a small matrix, from which the plane copy derives a
 * start address and two byte steps. A format that cannot be moved pixel by pixel, or has no
 * counterpart for a quarter turn, is first converted to an unsubsampled one and then turned. The
 * results are new frames; the source is only read, and failures come back as null.
 */
#include "platform/av/FrameTurn.h"

#include <algorithm>
#include <cstring>

namespace zavoro::platform::av::detail {

Turn turnOf(const VideoStreamInfo& v) {
    static constexpr int cosines[4] = {1, 0, -1, 0}, sines[4] = {0, 1, 0, -1};
    // Brings any multiple of 90 into 0 to 3, negative ones too: -90 gives -1, then 3, the same as
    // 270.
    const int q = ((v.rotationDegrees / 90) % 4 + 4) % 4;
    const int s = v.mirrored ? -1 : 1; // the flip top to bottom comes first
    // With y downwards, 90 degrees gives x' = -y, y' = x, a clockwise turn. Mirrored as well, the
    // sign of y flips first and the result is x' = y, y' = x.
    return {cosines[q], sines[q], -s * sines[q], s * cosines[q]};
}

namespace {

// The planes of a picture as arrays of whole elements (a pixel's bytes in that plane).
struct Planes {
    int count = 0;
    int bytes[4] = {};
    int width[4] = {}, height[4] = {};
    bool palette = false; // plane 1 is a palette, copied as it is
};

bool movable(const AVPixFmtDescriptor* d) {
    // Hardware frames hold no plain pixel memory, and bitstream formats pack pixels that do not
    // fill whole bytes.
    if (d->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM)) return false;
    // packed pixels sharing chroma (YUYV) cannot be moved one by one
    return (d->flags & AV_PIX_FMT_FLAG_PLANAR) || d->log2_chroma_w == 0;
}

Planes planesOf(AVPixelFormat format, int w, int h) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    Planes p;
    p.count = av_pix_fmt_count_planes(format);
    p.palette = d->flags & AV_PIX_FMT_FLAG_PAL;
    // The largest step in a plane is the size of its element. In NV12 both chroma components have
    // step 2 in plane 1, so each U and V pair moves as one.
    for (int c = 0; c < d->nb_components; ++c)
        p.bytes[d->comp[c].plane] = std::max(p.bytes[d->comp[c].plane], d->comp[c].step);
    for (int i = 0; i < p.count && i < 4; ++i) {
        const bool chroma = i == 1 || i == 2;
        // Chroma sizes round up: a width of 5 halved gives 3. Planar RGB has shifts of 0 and keeps
        // its full size here.
        p.width[i] = chroma ? AV_CEIL_RSHIFT(w, d->log2_chroma_w) : w;
        p.height[i] = chroma ? AV_CEIL_RSHIFT(h, d->log2_chroma_h) : h;
    }
    return p;
}

bool sameComponents(const AVPixFmtDescriptor* a, const AVPixFmtDescriptor* b) {
    // The flags include byte order and planarity, so a match can differ in subsampling but not in
    // how its bytes are laid out.
    if (a->nb_components != b->nb_components || a->flags != b->flags) return false;
    for (int c = 0; c < a->nb_components; ++c) {
        const AVComponentDescriptor &x = a->comp[c], &y = b->comp[c];
        if (x.plane != y.plane || x.step != y.step || x.offset != y.offset || x.shift != y.shift ||
            x.depth != y.depth)
            return false;
    }
    return true;
}

// The format a quarter turn gives: the same with its chroma subsampling exchanged; none
// when FFmpeg has no such format.
AVPixelFormat turnedFormat(AVPixelFormat format) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    // Equal shifts, as in 4:2:0, 4:4:4 or RGB, survive a quarter turn unchanged.
    if (d->log2_chroma_w == d->log2_chroma_h) return format;
    for (const AVPixFmtDescriptor* o = av_pix_fmt_desc_next(nullptr); o; o = av_pix_fmt_desc_next(o))
        if (o->log2_chroma_w == d->log2_chroma_h && o->log2_chroma_h == d->log2_chroma_w &&
            sameComponents(d, o))
            return av_pix_fmt_desc_get_id(o);
    return AV_PIX_FMT_NONE;
}

// Unsubsampled planes of the same depth, for pictures that cannot be turned as they are.
AVPixelFormat spreadFormat(const AVPixFmtDescriptor* d) {
    const int depth = d->comp[0].depth;
    if (d->flags & AV_PIX_FMT_FLAG_RGB) return depth > 8 ? AV_PIX_FMT_RGBA64LE : AV_PIX_FMT_RGBA;
    // The depth is rounded up to the next one offered: 9 bits go to 10, 14 bits to 16.
    return depth > 12   ? AV_PIX_FMT_YUV444P16LE
           : depth > 10 ? AV_PIX_FMT_YUV444P12LE
           : depth > 8  ? AV_PIX_FMT_YUV444P10LE
                        : AV_PIX_FMT_YUV444P;
}

// Copies a plane of w × h elements of E bytes to its turned place, in tiles so that both
// sides stay in cache.
template <int E>
void turnPlane(const std::uint8_t* src, std::ptrdiff_t srcStride, int w, int h, std::uint8_t* dst,
               std::ptrdiff_t dstStride, const Turn& t) {
    // Negative entries would put pixels left of or above the picture, so the origin moves by the
    // side they run along. A clockwise quarter turn of 4 × 3 has ox = 2, oy = 0: (0, 0) lands at
    // (2, 0) and (3, 2) at (0, 3).
    const int ox = (t.a < 0 ? w - 1 : 0) + (t.c < 0 ? h - 1 : 0);
    const int oy = (t.b < 0 ? w - 1 : 0) + (t.d < 0 ? h - 1 : 0);
    // Bytes to move in the target for one step right, and one step down, in the source. For a
    // clockwise quarter turn these are one target row down and one element left.
    const std::ptrdiff_t perColumn = t.b * dstStride + t.a * E, perRow = t.d * dstStride + t.c * E;
    std::uint8_t* origin = dst + oy * dstStride + std::ptrdiff_t(ox) * E;
    constexpr int tile = 32;
    for (int y0 = 0; y0 < h; y0 += tile)
        for (int x0 = 0; x0 < w; x0 += tile) {
            const int x1 = std::min(x0 + tile, w), y1 = std::min(y0 + tile, h);
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* s = src + y * srcStride + std::ptrdiff_t(x0) * E;
                std::uint8_t* o = origin + y * perRow + x0 * perColumn;
                for (int x = x0; x < x1; ++x, s += E, o += perColumn)
                    std::memcpy(o, s, E);
            }
        }
}

bool turnPlaneOf(int bytes, const std::uint8_t* src, std::ptrdiff_t srcStride, int w, int h,
                 std::uint8_t* dst, std::ptrdiff_t dstStride, const Turn& t) {
    // Picks the copy compiled for this element size, so each memcpy has a constant length; other
    // sizes make turnFrame return null.
    switch (bytes) {
    case 1:
        turnPlane<1>(src, srcStride, w, h, dst, dstStride, t);
        return true;
    case 2:
        turnPlane<2>(src, srcStride, w, h, dst, dstStride, t);
        return true;
    case 3:
        turnPlane<3>(src, srcStride, w, h, dst, dstStride, t);
        return true;
    case 4:
        turnPlane<4>(src, srcStride, w, h, dst, dstStride, t);
        return true;
    case 6:
        turnPlane<6>(src, srcStride, w, h, dst, dstStride, t);
        return true;
    case 8:
        turnPlane<8>(src, srcStride, w, h, dst, dstStride, t);
        return true;
    case 12:
        turnPlane<12>(src, srcStride, w, h, dst, dstStride, t);
        return true;
    case 16:
        turnPlane<16>(src, srcStride, w, h, dst, dstStride, t);
        return true;
    default:
        return false;
    }
}

FramePtr spread(const AVFrame* frame, CachedScaler& scaler) {
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const AVPixelFormat to = spreadFormat(av_pix_fmt_desc_get(format));
    // Size and colour description are the same on both sides; only the pixel format changes.
    SwsContext* sws = scaler.get({frame->width, frame->height, format, frame->colorspace, frame->color_range,
                                  frame->width, frame->height, to, frame->colorspace, frame->color_range});
    FramePtr out = makeFrame();
    if (!sws || !out) return nullptr;
    out->format = to;
    out->width = frame->width;
    out->height = frame->height;
    if (av_frame_get_buffer(out.get(), 0) < 0 || sws_scale_frame(sws, out.get(), frame) < 0) return nullptr;
    if (av_frame_copy_props(out.get(), frame) < 0) return nullptr;
    return out;
}

} // namespace

FramePtr turnFrame(const AVFrame* frame, const Turn& t, CachedScaler& scaler) {
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    if (!desc) return nullptr;
    const AVPixelFormat to = t.swapsSides() ? turnedFormat(format) : format;
    if (!movable(desc) || to == AV_PIX_FMT_NONE) {
        // spread() reads pixels from memory, so a hardware picture ends here.
        if (desc->flags & AV_PIX_FMT_FLAG_HWACCEL) return nullptr;
        FramePtr spreadOut = spread(frame, scaler);
        // This recurses once at most: the spread formats are planar 4:4:4 or packed RGBA, which
        // are movable and keep their format in a quarter turn.
        return spreadOut ? turnFrame(spreadOut.get(), t, scaler) : nullptr;
    }
    FramePtr out = makeFrame();
    if (!out) return nullptr;
    out->format = to;
    out->width = t.swapsSides() ? frame->height : frame->width;
    out->height = t.swapsSides() ? frame->width : frame->height;
    if (av_frame_get_buffer(out.get(), 0) < 0 || av_frame_copy_props(out.get(), frame) < 0) return nullptr;
    // Must follow the property copy, which brings the matrix along; left in place, it would ask
    // for the turn a second time.
    av_frame_remove_side_data(out.get(), AV_FRAME_DATA_DISPLAYMATRIX); // the turn is done
    // Sizes are those of the source planes. For 1920 × 1080 in 4:2:2, chroma of 960 × 1080 lands
    // as 1080 × 960, just what a 1080 × 1920 picture in 4:4:0 holds.
    const Planes planes = planesOf(format, frame->width, frame->height);
    for (int i = 0; i < planes.count && i < 4; ++i) {
        if (planes.palette && i == 1) {
            std::memcpy(out->data[1], frame->data[1], AVPALETTE_SIZE);
            continue;
        }
        if (!turnPlaneOf(planes.bytes[i], frame->data[i], frame->linesize[i], planes.width[i],
                         planes.height[i], out->data[i], out->linesize[i], t))
            return nullptr;
    }
    return out;
}

FramePtr stretchFrame(const AVFrame* frame, int width, int height, CachedScaler& scaler) {
    const auto format = static_cast<AVPixelFormat>(frame->format);
    SwsContext* sws = scaler.get({frame->width, frame->height, format, frame->colorspace, frame->color_range,
                                  width, height, format, frame->colorspace, frame->color_range});
    FramePtr out = makeFrame();
    if (!sws || !out) return nullptr;
    out->format = format;
    out->width = width;
    out->height = height;
    if (av_frame_get_buffer(out.get(), 0) < 0 || sws_scale_frame(sws, out.get(), frame) < 0) return nullptr;
    if (av_frame_copy_props(out.get(), frame) < 0) return nullptr;
    // Set after the property copy, which would otherwise put back the source's pixel shape.
    out->sample_aspect_ratio = {1, 1};
    return out;
}

} // namespace zavoro::platform::av::detail
