/*
 * Turns a rectangle of a decoded YUV video frame into pixels of a destination frame, converting
 * colour and scaling in one call. Both sample overloads hand over to Impl::run, which clips the
 * request and then takes the first route that fits: a quick 8-bit conversion or sampling from the
 * planes, a QImage detour for unlisted pixel formats, or the general route. The general route
 * converts a slightly enlarged crop to RGB at source size, in bands of rows on the pool, and
 * afterwards copies or resamples that crop into the destination. The bands share a mutex-guarded
 * cache of zimg graphs, while their planes and scratch memory belong to the thread.
 */
#include "platform/raster/VideoSampler.h"

#include "platform/raster/PlaneSampling.h"
#include "platform/raster/QuickYuv.h"
#include "platform/raster/Resample.h"

#include <zimg.h>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QImage>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace zavoro::platform::raster {

using sampling::YuvMatrix;

namespace {

// A shared_ptr runs its deleter even when it was built from a null pointer, so this also runs
// after a failed graph build; zimg_filter_graph_free accepts null.
struct GraphFreer {
    void operator()(zimg_filter_graph* g) const { zimg_filter_graph_free(g); }
};
using GraphPtr = std::shared_ptr<zimg_filter_graph>; // bands keep theirs while the cache is emptied

// subW and subH are shifts, not divisors: 1 halves the chroma plane in that direction, 0 leaves it
// at luma size. ok stays false for a format missing from the table, which sends run down the
// QImage route.
struct SourceLayout {
    int subW = 0, subH = 0, depth = 8;
    bool ok = false;
};

// Looks the format name up in a table built once, on the first call. For example yuv420p10le gives
// {1, 1, 10}: chroma halved both ways and two bytes per sample. A format added here goes to zimg
// as three planes in Y, U, V order, so it must really be laid out like that.
SourceLayout layoutOf(const QString& fmt) {
    static const std::map<QString, SourceLayout> known{
        {QStringLiteral("yuv420p"), {1, 1, 8, true}},
        {QStringLiteral("yuvj420p"), {1, 1, 8, true}},
        {QStringLiteral("yuv422p"), {1, 0, 8, true}},
        {QStringLiteral("yuvj422p"), {1, 0, 8, true}},
        {QStringLiteral("yuv444p"), {0, 0, 8, true}},
        {QStringLiteral("yuvj444p"), {0, 0, 8, true}},
        {QStringLiteral("yuv420p10le"), {1, 1, 10, true}},
        {QStringLiteral("yuv422p10le"), {1, 0, 10, true}},
        {QStringLiteral("yuv444p10le"), {0, 0, 10, true}},
        // 4:2:2 pictures given upright after a quarter turn
        {QStringLiteral("yuv440p"), {0, 1, 8, true}},
        {QStringLiteral("yuvj440p"), {0, 1, 8, true}},
        {QStringLiteral("yuv440p10le"), {0, 1, 10, true}},
    };
    auto it = known.find(fmt);
    return it == known.end() ? SourceLayout{} : it->second;
}

// Any matrix other than BT.2020 and BT.601, an unset one included, is read as BT.709.
zimg_matrix_coefficients_e matrixOf(platform::av::ColorMatrix m) {
    switch (m) {
    case platform::av::ColorMatrix::bt2020:
        return ZIMG_MATRIX_BT2020_NCL;
    case platform::av::ColorMatrix::bt601:
        return ZIMG_MATRIX_ST170_M; // only when the file says so
    default:
        return ZIMG_MATRIX_BT709;
    }
}
// The HLG and PQ results double as run's test for an HDR source. sRGB keeps a value of its own so
// that an 8-bit SDR output can carry the same transfer as its source; whatever is not listed
// counts as BT.709.
zimg_transfer_characteristics_e transferOf(platform::av::TransferFunction t) {
    switch (t) {
    case platform::av::TransferFunction::hlg:
        return ZIMG_TRANSFER_ARIB_B67;
    case platform::av::TransferFunction::pq:
        return ZIMG_TRANSFER_ST2084;
    case platform::av::TransferFunction::srgb:
        return ZIMG_TRANSFER_IEC_61966_2_1;
    default:
        return ZIMG_TRANSFER_BT709;
    }
}
// Unlisted primaries fall back to BT.709, in step with the defaults of matrixOf and transferOf, so
// a frame without tags is treated as plain BT.709 throughout.
zimg_color_primaries_e primariesOf(platform::av::ColorPrimaries p) {
    switch (p) {
    case platform::av::ColorPrimaries::bt2020:
        return ZIMG_PRIMARIES_BT2020;
    case platform::av::ColorPrimaries::bt601:
        return ZIMG_PRIMARIES_ST170_M;
    default:
        return ZIMG_PRIMARIES_BT709;
    }
}

// Planar 8-bit R, G, B to opaque B, G, R, A pixels, 16 at a time; returns how many it did.
int interleaveBgra(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::uint8_t* out,
                   int n) {
    // Without SSE2 this stays 0, and the caller's own loop then does the whole row.
    int x = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi8(-1);
    // Whole groups of 16 only, so nothing is read or written past n: with n = 70 this stops at 64
    // and the caller finishes the last 6 pixels.
    for (; x + 16 <= n; x += 16) {
        const __m128i rr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
        const __m128i gg = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + x));
        const __m128i bb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        // Two rounds of interleaving: bytes first, giving B0 G0 B1 G1 … and R0 FF R1 FF …, then
        // 16-bit pairs of those, giving B0 G0 R0 FF, B1 G1 R1 FF and so on. The low and high
        // halves must be stored in this order to keep the pixels in sequence.
        const __m128i bgLo = _mm_unpacklo_epi8(bb, gg), bgHi = _mm_unpackhi_epi8(bb, gg);
        const __m128i raLo = _mm_unpacklo_epi8(rr, alpha), raHi = _mm_unpackhi_epi8(rr, alpha);
        auto* o = reinterpret_cast<__m128i*>(out + 4 * x);
        _mm_storeu_si128(o, _mm_unpacklo_epi16(bgLo, raLo));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLo, raLo));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHi, raHi));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHi, raHi));
    }
#else
    (void)r, (void)g, (void)b, (void)out, (void)n;
#endif
    return x;
}

using GraphKey = std::tuple<int, int, int, int, int, int, int, int, int, int, int, int, int,
                            int>; // src w h subsampling depth matrix transfer primaries range, dst transfer
                                  // primaries w h depth

} // namespace

struct VideoSampler::Impl {
    SampleFilter filter;
    // Not owned: the pool given to the constructor has to outlive the sampler.
    BandPool* pool;
    // 0 means no fixed number: the zimg conversion then asks for one band per 64 rows. The quick
    // and plane routines receive the value as it is.
    int bands = 0;
    std::mutex lock;
    std::map<GraphKey, GraphPtr> graphs; // guarded by lock; each used by one band at a time

    // Returns the cached graph for this pair of formats, building it on first use, or null when
    // zimg refuses the pair. The key leaves out the filter, which is set once per sampler, and the
    // pixel type, which follows from the depth. A format field that starts to vary between calls
    // must join the key, or frames would get a graph made for other settings.
    GraphPtr graph(const zimg_image_format& src, const zimg_image_format& dst) {
        const GraphKey key{int(src.width),
                           int(src.height),
                           int(src.subsample_w),
                           int(src.subsample_h),
                           int(src.depth),
                           int(src.matrix_coefficients),
                           int(src.transfer_characteristics),
                           int(src.color_primaries),
                           int(src.pixel_range),
                           int(dst.transfer_characteristics),
                           int(dst.color_primaries),
                           int(dst.width),
                           int(dst.height),
                           int(dst.depth)};
        // Held through the build as well, so two bands wanting the same new graph do not both
        // build it; the second finds it in the map.
        std::lock_guard g(lock);
        auto it = graphs.find(key);
        if (it != graphs.end()) return it->second;
        // A plain bound on the cache instead of an eviction order: once more than 64 graphs are
        // held, the next miss drops them all and they are rebuilt on demand.
        if (graphs.size() > 64) graphs.clear();
        zimg_graph_builder_params params;
        zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
        // run gives source and output the same width and height, so the filter chosen here acts on
        // the subsampled chroma planes as they are brought up to luma size. The scaling to the
        // destination happens later, outside zimg.
        params.resample_filter = filter == SampleFilter::lanczos ? ZIMG_RESIZE_LANCZOS : ZIMG_RESIZE_BILINEAR;
        params.resample_filter_uv = params.resample_filter;
        // For Lanczos this is the number of lobes, 3; NAN asks zimg for its default.
        params.filter_param_a = filter == SampleFilter::lanczos ? 3 : NAN;
        params.filter_param_a_uv = params.filter_param_a;
        params.dither_type = ZIMG_DITHER_NONE;
        params.nominal_peak_luminance = 203; // HLG reference white for SDR conversions
        // exact transfer functions: the approximate ones apply HLG's system gamma to each
        // channel, where BT.2100 applies it to the luminance (saturated colours drift)
        params.allow_approximate_gamma = 0;
        GraphPtr graph(zimg_filter_graph_build(&src, &dst, &params), GraphFreer());
        // A failure is not stored, so the next band or frame with these formats tries the build
        // again.
        if (!graph) return nullptr;
        graphs.emplace(key, graph);
        return graph;
    }

    template <class P>
    bool run(const platform::av::VideoFrame& frame, QRectF sourceRect, Frame<P>& dst, QRect dstRect);
    // The preview's matrix for this frame when it may convert it on the quick path.
    const YuvMatrix* quickMatrix(const platform::av::VideoFrame& frame) const;
};

// Filter and pool are fixed here for the sampler's lifetime; the graph cache relies on the filter
// never changing.
VideoSampler::VideoSampler(SampleFilter filter, BandPool& pool) : d_(std::make_unique<Impl>()) {
    d_->filter = filter;
    d_->pool = &pool;
}
// Defaulted at this point because destroying the unique_ptr needs Impl to be a complete type.
VideoSampler::~VideoSampler() = default;

// run reads the value without taking the lock, so set it between samples, not during one.
void VideoSampler::setBands(int bands) {
    d_->bands = bands;
}

// Null for Lanczos whatever the frame, which keeps the bilinear shortcuts in run from serving it;
// run asks sampling::quickMatrixOf directly for its Lanczos shortcut.
const YuvMatrix* VideoSampler::Impl::quickMatrix(const platform::av::VideoFrame& frame) const {
    return filter == SampleFilter::bilinear ? sampling::quickMatrixOf(frame) : nullptr;
}

// The order of the routes matters: each one assumes that those before it have declined. False
// means there was nothing to draw or a conversion failed.
template <class P>
bool VideoSampler::Impl::run(const platform::av::VideoFrame& frame, QRectF sourceRect, Frame<P>& dst,
                             QRect dstRect) {
    // Picks the output form at compile time: 16-bit R, G, B, A in BT.2020 HLG when deep, 8-bit B,
    // G, R, A otherwise. The quick routes exist only for the latter.
    constexpr bool deep = P::maxValue > 255;
    if (frame.isNull() || dst.isNull()) return false;
    const QRect clipped = dstRect & dst.rect();
    // Leaving here on an empty clip also keeps a zero-sized dstRect away from the divisions below.
    if (clipped.isEmpty() || sourceRect.isEmpty()) return false;
    // the source part that maps onto the clipped destination
    const double sx = sourceRect.width() / dstRect.width(), sy = sourceRect.height() / dstRect.height();
    // The scale comes from the unclipped rectangles, so clipping moves the source window without
    // changing the zoom. With a source 400 wide at 0 and a destination 200 wide at −50, sx is 2;
    // cutting 50 columns off the left leaves a source starting at 100 and 300 wide.
    sourceRect = QRectF(sourceRect.left() + (clipped.left() - dstRect.left()) * sx,
                        sourceRect.top() + (clipped.top() - dstRect.top()) * sy, clipped.width() * sx,
                        clipped.height() * sy);
    dstRect = clipped;
    if constexpr (!deep) {
        // a whole frame at its own size: straight into the destination
        const auto* m = quickMatrix(frame);
        // Compared after clipping, so a destination that hangs over an edge fails the size test
        // and goes on to the later routes.
        if (m && sourceRect == QRectF(0, 0, frame.width(), frame.height()) &&
            dstRect.size() == QSize(frame.width(), frame.height())) {
            sampling::convertQuick(frame, *m, QRect(0, 0, frame.width(), frame.height()), dst,
                                   dstRect.topLeft(), *pool, bands);
            return true;
        }
    }

    if constexpr (!deep) {
        // scaled or between pixels on the quick path: straight from the planes
        const auto* m = quickMatrix(frame);
        const QRectF area = sourceRect & QRectF(0, 0, frame.width() & ~1, frame.height() & ~1);
        // An unscaled request on whole pixels needs no filtering. It skips the bilinear sampler
        // and goes on to the crop route, which converts the pixels and copies them row by row.
        const bool copied = sourceRect.size() == QSizeF(dstRect.size()) &&
                            sourceRect.left() == std::floor(sourceRect.left()) &&
                            sourceRect.top() == std::floor(sourceRect.top());
        if (m && !copied && !area.isEmpty()) {
            sampling::sampleQuickBilinear(frame, *m, area, dst, dstRect, *pool, bands);
            return true;
        }
    }

    // The result is returned as it is: once the frame has a quick matrix, a false from the plane
    // sampler ends the call and zimg is not tried. Frames without one carry on below.
    if constexpr (!deep) {
        // the export's Lanczos on an 8-bit 4:2:0 SDR frame: in its planes, converted after
        if (filter == SampleFilter::lanczos)
            if (const auto* m = sampling::quickMatrixOf(frame))
                return sampling::sampleLanczosPlanes(frame, *m, sourceRect, dst, dstRect, *pool, bands);
    }

    const SourceLayout layout = layoutOf(frame.pixelFormat());
    if (!layout.ok) {
        // Rare formats: our own converter to RGBA first, then a plain scale.
        QImage img = frame.toImage();
        if (img.isNull()) return false;
        // The crop is widened to whole pixels, for example 10.5 to 20.2 becomes 10 to 21, and Qt's
        // smooth scaling stands in for the sampler's own filter.
        img = img.copy(sourceRect.toAlignedRect())
                  .scaled(dstRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // These two formats have the channel order of the destination rows, so whole rows can be
        // copied without touching the pixels.
        img = img.convertToFormat(deep ? QImage::Format_RGBA64_Premultiplied
                                       : QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < dstRect.height(); ++y)
            std::memcpy(dst.row(dstRect.top() + y) + dstRect.left() * 4, img.constScanLine(y),
                        std::size_t(dstRect.width()) * 4 * sizeof(typename P::Channel));
        return true;
    }
    const platform::av::ColorTags tags = frame.colors();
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
    // The yuvj names stand for full range by themselves, so they win over a tag that says
    // otherwise.
    src.pixel_range =
        tags.range == platform::av::ColorRange::full || frame.pixelFormat().startsWith(QStringLiteral("yuvj"))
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
    // HLG and PQ are the two transfers that count as HDR; the choice of the 8-bit output's colours
    // hangs on this.
    const bool sourceHdr = src.transfer_characteristics == ZIMG_TRANSFER_ARIB_B67 ||
                           src.transfer_characteristics == ZIMG_TRANSFER_ST2084;
    // Deep output has one fixed colour space whatever the source, so SDR frames are converted up
    // into it. An 8-bit output takes BT.709 for HDR sources and keeps an SDR source's own
    // primaries and transfer.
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

    // Convert the source pixels the filter reaches (crop sizes rounded up to 64 so a panning
    // or zooming view keeps reusing the same conversion graphs), then resample them.
    const bool lanczos = filter == SampleFilter::lanczos;
    // Lanczos reaches 3 source pixels at scale 1 or when enlarging and 3 × scale when shrinking; 2
    // more are spare. At sx = 2 that is 6 + 2 = 8 columns a side, at sx = 0.5 it is 5, and
    // bilinear takes 3.
    const int marginX = (lanczos ? int(std::ceil(3 * std::max(1.0, sx))) : 1) + 2;
    const int marginY = (lanczos ? int(std::ceil(3 * std::max(1.0, sy))) : 1) + 2;
    // Returns an even start and an even length within the even part of the frame, so the crop
    // begins and ends on whole chroma samples. For 100.5 to 300.2, margin 5 and limit 1920: the
    // start is 95 made even, 94, the length 306 − 94 = 212 grows to 256. Near the end the start
    // moves back instead: 1000 to 1080 with margin 3 and limit 1080 gives 996 and 84, then length
    // 128 and start 952.
    auto span = [](double lo, double hi, int margin, int limit) {
        const int even = limit & ~1;
        int a = std::max(0, int(std::floor(lo)) - margin) & ~1;
        int n = std::min(even, int(std::ceil(hi)) + margin) - a;
        n = std::min(even, (n + 63) / 64 * 64);
        a = std::min(a, even - n) & ~1;
        return std::pair{a, n};
    };
    const auto [cx, cw] = span(sourceRect.left(), sourceRect.right(), marginX, frame.width());
    const auto [cy, ch] = span(sourceRect.top(), sourceRect.bottom(), marginY, frame.height());
    // A source rectangle lying wholly beyond the frame, or a frame less than 2 pixels wide or
    // high, ends here.
    if (cw <= 0 || ch <= 0) return false;
    Frame<P> crop;
    if constexpr (deep)
        crop = FramePool::shared().frame16(cw, ch, false);
    else
        crop = FramePool::shared().frame8(cw, ch, false);
    if (crop.isNull()) return false;
    bool converted = false;
    if constexpr (!deep) {
        // Taken by the unscaled bilinear request that was held back above: the quick conversion
        // fills the crop and the zimg bands are skipped.
        if (const auto* m = quickMatrix(frame)) {
            sampling::convertQuick(frame, *m, QRect(cx, cy, cw, ch), crop, {0, 0}, *pool, bands);
            converted = true;
        }
    }
    constexpr int bandRows = 64, bandMargin = 4; // margins keep chroma upsampling seamless
    const int bytes = layout.depth > 8 ? 2 : 1;
    // Atomic because bands on different threads may set it; it is read once the pool run is over.
    std::atomic<bool> failed{false};
    // one band of rows each (unless told how many), taken by whichever thread is free: the
    // threads share the rows evenly however late each one wakes
    if (!converted)
        pool->run((ch + bandRows - 1) / bandRows,
                  [&](int b0, int b1) {
                      for (int band = b0; band < b1; ++band) {
                          const int a = band * bandRows, e = std::min(a + bandRows, ch);
                          // The band converts up to 4 extra rows on either side but delivers only
                          // a to e. With ch = 200, band 1 covers rows 64 to 128 and converts 60 to
                          // 132. Without the extra rows chroma would be interpolated against a
                          // false edge at every band border.
                          const int ra = std::max(a - bandMargin, 0), rb = std::min(e + bandMargin, ch);
                          // Copies, as the height differs between bands and src and out are shared
                          // by the threads. A crop of 256 rows has bands of 68, 72, 72 and 68
                          // rows, so its four bands need just two graphs.
                          zimg_image_format s = src, o = out;
                          s.width = o.width = unsigned(cw);
                          s.height = o.height = unsigned(rb - ra);
                          // This reference keeps the graph alive until the band is done, even if
                          // another band's miss empties the cache meanwhile.
                          const GraphPtr holder = graph(s, o);
                          if (!holder) {
                              failed = true;
                              return;
                          }
                          std::size_t tmpSize = 0;
                          zimg_filter_graph_get_tmp_size(holder.get(), &tmpSize);
                          const std::size_t outBytes = deep ? 2 : 1;
                          // Rounded up to a multiple of 64 bytes: 100 columns take 128 bytes at 8
                          // bits and 256 at 16. The plane size is then a multiple of 64 too, so
                          // all three planes and the scratch behind them start on a 64-byte
                          // boundary.
                          const std::ptrdiff_t planeStride =
                              std::ptrdiff_t((std::size_t(cw) * outBytes + 63) / 64 * 64);
                          const std::size_t planeSize = std::size_t(planeStride) * std::size_t(rb - ra);
                          // the thread's planes and scratch, kept from band to band and frame to
                          // frame: zimg writes every byte it reads back, so they need no clearing
                          thread_local std::vector<std::uint8_t> storage;
                          // Grows but never shrinks. The 128 spare bytes cover the up to 63 lost
                          // to aligning base, and resizing has to come before base is taken, since
                          // it may move the storage.
                          if (storage.size() < 3 * planeSize + tmpSize + 128)
                              storage.resize(3 * planeSize + tmpSize + 128);
                          auto* base = reinterpret_cast<std::uint8_t*>(
                              (reinterpret_cast<std::uintptr_t>(storage.data()) + 63) & ~std::uintptr_t(63));
                          void* tmp = base + 3 * planeSize;
                          zimg_image_buffer_const in;
                          std::memset(&in, 0, sizeof in);
                          in.version = ZIMG_API_VERSION;
                          for (int p = 0; p < 3; ++p) {
                              const int shiftX = p == 0 ? 0 : layout.subW, shiftY = p == 0 ? 0 : layout.subH;
                              // cy, ra and cx are all even, so the shifts lose nothing and luma
                              // and chroma stay in register. In 10-bit 4:2:0 with cy = 952, ra =
                              // 60 and cx = 94, luma starts at row 1012, byte 188, and chroma at
                              // row 506, byte 94.
                              in.plane[p].data = frame.planeData(p) +
                                                 std::ptrdiff_t((cy + ra) >> shiftY) * frame.lineSize(p) +
                                                 std::ptrdiff_t(cx >> shiftX) * bytes;
                              in.plane[p].stride = frame.lineSize(p);
                              // Tells zimg that the buffer holds the whole image, not a ring of a
                              // few lines; the null callbacks passed further down go with that.
                              in.plane[p].mask = ZIMG_BUFFER_MAX;
                          }
                          zimg_image_buffer ob;
                          std::memset(&ob, 0, sizeof ob);
                          ob.version = ZIMG_API_VERSION;
                          for (int p = 0; p < 3; ++p) { // zimg's RGB plane order: R, G, B
                              ob.plane[p].data = base + std::size_t(p) * planeSize;
                              ob.plane[p].stride = planeStride;
                              ob.plane[p].mask = ZIMG_BUFFER_MAX;
                          }
                          if (zimg_filter_graph_process(holder.get(), &in, &ob, tmp, nullptr, nullptr,
                                                        nullptr, nullptr) != ZIMG_ERROR_SUCCESS) {
                              failed = true;
                              return;
                          }
                          using C = typename P::Channel;
                          // Bands write separate rows of the crop, so they need no lock. The
                          // planes start at row ra, hence the offset: with ra = 60, crop row 64 is
                          // plane row 4.
                          for (int y = a; y < e; ++y) {
                              const std::ptrdiff_t off = std::ptrdiff_t(y - ra) * planeStride;
                              const auto* r = reinterpret_cast<const C*>(base + off);
                              const auto* g = reinterpret_cast<const C*>(base + planeSize + off);
                              const auto* bl = reinterpret_cast<const C*>(base + 2 * planeSize + off);
                              C* d = crop.row(y);
                              int x = 0;
                              // x carries on from the pixels already done; the loop below handles
                              // the rest of an 8-bit row and the whole of a deep one.
                              if constexpr (!deep) x = interleaveBgra(r, g, bl, d, cw);
                              d += 4 * x;
                              for (; x < cw; ++x, d += 4) {
                                  if constexpr (deep) {
                                      d[0] = r[x], d[1] = g[x], d[2] = bl[x], d[3] = C(P::maxValue);
                                  } else {
                                      d[0] = bl[x], d[1] = g[x], d[2] = r[x], d[3] = C(P::maxValue);
                                  }
                              }
                          }
                      }
                  },
                  bands > 0 ? bands : (ch + bandRows - 1) / bandRows, 1);
    // The bands wrote to the crop alone, so a failure leaves the destination as it was.
    if (failed) return false;
    // From frame to crop coordinates: a left edge of 100.5 with cx = 94 becomes 6.5. The fraction
    // survives because cx and cy are whole.
    const QRectF local = sourceRect.translated(-cx, -cy);
    if (local.size() == QSizeF(dstRect.size()) && local.left() == std::floor(local.left()) &&
        local.top() == std::floor(local.top())) {
        // not scaled and on whole pixels: either filter gives the converted pixels as they are
        const int x0 = int(local.left()), y0 = int(local.top());
        pool->run(dstRect.height(), [&](int r0, int r1) {
            for (int y = r0; y < r1; ++y)
                std::memcpy(dst.row(dstRect.top() + y) + dstRect.left() * 4, crop.row(y0 + y) + x0 * 4,
                            std::size_t(dstRect.width()) * 4 * sizeof(typename P::Channel));
        });
        return true;
    }
    if constexpr (!deep) {
        // The opaque variant suits the crop because the conversion sets its alpha to the maximum
        // throughout; deep frames use the general resampler below.
        if (lanczos) { // video is opaque
            resampleLanczosOpaque(crop, local, dst, dstRect, *pool);
            return true;
        }
    }
    if (lanczos)
        resampleLanczos(crop, local, dst, dstRect, *pool);
    else
        resampleBilinear(crop, local, dst, dstRect, false, *pool);
    return true;
}

// The destination's type selects the instance of run, and with it the channel order and colour
// space of the result.
bool VideoSampler::sample(const platform::av::VideoFrame& frame, QRectF sourceRect, Frame8& dst,
                          QRect dstRect) {
    return d_->run(frame, sourceRect, dst, dstRect);
}

bool VideoSampler::sample(const platform::av::VideoFrame& frame, QRectF sourceRect, Frame16& dst,
                          QRect dstRect) {
    return d_->run(frame, sourceRect, dst, dstRect);
}

} // namespace zavoro::platform::raster
