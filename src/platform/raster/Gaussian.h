#pragma once
// Gaussian blur as three box passes in each direction (O(1) work per pixel whatever σ),
// limited to a region of interest: only `roi` is written, and only the pixels within the
// kernel's reach of it are read (edges clamp to the frame). Rows and columns are
// independent, so the band split never changes the result.

#include "platform/raster/BandPool.h"
#include "platform/raster/RasterFrame.h"

#include <array>

namespace zavoro::platform::raster {

enum class BlurQuality {
    exact,   // full resolution
    preview, // large σ blurred on a downscaled copy (σ at most 8 there) and scaled back
};

// The widths of the three boxes whose succession approximates a Gaussian of `sigma`.
std::array<int, 3> boxSizesForSigma(double sigma);

void gaussianBlur(Frame8& frame, QRect roi, double sigma, BlurQuality quality = BlurQuality::exact,
                  BandPool& pool = BandPool::shared());
void gaussianBlur(Frame16& frame, QRect roi, double sigma, BandPool& pool = BandPool::shared());
void gaussianBlur(Mask& mask, QRect roi, double sigma, BandPool& pool = BandPool::shared());

} // namespace zavoro::platform::raster
