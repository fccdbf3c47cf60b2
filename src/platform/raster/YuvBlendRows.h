#pragma once
// Internal to overYuv420: the pass over one pair of rows, in its portable form and in its form
// for processors with AVX2 (the same bytes).

#include "platform/av/MediaInfo.h"

#include <cstdint>

namespace zavoro::platform::raster::yuvblend {

// The layer's contribution in 16 fractional bits: luma Σ k·(R, G, B) scaled to 219 levels,
// chroma over four pixels scaled to 224.
struct OverCoefficients {
    std::int32_t y[3], u[3], v[3];
};
OverCoefficients overCoefficients(platform::av::ColorMatrix matrix);

constexpr int stretch = 16; // pixels of a stretch: eight chroma samples

// Two layer rows and the planes' rows beneath them (u and v: the pair's chroma row).
struct RowPair {
    std::uint8_t* top;
    std::uint8_t* bottom;
    std::uint8_t* y0;
    std::uint8_t* y1;
    std::uint8_t* u;
    std::uint8_t* v;
};

// Lays the stretches from `from` (a multiple of `stretch`) until `to` of a pair of rows
// `width` pixels wide (even) over the planes, skipping stretches with no coverage and
// clearing the layer in those it laid.
void overRowPairPortable(const RowPair& rows, int from, int to, int width, const OverCoefficients& c);
#if defined(__x86_64__)
void overRowPairAvx2(const RowPair& rows, int from, int to, int width, const OverCoefficients& c);
#endif
// The form for this processor.
void overRowPair(const RowPair& rows, int from, int to, int width, const OverCoefficients& c);

} // namespace zavoro::platform::raster::yuvblend
