/*
 * Gradient, pixellation and colour-matrix passes clip their rectangle to the frame first, return
 * early when nothing is left, and then hand horizontal bands to the pool. Bands write disjoint
 * pixels and share only values computed before the run. The matrix composition and the sRGB to HLG
 * conversion touch no frame and work on plain doubles.
 */
#include "platform/raster/Effects.h"

#include "platform/raster/PixelMath.h"

#include <algorithm>
#include <cmath>

namespace zavoro::platform::raster {

template <class P> void verticalGradient(Frame<P>& dst, QRect rect, Rgba top, Rgba bottom, BandPool& pool) {
    // The unclipped rectangle sets the slope, so clipping never shifts the colours: with a top of
    // -10 and a height of 21, frame row 0 gets f = 10 / 20 = 0.5. A single-row rectangle takes the
    // top colour.
    const QRect full = rect;
    rect &= dst.rect();
    if (rect.isEmpty()) return;
    pool.run(rect.height(), [&](int y0, int y1) {
        for (int y = rect.top() + y0; y < rect.top() + y1; ++y) {
            const double f = full.height() > 1 ? double(y - full.top()) / (full.height() - 1) : 0.0;
            const Rgba c{top.r + (bottom.r - top.r) * f, top.g + (bottom.g - top.g) * f,
                         top.b + (bottom.b - top.b) * f, top.a + (bottom.a - top.a) * f};
            fillRow<P>(dst.row(y) + rect.left() * 4, premultiplied<P>(c), rect.width());
        }
    });
}
template void verticalGradient<Bgra8>(Frame8&, QRect, Rgba, Rgba, BandPool&);
template void verticalGradient<Rgba16>(Frame16&, QRect, Rgba, Rgba, BandPool&);

template <class P> void pixellate(Frame<P>& frame, QRect roi, int cell, QPointF anchor, BandPool& pool) {
    using C = typename P::Channel;
    roi &= frame.rect();
    if (roi.isEmpty() || cell <= 1) return;
    const int ax = int(std::floor(anchor.x())), ay = int(std::floor(anchor.y()));
    // Floors instead of truncating, so cells left of or above the anchor keep their full size:
    // with a cell of 8, v - a = -1 gives cell -1, where integer division would give 0.
    auto cellOf = [cell](int v, int a) { return int(std::floor(double(v - a) / cell)); };
    const int cy0 = cellOf(roi.top(), ay), cy1 = cellOf(roi.bottom(), ay);
    const int cx0 = cellOf(roi.left(), ax), cx1 = cellOf(roi.right(), ax);
    // Bands count rows of cells, not rows of pixels. Averages are read from the frame being
    // overwritten, so a cell split between two bands could average pixels already replaced.
    pool.run(
        cy1 - cy0 + 1,
        [&](int b0, int b1) {
            for (int cy = cy0 + b0; cy < cy0 + b1; ++cy) {
                const int y0 = std::max(ay + cy * cell, 0),
                          y1 = std::min(ay + (cy + 1) * cell, frame.height());
                for (int cx = cx0; cx <= cx1; ++cx) {
                    const int x0 = std::max(ax + cx * cell, 0),
                              x1 = std::min(ax + (cx + 1) * cell, frame.width());
                    std::uint64_t sum[4] = {0, 0, 0, 0};
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x)
                            for (int c = 0; c < 4; ++c)
                                sum[c] += frame.row(y)[x * 4 + c];
                    // Never zero: each visited cell holds at least one pixel of the clipped
                    // region. Cells cut by the frame's edge average fewer pixels.
                    const std::uint64_t n = std::uint64_t(y1 - y0) * std::uint64_t(x1 - x0);
                    C px[4];
                    for (int c = 0; c < 4; ++c)
                        px[c] = C((sum[c] + n / 2) / n);
                    const QRect write = QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)) & roi;
                    for (int y = write.top(); y <= write.bottom(); ++y)
                        for (int x = write.left(); x <= write.right(); ++x)
                            std::copy_n(px, 4, frame.row(y) + x * 4);
                }
            }
        },
        0, 1);
}
template void pixellate<Bgra8>(Frame8&, QRect, int, QPointF, BandPool&);
template void pixellate<Rgba16>(Frame16&, QRect, int, QPointF, BandPool&);

ColorMatrix ColorMatrix::then(const ColorMatrix& n) const {
    ColorMatrix out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Both matrices act as if they had a fourth row 0, 0, 0, 1, so the later offset is
            // added unscaled while the earlier one passes through the later matrix: an offset of
            // 0.1 followed by a scale of 2 becomes 0.2.
            double v = c == 3 ? n.m[std::size_t(r * 4 + 3)] : 0.0;
            for (int k = 0; k < 3; ++k)
                v += n.m[std::size_t(r * 4 + k)] * m[std::size_t(k * 4 + c)];
            out.m[std::size_t(r * 4 + c)] = v;
        }
    }
    return out;
}

template <class P>
void applyColorMatrix(Frame<P>& frame, QRect roi, const ColorMatrix& matrix, BandPool& pool) {
    using C = typename P::Channel;
    constexpr bool deep = P::maxValue > 255;
    roi &= frame.rect();
    if (roi.isEmpty() || matrix.isIdentity()) return;
    // Fixed point: coefficients × 2^14; the offset × max × 2^14 is scaled by alpha / max.
    std::int64_t k[12];
    // The clamp to ±64 keeps the products below, alpha included, far inside 64 bits. For 8-bit
    // frames an offset of 0.5 is stored as 0.5 × 255 × 16384 = 2088960; at alpha 128 it adds
    // 1048576, which shifts down to 64, half the alpha.
    for (int i = 0; i < 12; ++i)
        k[i] = std::llround(std::clamp(matrix.m[std::size_t(i)], -64.0, 64.0) *
                            (i % 4 == 3 ? double(P::maxValue) : 1.0) * 16384.0);
    pool.run(roi.height(), [&](int y0, int y1) {
        for (int y = roi.top() + y0; y < roi.top() + y1; ++y) {
            C* p = frame.row(y) + roi.left() * 4;
            constexpr int ri = deep ? 0 : 2, bi = deep ? 2 : 0;
            for (int x = 0; x < roi.width(); ++x, p += 4) {
                const std::int64_t a = p[3];
                if (a == 0) continue;
                const std::int64_t r = p[ri], g = p[1], b = p[bi];
                auto channel = [&](int row) { // offsets scale with alpha (premultiplied)
                    const std::int64_t v = k[row * 4] * r + k[row * 4 + 1] * g + k[row * 4 + 2] * b +
                                           k[row * 4 + 3] * a / P::maxValue;
                    // Adding 8192 rounds to nearest. The upper bound is alpha, not the channel
                    // maximum, because a premultiplied component may not exceed it.
                    return C(std::clamp<std::int64_t>((v + 8192) >> 14, 0, a));
                };
                // All three results are computed before any is stored, since each row reads the
                // old r, g and b.
                const C nr = channel(0), ng = channel(1), nb = channel(2);
                p[ri] = nr;
                p[1] = ng;
                p[bi] = nb;
            }
        }
    });
}

template void applyColorMatrix<Bgra8>(Frame8&, QRect, const ColorMatrix&, BandPool&);
template void applyColorMatrix<Rgba16>(Frame16&, QRect, const ColorMatrix&, BandPool&);

Rgba hlgFromSrgb(Rgba s) {
    auto decode = [](double c) {
        c = std::clamp(c, 0.0, 1.0);
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Matrix rows sum to 1 within rounding, so greys stay neutral.
    const double r = decode(s.r), g = decode(s.g), b = decode(s.b);
    // BT.709 to BT.2020 primaries (linear light)
    const double r2 = 0.627404 * r + 0.329283 * g + 0.043313 * b;
    const double g2 = 0.069097 * r + 0.919540 * g + 0.011362 * b;
    const double b2 = 0.016391 * r + 0.088013 * g + 0.895595 * b;
    constexpr double a = 0.17883277, bb = 0.28466892, c = 0.55991073;
    // scene light of the reference white: the HLG signal 0.75
    const double white = (std::exp((0.75 - c) / a) + bb) / 12.0;
    // Input 1 is scaled to about 0.265, above the 1/12 where the square root hands over to the
    // logarithm, and encodes to 0.75.
    auto oetf = [&](double e) {
        e = std::clamp(e * white, 0.0, 1.0);
        return e <= 1.0 / 12.0 ? std::sqrt(3.0 * e) : a * std::log(12.0 * e - bb) + c;
    };
    return {oetf(r2), oetf(g2), oetf(b2), s.a};
}

} // namespace zavoro::platform::raster
