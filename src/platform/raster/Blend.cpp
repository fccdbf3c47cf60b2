#include "platform/raster/Blend.h"

#include "platform/raster/PixelMath.h"

#include <algorithm>
#include <cmath>

namespace zavoro::raster {

template <class P> void fill(Frame<P>& dst, QRect rect, Rgba color, BandPool& pool) {
    rect &= dst.rect();
    if (rect.isEmpty()) return;
    const auto px = premultiplied<P>(color);
    pool.run(rect.height(), [&](int y0, int y1) {
        for (int y = rect.top() + y0; y < rect.top() + y1; ++y) {
            auto* d = dst.row(y) + rect.left() * 4;
            for (int x = 0; x < rect.width(); ++x, d += 4) std::copy(px.begin(), px.end(), d);
        }
    });
}

template <class P> void fillOver(Frame<P>& dst, QRect rect, Rgba color, BandPool& pool) {
    rect &= dst.rect();
    if (rect.isEmpty()) return;
    const auto px = premultiplied<P>(color);
    pool.run(rect.height(), [&](int y0, int y1) {
        for (int y = rect.top() + y0; y < rect.top() + y1; ++y) {
            auto* d = dst.row(y) + rect.left() * 4;
            for (int x = 0; x < rect.width(); ++x, d += 4) blendOver<P>(d, px.data(), P::maxValue);
        }
    });
}

namespace {
// The part of the source placed at `at` that falls inside dst and the clip, in dst coordinates.
template <class P> QRect placed(const Frame<P>& dst, int w, int h, QPoint at, QRect clip) {
    QRect r(at, QSize(w, h));
    r &= dst.rect();
    if (clip.isValid()) r &= clip;
    return r;
}
} // namespace

template <class P>
void over(Frame<P>& dst, const Frame<P>& src, QPoint at, double opacity, QRect clip, BandPool& pool) {
    const QRect r = placed(dst, src.width(), src.height(), at, clip);
    if (r.isEmpty()) return;
    const int k = unitToChannel<P>(opacity);
    if (k == 0) return;
    pool.run(r.height(), [&](int y0, int y1) {
        for (int y = r.top() + y0; y < r.top() + y1; ++y) {
            auto* d = dst.row(y) + r.left() * 4;
            const auto* s = src.row(y - at.y()) + (r.left() - at.x()) * 4;
            for (int x = 0; x < r.width(); ++x, d += 4, s += 4) blendOver<P>(d, s, k);
        }
    });
}

template <class P>
void overMasked(Frame<P>& dst, const Frame<P>& src, QPoint at, const Mask& mask, double opacity, QRect clip,
                BandPool& pool) {
    const QRect r = placed(dst, std::min(src.width(), mask.width), std::min(src.height(), mask.height), at, clip);
    if (r.isEmpty()) return;
    const int k = unitToChannel<P>(opacity);
    pool.run(r.height(), [&](int y0, int y1) {
        for (int y = r.top() + y0; y < r.top() + y1; ++y) {
            auto* d = dst.row(y) + r.left() * 4;
            const auto* s = src.row(y - at.y()) + (r.left() - at.x()) * 4;
            const std::uint8_t* m = mask.row(y - at.y()) + (r.left() - at.x());
            for (int x = 0; x < r.width(); ++x, d += 4, s += 4)
                if (m[x]) blendOver<P>(d, s, mulChannel<P>(k, coverageToChannel<P>(m[x])));
        }
    });
}

template <class P>
void lerpMasked(Frame<P>& dst, const Frame<P>& src, QPoint at, const Mask& mask, QRect clip, BandPool& pool) {
    const QRect r = placed(dst, std::min(src.width(), mask.width), std::min(src.height(), mask.height), at, clip);
    if (r.isEmpty()) return;
    pool.run(r.height(), [&](int y0, int y1) {
        for (int y = r.top() + y0; y < r.top() + y1; ++y) {
            auto* d = dst.row(y) + r.left() * 4;
            const auto* s = src.row(y - at.y()) + (r.left() - at.x()) * 4;
            const std::uint8_t* m = mask.row(y - at.y()) + (r.left() - at.x());
            for (int x = 0; x < r.width(); ++x, d += 4, s += 4) blendLerp<P>(d, s, coverageToChannel<P>(m[x]));
        }
    });
}

template <class P>
void fillMasked(Frame<P>& dst, const Mask& mask, QPoint at, Rgba color, double opacity, QRect clip,
                BandPool& pool) {
    const QRect r = placed(dst, mask.width, mask.height, at, clip);
    if (r.isEmpty()) return;
    const auto px = premultiplied<P>(color);
    const int k = unitToChannel<P>(opacity);
    pool.run(r.height(), [&](int y0, int y1) {
        for (int y = r.top() + y0; y < r.top() + y1; ++y) {
            auto* d = dst.row(y) + r.left() * 4;
            const std::uint8_t* m = mask.row(y - at.y()) + (r.left() - at.x());
            for (int x = 0; x < r.width(); ++x, d += 4)
                if (m[x]) blendOver<P>(d, px.data(), mulChannel<P>(k, coverageToChannel<P>(m[x])));
        }
    });
}

#define ZAVORO_BLEND_INSTANCES(P)                                                                           \
    template void fill<P>(Frame<P>&, QRect, Rgba, BandPool&);                                               \
    template void fillOver<P>(Frame<P>&, QRect, Rgba, BandPool&);                                           \
    template void over<P>(Frame<P>&, const Frame<P>&, QPoint, double, QRect, BandPool&);                    \
    template void overMasked<P>(Frame<P>&, const Frame<P>&, QPoint, const Mask&, double, QRect, BandPool&); \
    template void lerpMasked<P>(Frame<P>&, const Frame<P>&, QPoint, const Mask&, QRect, BandPool&);         \
    template void fillMasked<P>(Frame<P>&, const Mask&, QPoint, Rgba, double, QRect, BandPool&);
ZAVORO_BLEND_INSTANCES(Bgra8)
ZAVORO_BLEND_INSTANCES(Rgba16)
#undef ZAVORO_BLEND_INSTANCES

} // namespace zavoro::raster
