#pragma once
// Internal to the blur: the means of its box passes.

#include <cstdint>

namespace zavoro::platform::raster::boxes {

// The longest box whose 8-bit means divideBytes gives.
constexpr int longestByteBox = 4096;

// out[k] = (sum[k] + len / 2) / len, whole numbers, for boxes of len ≤ longestByteBox samples of at
// most 255 (so every mean is at most 255): products with 1/len rounded up, in single precision. The
// product lies at or above the mean (rounding cannot pass the whole number below it) and less than
// 256 × 2^-22 above it, while a mean falls short of the next whole number by at least 1/len: the
// same numbers as dividing.
void divideBytes(const std::uint32_t* sum, std::uint8_t* out, int n, int len);

} // namespace zavoro::platform::raster::boxes
