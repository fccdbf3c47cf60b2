#include "platform/raster/Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zavoro::raster {

template <class P>
void resampleBilinear(const Frame<P>& src, QRectF srcRect, Frame<P>& dst, QRect dstRect, bool mirror, BandPool& pool) {
    using C = typename P::Channel;
    const QRect clipped = dstRect & dst.rect();
    srcRect &= QRectF(src.rect());
    if (clipped.isEmpty() || srcRect.isEmpty() || src.isNull()) return;
    const double sx = srcRect.width() / dstRect.width(), sy = srcRect.height() / dstRect.height();
    // the pixels the source rectangle touches (clamping bounds)
    const int minX = int(std::floor(srcRect.left())), maxX = std::min(int(std::ceil(srcRect.right())) - 1, src.width() - 1);
    const int minY = int(std::floor(srcRect.top())), maxY = std::min(int(std::ceil(srcRect.bottom())) - 1, src.height() - 1);
    // Per output column: the two source columns and the weight of the second (of 256).
    struct Tap {
        int a, b, w;
    };
    auto tap = [](double pos, int lo, int hi) {
        const double f = std::floor(pos);
        const int a = std::clamp(int(f), lo, hi), b = std::clamp(int(f) + 1, lo, hi);
        return Tap{a, b, int(std::lround((pos - f) * 256))};
    };
    std::vector<Tap> cols(std::size_t(clipped.width()));
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
        const int ox = mirror ? dstRect.right() - (x - dstRect.left()) : x;
        cols[std::size_t(x - clipped.left())] = tap(srcRect.left() + (ox - dstRect.left() + 0.5) * sx - 0.5, minX, maxX);
    }
    pool.run(clipped.height(), [&](int y0, int y1) {
        for (int y = clipped.top() + y0; y < clipped.top() + y1; ++y) {
            const Tap r = tap(srcRect.top() + (y - dstRect.top() + 0.5) * sy - 0.5, minY, maxY);
            const C* ra = src.row(r.a);
            const C* rb = src.row(r.b);
            C* d = dst.row(y) + clipped.left() * 4;
            for (const Tap& c : cols) {
                for (int k = 0; k < 4; ++k) {
                    const std::int64_t top = std::int64_t(ra[c.a * 4 + k]) * (256 - c.w) + std::int64_t(ra[c.b * 4 + k]) * c.w;
                    const std::int64_t bottom = std::int64_t(rb[c.a * 4 + k]) * (256 - c.w) + std::int64_t(rb[c.b * 4 + k]) * c.w;
                    d[k] = C((top * (256 - r.w) + bottom * r.w + 32768) >> 16);
                }
                d += 4;
            }
        }
    });
}

template void resampleBilinear<Bgra8>(const Frame8&, QRectF, Frame8&, QRect, bool, BandPool&);
template void resampleBilinear<Rgba16>(const Frame16&, QRectF, Frame16&, QRect, bool, BandPool&);

} // namespace zavoro::raster
