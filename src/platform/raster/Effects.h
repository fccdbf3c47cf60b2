#pragma once
// Whole-region effects of the raster kit: gradients, pixellation and colour matrices.

#include "platform/raster/Blend.h"

#include <QPointF>

#include <array>

namespace zavoro::platform::raster {

// A vertical gradient over `rect`: `top` at the first row's centre, `bottom` at the last,
// interpolated linearly in straight (unpremultiplied) components, then premultiplied.
template <class P>
void verticalGradient(Frame<P>& dst, QRect rect, Rgba top, Rgba bottom, BandPool& pool = BandPool::shared());

// Cells of `cell` × `cell` pixels on a grid through `anchor` (frame pixels): every cell
// takes the average of its pixels within the frame; only pixels inside `roi` change, so a
// moving region never shifts the grid.
template <class P>
void pixellate(Frame<P>& frame, QRect roi, int cell, QPointF anchor = {},
               BandPool& pool = BandPool::shared());

// An affine colour transform on straight RGB from 0 to 1: out = M × (r, g, b) + offset.
// Rows are r, g, b; columns r, g, b, offset.
struct ColorMatrix {
    std::array<double, 12> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    static ColorMatrix identity() { return {}; }
    static ColorMatrix scale(double r, double g, double b) { return {{r, 0, 0, 0, 0, g, 0, 0, 0, 0, b, 0}}; }
    // `this` first, then `next`.
    ColorMatrix then(const ColorMatrix& next) const;
    bool isIdentity() const { return *this == ColorMatrix{}; }
    bool operator==(const ColorMatrix&) const = default;
};

// Applies the matrix to premultiplied pixels (the offset is scaled by alpha), clamped.
// 16-bit frames hold R, G, B in that order; 8-bit ones B, G, R.
template <class P>
void applyColorMatrix(Frame<P>& frame, QRect roi, const ColorMatrix& matrix,
                      BandPool& pool = BandPool::shared());

// An sRGB interface colour as an HLG BT.2020 signal: decoded to linear light, converted to
// BT.2020 primaries, scaled so that sRGB white sits at the reference white (203 cd/m² on a
// 1000 cd/m² display, HLG signal 0.75), HLG-encoded. Alpha is kept.
inline constexpr double hlgReferenceWhiteNits = 203.0;
Rgba hlgFromSrgb(Rgba srgb);

} // namespace zavoro::platform::raster
