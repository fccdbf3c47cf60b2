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

// The same means from 16-bit sums, for boxes short enough that every sum of 8-bit samples and
// its half box fit in 16 bits: a 16-bit product's high half shifted right, with the multiplier
// ceil(2^(16 + shift) / len) for the largest shift that keeps it in 16 bits. With e = multiplier × len
// − 2^(16 + shift), a product lies above the mean by at most (sum + len / 2) × e / 2^(16 + shift) / len;
// while that stays under 1 / len for the largest sum, no product passes the next whole number.
// `valid` is false for the boxes where it does not (and for those longer than 256 samples).
struct ShortBoxDivider {
    bool valid = false;
    std::uint16_t multiplier = 0, half = 0;
    int shift = 0;
    explicit ShortBoxDivider(int len);
};
void divideBytes(const std::uint16_t* sum, std::uint8_t* out, int n, const ShortBoxDivider& d);

} // namespace zavoro::platform::raster::boxes
