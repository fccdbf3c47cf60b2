#include "platform/raster/VideoSampler.h"

#include <libyuv/convert_argb.h>
#include <zimg.h>

#include <QImage>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace zavoro::raster {

namespace {

struct GraphFreer {
    void operator()(zimg_filter_graph* g) const { zimg_filter_graph_free(g); }
};
using GraphPtr = std::unique_ptr<zimg_filter_graph, GraphFreer>;

struct SourceLayout {
    int subW = 0, subH = 0, depth = 8;
    bool ok = false;
};

SourceLayout layoutOf(const QString& fmt) {
    static const std::map<QString, SourceLayout> known{
        {QStringLiteral("yuv420p"), {1, 1, 8, true}},      {QStringLiteral("yuvj420p"), {1, 1, 8, true}},
        {QStringLiteral("yuv422p"), {1, 0, 8, true}},      {QStringLiteral("yuvj422p"), {1, 0, 8, true}},
        {QStringLiteral("yuv444p"), {0, 0, 8, true}},      {QStringLiteral("yuvj444p"), {0, 0, 8, true}},
        {QStringLiteral("yuv420p10le"), {1, 1, 10, true}}, {QStringLiteral("yuv422p10le"), {1, 0, 10, true}},
        {QStringLiteral("yuv444p10le"), {0, 0, 10, true}},
    };
    auto it = known.find(fmt);
    return it == known.end() ? SourceLayout{} : it->second;
}

zimg_matrix_coefficients_e matrixOf(av::ColorMatrix m) {
    switch (m) {
    case av::ColorMatrix::bt2020: return ZIMG_MATRIX_BT2020_NCL;
    case av::ColorMatrix::bt601: return ZIMG_MATRIX_ST170_M; // only when the file says so
    default: return ZIMG_MATRIX_BT709;
    }
}
zimg_transfer_characteristics_e transferOf(av::TransferFunction t) {
    switch (t) {
    case av::TransferFunction::hlg: return ZIMG_TRANSFER_ARIB_B67;
    case av::TransferFunction::pq: return ZIMG_TRANSFER_ST2084;
    case av::TransferFunction::srgb: return ZIMG_TRANSFER_IEC_61966_2_1;
    default: return ZIMG_TRANSFER_BT709;
    }
}
zimg_color_primaries_e primariesOf(av::ColorPrimaries p) {
    switch (p) {
    case av::ColorPrimaries::bt2020: return ZIMG_PRIMARIES_BT2020;
    case av::ColorPrimaries::bt601: return ZIMG_PRIMARIES_ST170_M;
    default: return ZIMG_PRIMARIES_BT709;
    }
}

using GraphKey = std::tuple<int, int, int, int, int, int, int, int, int, int, double, double, double, double, int, int,
                            int>; // src w h sub depth mat trc prim range, region, dst w h depth

} // namespace

struct VideoSampler::Impl {
    SampleFilter filter;
    BandPool* pool;
    int bands = 0;
    std::mutex lock;
    std::map<GraphKey, GraphPtr> graphs; // guarded by lock; each used by one band at a time

    zimg_filter_graph* graph(const zimg_image_format& src, const zimg_image_format& dst) {
        const GraphKey key{int(src.width), int(src.height), int(src.subsample_w), int(src.subsample_h),
                           int(src.depth), int(src.matrix_coefficients), int(src.transfer_characteristics),
                           int(src.color_primaries), int(src.pixel_range), int(dst.transfer_characteristics),
                           src.active_region.left, src.active_region.top, src.active_region.width,
                           src.active_region.height, int(dst.width), int(dst.height), int(dst.depth)};
        std::lock_guard g(lock);
        auto it = graphs.find(key);
        if (it != graphs.end()) return it->second.get();
        if (graphs.size() > 64) graphs.clear();
        zimg_graph_builder_params params;
        zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
        params.resample_filter = filter == SampleFilter::lanczos ? ZIMG_RESIZE_LANCZOS : ZIMG_RESIZE_BILINEAR;
        params.resample_filter_uv = params.resample_filter;
        params.filter_param_a = filter == SampleFilter::lanczos ? 3 : NAN;
        params.filter_param_a_uv = params.filter_param_a;
        params.dither_type = ZIMG_DITHER_NONE;
        params.nominal_peak_luminance = 203; // HLG reference white for SDR conversions
        GraphPtr graph(zimg_filter_graph_build(&src, &dst, &params));
        if (!graph) return nullptr;
        return graphs.emplace(key, std::move(graph)).first->second.get();
    }

    template <class P> bool run(const av::VideoFrame& frame, QRectF sourceRect, Frame<P>& dst, QRect dstRect);
    bool fastPath(const av::VideoFrame& frame, QRectF sourceRect, Frame8& dst, QRect dstRect);
};

VideoSampler::VideoSampler(SampleFilter filter, BandPool& pool) : d_(std::make_unique<Impl>()) {
    d_->filter = filter;
    d_->pool = &pool;
}
VideoSampler::~VideoSampler() = default;

void VideoSampler::setBands(int bands) {
    d_->bands = bands;
}

bool VideoSampler::Impl::fastPath(const av::VideoFrame& frame, QRectF sourceRect, Frame8& dst, QRect dstRect) {
    if (frame.pixelFormat() != QStringLiteral("yuv420p") && frame.pixelFormat() != QStringLiteral("yuvj420p"))
        return false;
    if (sourceRect != QRectF(0, 0, frame.width(), frame.height()) || dstRect.size() != QSize(frame.width(), frame.height()))
        return false;
    const av::ColorTags c = frame.colors();
    const bool full = c.range == av::ColorRange::full || frame.pixelFormat() == QStringLiteral("yuvj420p");
    const libyuv::YuvConstants* k = nullptr;
    if (c.matrix == av::ColorMatrix::bt2020) {
        if (full) return false;
        k = &libyuv::kYuv2020Constants;
    } else if (c.matrix == av::ColorMatrix::bt709 || c.matrix == av::ColorMatrix::unspecified) {
        k = full ? &libyuv::kYuvF709Constants : &libyuv::kYuvH709Constants;
    } else {
        return false;
    }
    if (c.transfer == av::TransferFunction::hlg || c.transfer == av::TransferFunction::pq) return false;
    const int h = frame.height();
    pool->run(h / 2, [&](int r0, int r1) {
        const int y0 = r0 * 2, y1 = r1 * 2 == (h / 2) * 2 ? h : r1 * 2;
        libyuv::I420ToARGBMatrix(frame.planeData(0) + std::ptrdiff_t(y0) * frame.lineSize(0), frame.lineSize(0),
                                 frame.planeData(1) + std::ptrdiff_t(y0 / 2) * frame.lineSize(1), frame.lineSize(1),
                                 frame.planeData(2) + std::ptrdiff_t(y0 / 2) * frame.lineSize(2), frame.lineSize(2),
                                 dst.row(dstRect.top() + y0) + dstRect.left() * 4, int(dst.stride()), k, frame.width(),
                                 y1 - y0);
    }, bands, 8);
    return true;
}

template <class P>
bool VideoSampler::Impl::run(const av::VideoFrame& frame, QRectF sourceRect, Frame<P>& dst, QRect dstRect) {
    constexpr bool deep = P::maxValue > 255;
    if (frame.isNull() || dst.isNull()) return false;
    const QRect clipped = dstRect & dst.rect();
    if (clipped.isEmpty() || sourceRect.isEmpty()) return false;
    // the source part that maps onto the clipped destination
    const double sx = sourceRect.width() / dstRect.width(), sy = sourceRect.height() / dstRect.height();
    sourceRect = QRectF(sourceRect.left() + (clipped.left() - dstRect.left()) * sx,
                        sourceRect.top() + (clipped.top() - dstRect.top()) * sy, clipped.width() * sx,
                        clipped.height() * sy);
    dstRect = clipped;
    if constexpr (!deep)
        if (filter == SampleFilter::bilinear && fastPath(frame, sourceRect, dst, dstRect)) return true;

    const SourceLayout layout = layoutOf(frame.pixelFormat());
    if (!layout.ok) {
        // Rare formats: our own converter to RGBA first, then a plain scale.
        QImage img = frame.toImage();
        if (img.isNull()) return false;
        img = img.copy(sourceRect.toAlignedRect()).scaled(dstRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        img = img.convertToFormat(deep ? QImage::Format_RGBA64_Premultiplied : QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < dstRect.height(); ++y)
            std::memcpy(dst.row(dstRect.top() + y) + dstRect.left() * 4, img.constScanLine(y),
                        std::size_t(dstRect.width()) * 4 * sizeof(typename P::Channel));
        return true;
    }
    const av::ColorTags tags = frame.colors();
    zimg_image_format src;
    zimg_image_format_default(&src, ZIMG_API_VERSION);
    src.width = unsigned(frame.width());
    src.height = unsigned(frame.height());
    src.pixel_type = layout.depth > 8 ? ZIMG_PIXEL_WORD : ZIMG_PIXEL_BYTE;
    src.subsample_w = unsigned(layout.subW);
    src.subsample_h = unsigned(layout.subH);
    src.color_family = ZIMG_COLOR_YUV;
    src.matrix_coefficients = matrixOf(tags.matrix);
    src.transfer_characteristics = transferOf(tags.transfer);
    src.color_primaries = primariesOf(tags.primaries);
    src.depth = unsigned(layout.depth);
    src.pixel_range = tags.range == av::ColorRange::full || frame.pixelFormat().startsWith(QStringLiteral("yuvj"))
                          ? ZIMG_RANGE_FULL
                          : ZIMG_RANGE_LIMITED;
    src.chroma_location = ZIMG_CHROMA_LEFT;

    zimg_image_format out;
    zimg_image_format_default(&out, ZIMG_API_VERSION);
    out.pixel_type = deep ? ZIMG_PIXEL_WORD : ZIMG_PIXEL_BYTE;
    out.color_family = ZIMG_COLOR_RGB;
    out.matrix_coefficients = ZIMG_MATRIX_RGB;
    out.depth = deep ? 16 : 8;
    out.pixel_range = ZIMG_RANGE_FULL;
    const bool sourceHdr = src.transfer_characteristics == ZIMG_TRANSFER_ARIB_B67 ||
                           src.transfer_characteristics == ZIMG_TRANSFER_ST2084;
    if (deep) {
        out.color_primaries = ZIMG_PRIMARIES_BT2020;
        out.transfer_characteristics = ZIMG_TRANSFER_ARIB_B67;
    } else {
        out.color_primaries = sourceHdr ? ZIMG_PRIMARIES_BT709 : src.color_primaries;
        out.transfer_characteristics = sourceHdr ? ZIMG_TRANSFER_BT709 : src.transfer_characteristics;
    }
    if (!deep && !sourceHdr) {
        // Same primaries and transfer: a matrix conversion only (no linear-light round trip).
        out.color_primaries = src.color_primaries;
        out.transfer_characteristics = src.transfer_characteristics;
    }

    const int w = dstRect.width(), h = dstRect.height();
    const int bandCount = bands > 0 ? bands : pool->threads();
    std::atomic<bool> failed{false};
    pool->run(h, [&](int y0, int y1) {
        zimg_image_format s = src, o = out;
        s.active_region.left = sourceRect.left();
        s.active_region.width = sourceRect.width();
        s.active_region.top = sourceRect.top() + y0 * sy;
        s.active_region.height = (y1 - y0) * sy;
        o.width = unsigned(w);
        o.height = unsigned(y1 - y0);
        zimg_filter_graph* g = graph(s, o);
        if (!g) {
            failed = true;
            return;
        }
        std::size_t tmpSize = 0;
        zimg_filter_graph_get_tmp_size(g, &tmpSize);
        const std::size_t bytes = deep ? 2 : 1;
        const std::ptrdiff_t planeStride = std::ptrdiff_t((std::size_t(w) * bytes + 63) / 64 * 64);
        std::vector<std::uint8_t> storage(tmpSize + 64 +
                                                                        3 * std::size_t(planeStride) * std::size_t(y1 - y0) + 64);
        auto* base = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(storage.data()) + 63) & ~std::uintptr_t(63));
        std::uint8_t* planes = base;
        void* tmp = base + 3 * std::size_t(planeStride) * std::size_t(y1 - y0);
        tmp = reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(tmp) + 63) & ~std::uintptr_t(63));
        zimg_image_buffer_const in;
        std::memset(&in, 0, sizeof in);
        in.version = ZIMG_API_VERSION;
        for (int p = 0; p < 3; ++p) {
            in.plane[p].data = frame.planeData(p);
            in.plane[p].stride = frame.lineSize(p);
            in.plane[p].mask = ZIMG_BUFFER_MAX;
        }
        zimg_image_buffer ob;
        std::memset(&ob, 0, sizeof ob);
        ob.version = ZIMG_API_VERSION;
        for (int p = 0; p < 3; ++p) { // zimg's RGB plane order: R, G, B
            ob.plane[p].data = planes + std::size_t(p) * std::size_t(planeStride) * std::size_t(y1 - y0);
            ob.plane[p].stride = planeStride;
            ob.plane[p].mask = ZIMG_BUFFER_MAX;
        }
        if (zimg_filter_graph_process(g, &in, &ob, tmp, nullptr, nullptr, nullptr, nullptr) != ZIMG_ERROR_SUCCESS) {
            failed = true;
            return;
        }
        using C = typename P::Channel;
        for (int y = 0; y < y1 - y0; ++y) {
            const auto* r = reinterpret_cast<const C*>(static_cast<std::uint8_t*>(ob.plane[0].data) + y * planeStride);
            const auto* gch = reinterpret_cast<const C*>(static_cast<std::uint8_t*>(ob.plane[1].data) + y * planeStride);
            const auto* b = reinterpret_cast<const C*>(static_cast<std::uint8_t*>(ob.plane[2].data) + y * planeStride);
            C* d = dst.row(dstRect.top() + y0 + y) + dstRect.left() * 4;
            for (int x = 0; x < w; ++x, d += 4) {
                if constexpr (deep) {
                    d[0] = r[x], d[1] = gch[x], d[2] = b[x], d[3] = C(P::maxValue);
                } else {
                    d[0] = b[x], d[1] = gch[x], d[2] = r[x], d[3] = C(P::maxValue);
                }
            }
        }
    }, bandCount, 8);
    return !failed;
}

bool VideoSampler::sample(const av::VideoFrame& frame, QRectF sourceRect, Frame8& dst, QRect dstRect) {
    return d_->run(frame, sourceRect, dst, dstRect);
}

bool VideoSampler::sample(const av::VideoFrame& frame, QRectF sourceRect, Frame16& dst, QRect dstRect) {
    return d_->run(frame, sourceRect, dst, dstRect);
}

} // namespace zavoro::raster
