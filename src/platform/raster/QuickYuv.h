#pragma once
// Internal to the video sampler: the quick conversions of 8-bit 4:2:0 SDR frames to B, G, R, A
// pixels, of whole samples and of samples kept with 8 fractional bits.
//
// The preview's quick conversion of 8-bit 4:2:0 frames: the matrix and range zimg uses for
// the same frame (limited: Y' = (Y − 16) / 219, C' = (C − 128) / 224; full: Y / 255,
// (C − 128) / 255), rounded to nearest, so flat areas land within a level of the export's.
// Each chroma sample serves its pixel pair as it stands (zimg filters chroma up).
//
// B, G, R are worked in 1/64 levels with 16-bit arithmetic: luma through a high multiply of
// Y·257; each chroma coefficient is split into a whole part (0 or 128, exact) and a fraction
// applied by a high multiply of (C − 128)·256. The sums stay inside 0 … 65535 (offset by 320
// levels) and are shifted down, the rounding half folded into the bias, and clamped. The
// SSE2 loop and the plain one give the same bytes.

#include "platform/av/VideoFrame.h"
#include "platform/raster/BandPool.h"
#include "platform/raster/RasterFrame.h"

#include <QRect>

#include <cstdint>

namespace zavoro::platform::raster::sampling {

struct YuvMatrix {
    std::int16_t yMul = 0; // as unsigned 16 bits
    std::int16_t bWhole = 0, bFrac = 0, guFrac = 0, gvFrac = 0, rWhole = 0, rFrac = 0;
    std::int16_t bias = 0; // as unsigned 16 bits
};

YuvMatrix makeYuvMatrix(double kr, double kb, bool full);

// The matrix of an 8-bit 4:2:0 SDR frame (BT.709, untagged, or BT.2020 in limited range) that
// these conversions take; null for the others.
const YuvMatrix* quickMatrixOf(const platform::av::VideoFrame& frame);

// One row of pixels from its luma and chroma rows: with `Pairs` each chroma sample serves two
// pixels (4:2:0), else one (chroma already at the row's size).
template <bool Pairs = true>
void yuvRow(const YuvMatrix& m, const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v,
            std::uint8_t* out, int width);
extern template void yuvRow<true>(const YuvMatrix&, const std::uint8_t*, const std::uint8_t*,
                                  const std::uint8_t*, std::uint8_t*, int);
extern template void yuvRow<false>(const YuvMatrix&, const std::uint8_t*, const std::uint8_t*,
                                   const std::uint8_t*, std::uint8_t*, int);

// One row of samples with 8 fractional bits (Y × 256, C × 256); whole samples give yuvRow's
// bytes.
void yuvRow16(const YuvMatrix& m, const std::uint16_t* y, const std::uint16_t* u, const std::uint16_t* v,
              std::uint8_t* out, int width);

// `region` of the frame (on even coordinates) into `dst` at `at`, at its own size, in bands of
// row pairs on `pool` (`bands`: 0 follows the pool).
void convertQuick(const platform::av::VideoFrame& frame, const YuvMatrix& m, QRect region, Frame8& dst,
                  QPoint at, BandPool& pool, int bands);

} // namespace zavoro::platform::raster::sampling
