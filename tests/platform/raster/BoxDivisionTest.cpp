// The blur's 8-bit box means, as products in single precision and as 16-bit products' high
// halves, against integer division: every sum a box of 8-bit samples can reach, for every box
// length up to 300 and the longest ones, in rows of every length (vectorised blocks and their
// tails).

#include "platform/raster/BoxDivision.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zavoro::platform::raster;

TEST(RasterBoxDivision, ByteMeansAreTheDividedSumsRoundedHalfUp) {
    std::vector<int> lengths;
    for (int len = 1; len <= 300; ++len)
        lengths.push_back(len);
    for (int len : {511, 1023, 2047, 4095, boxes::longestByteBox})
        lengths.push_back(len);
    std::vector<std::uint32_t> sums;
    std::vector<std::uint8_t> out;
    int shortBoxes = 0;
    for (int len : lengths) {
        const auto top = std::uint32_t(255 * len);
        sums.resize(top + 1);
        for (std::uint32_t s = 0; s <= top; ++s)
            sums[s] = s;
        auto check = [&](const char* kind) {
            int wrong = 0;
            std::uint32_t first = 0;
            for (std::uint32_t s = 0; s <= top; ++s)
                if (out[s] != (s + std::uint32_t(len / 2)) / std::uint32_t(len) && !wrong++) first = s;
            ASSERT_EQ(wrong, 0) << "box of " << len << " from " << kind << " sums, first at the sum "
                                << first;
        };
        out.assign(sums.size(), 0);
        for (int n : {int(sums.size()), 37, 8, 7, 1}) // whole rows and short ones
            boxes::divideBytes(sums.data(), out.data(), std::min(n, int(sums.size())), len);
        check("32-bit");
        const boxes::ShortBoxDivider shortBox(len);
        if (len <= 256 && len >= 2) {
            shortBoxes += shortBox.valid;
        } else {
            EXPECT_FALSE(shortBox.valid) << "box of " << len;
        }
        if (!shortBox.valid) continue;
        const std::vector<std::uint16_t> narrow(sums.begin(), sums.end());
        out.assign(sums.size(), 0);
        for (int n : {int(sums.size()), 45, 32, 31, 1}) // vector steps of 32 and their tails
            boxes::divideBytes(narrow.data(), out.data(), std::min(n, int(sums.size())), shortBox);
        check("16-bit");
    }
    // most short boxes take the 16-bit sums (the others keep the 32-bit ones)
    EXPECT_GE(shortBoxes, 220);
}
